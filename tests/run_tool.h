// Running the real tapmem binary of this build in a scratch directory.
#pragma once

#include "child_process.h"
#include "test_files.h"

namespace tapmem_test {

// Runs the tool in `dir` and collects what it wrote.
inline run_result run_tool(const fs::path& dir, const run_options& options = {}) {
  return run_program(TAPMEM_BIN, dir, options);
}

// Starts the tool in `dir`, for a test that feeds it or watches it while it runs.
inline child start_tool(const fs::path& dir, const run_options& options = {}) {
  return start_program(TAPMEM_BIN, dir, options);
}

}  // namespace tapmem_test
