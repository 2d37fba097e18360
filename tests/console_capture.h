// Catches what the code under test writes to standard output and standard error.
#pragma once

#include <iostream>
#include <sstream>
#include <string>

namespace tapmem_test {

struct console_capture {
  console_capture()
      : old_out(std::cout.rdbuf(out.rdbuf())), old_err(std::cerr.rdbuf(err.rdbuf())) {}
  ~console_capture() {
    std::cout.rdbuf(old_out);
    std::cerr.rdbuf(old_err);
  }
  console_capture(const console_capture&) = delete;
  console_capture& operator=(const console_capture&) = delete;
  std::ostringstream out, err;
  std::streambuf* old_out;
  std::streambuf* old_err;
};

}  // namespace tapmem_test
