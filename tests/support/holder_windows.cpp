// A program that holds a file open as other programs do (an editor, a script that fopen()s
// it): tapmem_holder FILE share|alone opens FILE for reading and writing, sharing reading and
// writing with others (share) or nothing (alone), says "held" on standard output, and keeps it
// open until its standard input ends.
#include <windows.h>

#include <cstdio>
#include <string>

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) return 2;
  const DWORD share = std::wstring(argv[2]) == L"share" ? FILE_SHARE_READ | FILE_SHARE_WRITE : 0;
  const HANDLE h = CreateFileW(argv[1], GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return 1;
  std::puts("held");
  std::fflush(stdout);
  char byte = 0;
  DWORD got = 0;
  while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &got, nullptr) && got > 0) {
  }
  CloseHandle(h);
  return 0;
}
