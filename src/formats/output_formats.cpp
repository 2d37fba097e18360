/*
 * One table, kFormats, holds every format the tool writes beside coef.mem: its role, extension,
 * usage name, writer and optional name check. The lookup by extension, the per-role lists and the
 * sentences in the usage and messages all scan this table in row order, so a new row reaches all
 * of them. The plot rows wrap stage_response with the SVG or CSV writer, while the map and export
 * rows point straight at the image writers.
 */
#include "formats/output_formats.h"

#include "image/image_export.h"
#include "image/image_map.h"
#include "plot/plot_csv.h"
#include "plot/plot_svg.h"
#include "textio/file_replace.h"

namespace {

// The plot as a picture.
std::string plot_svg_text(const tSTAGE& stage) {
  // The response is computed anew on each call, and the SVG writer also gets the stage itself.
  return plot_svg(stage_response(stage), stage);
}

// The plot as numbers.
std::string plot_csv_text(const tSTAGE& stage) {
  return plot_csv(stage_response(stage));
}

// Row order is the order lists and messages use. Map and export rows fill write_image and plot
// rows fill write_stage; a null check_name accepts any name.
constexpr tOUTPUT_FORMAT kFormats[] = {
    {OUTPUT_MAP, ".h", "a C header", map_c_text, nullptr, map_prefix_error},
    {OUTPUT_MAP, ".vh", "Verilog localparams", map_verilog_text, nullptr, map_prefix_error},
    {OUTPUT_MAP, ".svh", "SystemVerilog localparams", map_verilog_text, nullptr,
     map_prefix_error},
    {OUTPUT_MAP, ".vhd", "a VHDL package", map_vhdl_text, nullptr, map_vhdl_name_error},
    {OUTPUT_MAP, ".json", "JSON", map_json_text, nullptr, nullptr},
    {OUTPUT_EXPORT, ".mif", "a MIF", export_mif_text, nullptr, nullptr},
    {OUTPUT_EXPORT, ".coe", "a COE", export_coe_text, nullptr, nullptr},
    {OUTPUT_EXPORT, ".mem", "one word a line padded to the depth", export_mem_text, nullptr,
     nullptr},
    {OUTPUT_PLOT, ".svg", "a picture", nullptr, plot_svg_text, nullptr},
    {OUTPUT_PLOT, ".csv", "the numbers", nullptr, plot_csv_text, nullptr},
};

// The formats of `role` as a sentence lists them, each as `item` words it: "a, b or c".
template <typename Item>
std::string listed(eOUTPUT_ROLE role, Item item) {
  const std::vector<const tOUTPUT_FORMAT*> formats = output_formats(role);
  std::string text;
  for (std::size_t i = 0; i < formats.size(); ++i) {
    // The separator goes before every item but the first: for a, b, c it gives ", " and then " or
    // ", so "a, b or c", while one format gets none.
    if (i > 0) text += i + 1 == formats.size() ? " or " : ", ";
    text += item(*formats[i]);
  }
  return text;
}

}  // namespace

const tOUTPUT_FORMAT* output_format(eOUTPUT_ROLE role, const std::string& file) {
  const std::string extension = file_extension(file);
  for (const tOUTPUT_FORMAT& format : kFormats) {
    // The first row with that role and extension wins, and the pointer is into the static table,
    // so it stays valid for the whole run.
    if (format.role == role && format.extension == extension) return &format;
  }
  return nullptr;
}

std::vector<const tOUTPUT_FORMAT*> output_formats(eOUTPUT_ROLE role) {
  std::vector<const tOUTPUT_FORMAT*> formats;
  for (const tOUTPUT_FORMAT& format : kFormats) {
    if (format.role == role) formats.push_back(&format);
  }
  return formats;
}

std::string output_extensions(eOUTPUT_ROLE role) {
  return listed(role, [](const tOUTPUT_FORMAT& format) { return std::string(format.extension); });
}

std::string output_names(eOUTPUT_ROLE role) {
  return listed(role, [](const tOUTPUT_FORMAT& format) {
    return std::string(format.name) + " (" + std::string(format.extension) + ")";
  });
}
