// Writing coef.mem under its lock: stages appended (or written in place of what it held) whole
// or not at all, and the tail of the file cut off.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/types.h"

// How mem_write puts the stages' text into the file.
enum eMEM_WRITE : std::int32_t {
  MEM_APPEND = 0,   // behind what the file holds
  MEM_REPLACE = 1,  // in place of what it holds, in the same file (a link stays a link)
};

// Writes `text` (lines, each ended by LF, which becomes the platform's line end) to the file
// `name`, created when missing, through one handle that holds the file's lock from taking the
// end to the last write; each line goes out in one write, an empty line together with the line
// after it. A run that died during its change is rolled back first. Before the change its
// rollback record is written and synced beside the file; the file is synced after it, and the
// record removed, which makes the change final; so a kill at any moment leaves the old image or
// the new one once the next run has rolled back. On a file system without locks, or a folder
// where no record can be written, it warns and writes all the same. A failure ends the run with
// the failure naming the file and the reason, after the file is put back: cut to its old end
// (its old bytes written again after MEM_REPLACE), or removed when this run created it (never a
// symbolic link); the message says what really happened to it. A file that is not a regular
// file (a FIFO, a device) is refused before any read or write.
void mem_write(const std::string& name, std::string_view text, eMEM_WRITE how);

// Opens the file `name` (never creating it), holds its lock, and cuts it to the size that
// `keep` gives for its bytes, under a rollback record as mem_write does; `keep` may fail to
// leave the file as it is. Fails naming the file for a file that cannot be opened, read or cut.
void mem_cut(const std::string& name,
             const std::function<std::uint64_t(const std::string& bytes)>& keep);

// Rolls back a run that died while it changed the file `name`, when its rollback record lies
// beside it: opens it for writing, takes its exclusive lock and puts it back as the record
// says, with a warning. Fails where the file cannot be opened for writing (a read-only file),
// saying that an interrupted run must be rolled back and why it cannot be.
void mem_recover(const std::string& name);
