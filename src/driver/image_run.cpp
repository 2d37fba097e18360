#include "driver/image_run.h"

#include <iostream>

#include "common/failure.h"
#include "common/types.h"
#include "formats/output_formats.h"
#include "image/image_list.h"
#include "image/image_read.h"
#include "textio/file_replace.h"

namespace {

// Writes the output `file` of `role` (map or export) for `image`, whole or not at all, and
// says so on the console after `said`.
void write_output(eOUTPUT_ROLE role, const std::string& file, const tIMAGE& image,
                  const tIMAGE_SHAPE& shape, std::string_view what, std::string_view said) {
  if (file.empty()) return;
  const tOUTPUT_FORMAT* format = output_format(role, file);  // the options made sure of it
  file_replace(file, format->write_image(image, shape, kMemName, file), what);
  std::cout << said << file << std::endl;
}

}  // namespace

bool image_requested(const tIMAGE_REQUEST& request) {
  return request.list || !request.map_file.empty() || !request.export_file.empty();
}

void image_run(const tIMAGE_REQUEST& request) {
  const tIMAGE_READ read = image_read(kMemName);
  const tIMAGE& image = read.image;
  if (request.list) image_list(image, kMemName, std::cout, !read.failure);
  if (read.failure) fail(*read.failure);
  if (request.map_file.empty() && request.export_file.empty()) return;
  const tIMAGE_SHAPE shape = image_shape(image, kMemName, request.shape);
  write_output(OUTPUT_MAP, request.map_file, image, shape, "map", " -- Map: ");
  write_output(OUTPUT_EXPORT, request.export_file, image, shape, "export", " -- Export: ");
}
