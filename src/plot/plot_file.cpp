/*
 * Picks the plot format from the lower-cased extension of `file` and writes the stage's response
 * to it whole, through a scratch file.
 */
#include "plot/plot_file.h"

#include "plot/plot_csv.h"
#include "plot/plot_svg.h"
#include "textio/file_replace.h"

bool plot_format_known(const std::string& file) {
  const std::string ext = file_extension(file);
  return ext == ".svg" || ext == ".csv";
}

void plot_write(const std::string& file, const tSTAGE& stage) {
  const tRESPONSE response = stage_response(stage);
  // Any extension other than .svg is written as CSV.
  const std::string text =
      file_extension(file) == ".svg" ? plot_svg(response, stage) : plot_csv(response);
  file_replace(file, text, "plot");
}
