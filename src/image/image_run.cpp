/*
 * Runs the requested image commands on coef.mem: it is read once, listed if asked, and shaped once
 * for the map and export files; any failure prints its error and returns 1.
 */
#include "image/image_run.h"

#include <exception>
#include <iostream>

#include "common/report.h"
#include "image/image_export.h"
#include "image/image_list.h"
#include "image/image_map.h"
#include "image/image_read.h"
#include "memimage/mem_file.h"
#include "textio/file_replace.h"

bool image_requested(const tIMAGE_REQUEST& request) {
  return request.list || !request.map_file.empty() || !request.export_file.empty();
}

int image_run(const tIMAGE_REQUEST& request) {
  try {
    const tIMAGE image = image_read(kMemName);
    if (request.list) image_list(image, kMemName, std::cout);
    // Only the map and the export need a shape, so a list alone never fails in image_shape.
    if (request.map_file.empty() && request.export_file.empty()) return 0;
    const tIMAGE_SHAPE shape = image_shape(image, kMemName, request.shape);
    if (!request.map_file.empty()) {
      file_replace(request.map_file, map_text(image, shape, kMemName, request.map_file), "map");
      std::cout << " -- Map: " << request.map_file << std::endl;
    }
    // The map is already written here, so a failure while building the export leaves the new map
    // in place.
    if (!request.export_file.empty()) {
      file_replace(request.export_file,
                   export_text(image, shape, kMemName, request.export_file), "export");
      std::cout << " -- Export: " << request.export_file << std::endl;
    }
  } catch (const std::exception& e) {
    print_error(e.what());
    return 1;
  }
  std::cout.flush();
  return 0;
}
