// What differs between the platforms the tool is built for. Nothing else in the tool asks
// which platform it runs on.
#pragma once

#include <string_view>

// Whether this is the Windows build, for what must differ (the tests' expected reasons).
// The line end written to the tool's files: CR LF on Windows, LF elsewhere. Reading never
// depends on it: a CR directly before the LF belongs to the line end on every platform.
#ifdef _WIN32
inline constexpr bool kOnWindows = true;
inline constexpr std::string_view kLineEnd = "\r\n";
#else
inline constexpr bool kOnWindows = false;
inline constexpr std::string_view kLineEnd = "\n";
#endif

// Prepares the process once at start-up: where the platform would kill a process that reaches
// the file-size limit, the write fails instead, so the run can report it and undo its stage.
void platform_setup();
