// Keeps the console of the code under fuzzing out of the fuzzer's own output.
#pragma once

#include <cstdio>
#include <iostream>
#include <sstream>

// Sends std::cout and std::cerr into a sink and standard input to its end.
inline void quiet_console() {
  static std::ostringstream sink;
  sink.setstate(std::ios::badbit);  // drops everything written
  std::cout.rdbuf(sink.rdbuf());
  std::cerr.rdbuf(sink.rdbuf());
  std::cout.setstate(std::ios::badbit);
  std::cerr.setstate(std::ios::badbit);
  if (std::freopen("/dev/null", "r", stdin) == nullptr) std::abort();
}
