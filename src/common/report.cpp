#include "common/report.h"

#include <cstring>
#include <iostream>
#include <stdexcept>

void fail(std::string_view file, std::string_view what) {
  throw std::runtime_error(std::string(file) + ": " + std::string(what));
}

void print_error(std::string_view message) {
  std::cout.flush();
  std::cerr << "error: " << message << std::endl;
}

void warn(std::string_view file, std::string_view what) {
  std::cout.flush();
  std::cerr << "warning: " << file << ": " << what << std::endl;
}

std::string with_reason(std::string_view what, int err) {
  if (err == 0) return std::string(what);
  return std::string(what) + ": " + std::strerror(err);
}
