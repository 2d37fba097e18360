#include "driver/image_run.h"

#include <iostream>

#include "common/failure.h"
#include "common/types.h"
#include "formats/output_formats.h"
#include "image/image_list.h"
#include "image/image_read.h"
#include "textio/file_replace.h"

namespace {

// The console line that reports an output: what it is, the file, and the memory it describes.
std::string output_line(const tOUTPUT_REQUEST& output, const tIMAGE_SHAPE& shape) {
  return std::string(output.role == OUTPUT_MAP ? " -- Map: " : " -- Export: ") + output.file +
         " (width " + std::to_string(shape.width) + " bits, depth " +
         std::to_string(shape.depth) + " words)";
}

}  // namespace

bool image_requested(const tIMAGE_REQUEST& request) {
  return request.list || !request.outputs.empty();
}

void image_run(const tIMAGE_REQUEST& request) {
  const tIMAGE_READ read = image_read(kMemName);
  const tIMAGE& image = read.image;
  if (request.list) image_list(image, kMemName, std::cout, !read.failure);
  if (read.failure) fail(*read.failure);
  if (request.outputs.empty()) return;
  const tIMAGE_SHAPE shape = image_shape(image, kMemName, request.shape);
  // Every output is made before any is written: a data error writes none.
  std::vector<std::string> texts;
  for (const tOUTPUT_REQUEST& output : request.outputs) {
    const tOUTPUT_FORMAT* format = output_format(output.role, output.file);  // the options made sure
    texts.push_back(format->write_image(image, shape, kMemName, output.file));
  }
  std::string written;  // the outputs written so far, for the failure of a later one
  for (std::size_t k = 0; k < request.outputs.size(); ++k) {
    const tOUTPUT_REQUEST& output = request.outputs[k];
    file_replace(output.file, texts[k], output.role == OUTPUT_MAP ? "map" : "export",
                 written.empty() ? "" : "; written before it: " + written);
    std::cout << output_line(output, shape) << std::endl;
    written += (written.empty() ? "" : ", ") + output.file;
  }
}
