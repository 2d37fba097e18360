// The runner on Windows: CreateProcess with its standard handles on files in the scratch
// directory, or on a pipe for a held input.
#include <windows.h>

#include <atomic>
#include <stdexcept>
#include <string>

#include "child_process.h"
#include "test_files.h"

namespace tapmem_test {

namespace {

// An inheritable handle on `path`, for reading or for writing from its start.
HANDLE file_handle(const fs::path& path, bool write) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const HANDLE h = CreateFileW(
      path.c_str(), write ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
      &inherit, write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + path.string());
  return h;
}

// The handle that the child reads as standard input; `held` receives the writing end of a
// held input, which no child inherits.
HANDLE input_handle(const fs::path& dir, const run_options& options, HANDLE& held) {
  if (options.hold_input) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE read_end = nullptr;
    if (!CreatePipe(&read_end, &held, &inherit, 0)) throw std::runtime_error("pipe failed");
    SetHandleInformation(held, HANDLE_FLAG_INHERIT, 0);
    return read_end;
  }
  if (options.input.empty()) return file_handle("NUL", false);
  write_file(dir.parent_path() / "stdin", options.input);
  return file_handle(dir.parent_path() / "stdin", false);
}

// A console file: the one asked for, or a fresh one in the scratch directory.
fs::path console_path(const fs::path& dir, const fs::path& asked, const char* name) {
  static std::atomic<int> serial{0};
  if (!asked.empty()) return asked;
  return dir.parent_path() / (name + std::to_string(serial++));
}

// Attempts at starting a child. Wine fails a start now and then (about 1 in 400, with a client
// error) and the same start succeeds when tried again; a program that really cannot start
// fails every attempt.
constexpr int kStartAttempts = 5;

// Starts the child of command line `line` in `dir`; 0 on success, else the system's error
// code of the last failed attempt.
DWORD create_process(std::wstring& line, const fs::path& dir, STARTUPINFOW& startup,
                     PROCESS_INFORMATION& process) {
  DWORD error = 0;
  for (int attempt = 0; attempt < kStartAttempts; ++attempt) {
    if (attempt > 0) Sleep(100 * attempt);
    if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, dir.c_str(),
                       &startup, &process)) {
      return 0;
    }
    error = GetLastError();
    if (error == 0) error = ERROR_GEN_FAILURE;  // a failure without a code still counts
  }
  return error;
}

}  // namespace

bool can_drop_privileges() {
  return false;
}

child start_program(const fs::path& program, const fs::path& dir, const run_options& options) {
  if (options.unprivileged || options.file_size_limit >= 0 || !options.env.empty()) {
    throw std::logic_error("run_program: other users, file-size limits and settings are POSIX only");
  }
  child c;
  c.out_path = console_path(dir, options.out_file, "stdout");
  c.err_path = console_path(dir, options.err_file, "stderr");
  HANDLE held = nullptr;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input_handle(dir, options, held);
  startup.hStdOutput = file_handle(c.out_path, true);
  startup.hStdError = file_handle(c.err_path, true);
  std::wstring line = L"\"" + program.wstring() + L"\"";
  for (const std::string& arg : options.args) {  // UTF-8, as the tool takes its arguments
    line += L" \"" + fs::path(std::u8string(arg.begin(), arg.end())).wstring() + L"\"";
  }
  PROCESS_INFORMATION process{};
  const DWORD error = create_process(line, dir, startup, process);
  CloseHandle(startup.hStdInput);
  CloseHandle(startup.hStdOutput);
  CloseHandle(startup.hStdError);
  if (error != 0) {
    throw std::runtime_error("cannot start " + program.string() + ": system error " +
                             std::to_string(error) + " in each of " +
                             std::to_string(kStartAttempts) + " attempts");
  }
  CloseHandle(process.hThread);
  c.process = reinterpret_cast<std::intptr_t>(process.hProcess);
  c.input = held == nullptr ? -1 : reinterpret_cast<std::intptr_t>(held);
  return c;
}

void send_input(const child& c, std::string_view text) {
  DWORD written = 0;
  if (!WriteFile(reinterpret_cast<HANDLE>(c.input), text.data(), static_cast<DWORD>(text.size()),
                 &written, nullptr) ||
      written != text.size()) {
    throw std::runtime_error("cannot write the standard input of the child");
  }
}

void end_input(child& c) {
  if (c.input != -1) CloseHandle(reinterpret_cast<HANDLE>(c.input));
  c.input = -1;
}

bool ends_within(child& c, std::chrono::milliseconds bound) {
  if (c.ended) return true;
  const HANDLE process = reinterpret_cast<HANDLE>(c.process);
  if (WaitForSingleObject(process, static_cast<DWORD>(bound.count())) != WAIT_OBJECT_0) {
    return false;
  }
  DWORD code = 0;
  GetExitCodeProcess(process, &code);
  c.ended = true;
  c.status = static_cast<int>(code);
  return true;
}

run_result finish(child& c) {
  end_input(c);
  ends_within(c, std::chrono::milliseconds(INFINITE));
  CloseHandle(reinterpret_cast<HANDLE>(c.process));
  c.process = -1;
  run_result result;
  result.status = c.status;
  result.out = read_file(c.out_path);
  result.err = read_file(c.err_path);
  return result;
}

void stop(child& c) {
  if (!c.ended) TerminateProcess(reinterpret_cast<HANDLE>(c.process), 1);
  finish(c);
}

}  // namespace tapmem_test
