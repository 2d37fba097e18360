// Running the real binary from a Windows test program: CreateProcess with its standard
// handles on files in the scratch directory.
#include <windows.h>

#include <stdexcept>
#include <string>

#include "run_tool.h"

namespace tapmem_test {

namespace {

// An inheritable handle on `path`, for reading or for writing from its start.
HANDLE std_handle(const fs::path& path, bool write) {
  // The handle is inheritable because CreateProcessW is called with bInheritHandles TRUE, and
  // CREATE_ALWAYS empties a console file from an earlier run.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const HANDLE h = CreateFileW(
      path.c_str(), write ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
      &inherit, write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + path.string());
  return h;
}

}  // namespace

// There is no user switch on Windows.
bool can_drop_privileges() {
  return false;
}

run_result run_tool(const fs::path& dir, const run_options& options) {
  // These options raise logic_error rather than being silently ignored.
  if (options.unprivileged || options.file_size_limit >= 0) {
    throw std::logic_error("run_tool: other users and file-size limits are POSIX only");
  }
  // The stdin, stdout and stderr files go to dir's parent, beside the tool's directory.
  const fs::path base = dir.parent_path();
  write_file(base / "stdin", options.input);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = std_handle(base / "stdin", false);
  startup.hStdOutput = std_handle(base / "stdout", true);
  startup.hStdError = std_handle(base / "stderr", true);
  // The program path and each argument are put in double quotes, so paths with spaces stay one
  // argument.
  std::wstring command = L"\"" + fs::path(TAPMEM_BIN).wstring() + L"\"";
  for (const std::string& arg : options.args) command += L" \"" + fs::path(arg).wstring() + L"\"";
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                      dir.c_str(), &startup, &process);
  // The parent's copies are closed whether or not the start succeeded; the child keeps its own
  // inherited copies.
  CloseHandle(startup.hStdInput);
  CloseHandle(startup.hStdOutput);
  CloseHandle(startup.hStdError);
  if (!started) throw std::runtime_error("cannot start " + std::string(TAPMEM_BIN));
  // The console files are read only after the exit, when the child has finished writing them.
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  run_result result;
  // The exit code is kept as is, with no 128 plus signal mapping.
  result.status = static_cast<int>(code);
  result.out = read_file(base / "stdout");
  result.err = read_file(base / "stderr");
  return result;
}

}  // namespace tapmem_test
