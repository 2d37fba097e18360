// The rollback record of coef.mem, after the rollback journal of databases: before a run
// changes coef.mem it writes beside it, whole and synced, what the change will lose; once the
// change is synced it removes the record. A record found by a run that holds coef.mem's lock
// was left by a run that died during its change, and says how to put coef.mem back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

// The record of coef.mem is "coef.mem.rollback", beside it.
inline constexpr std::string_view kRollbackSuffix = ".rollback";

// The name of the record of the memory image `mem_name`.
std::string rollback_name(const std::string& mem_name);

// What a change of coef.mem loses: coef.mem before it is its first `keep` bytes, then `tail`.
// An append keeps the old length; a run that creates coef.mem keeps 0 bytes; --new keeps 0
// and saves the old image; --remove-last keeps the stages before the last and saves that one.
struct tROLLBACK {
  std::uint64_t keep = 0;
  std::string tail;
};

// What a look for the record found.
enum eROLLBACK_FOUND : std::int32_t {
  ROLLBACK_NONE = 0,   // no record
  ROLLBACK_WHOLE = 1,  // a whole record: coef.mem may have been changed after it was written
  ROLLBACK_TORN = 2,   // a record cut short: coef.mem was not changed before it was whole
};

// The text of the record of `change`: a first line that names it, the keep and tail counts,
// the tail's bytes, and a last line with a checksum of all before it:
//   tapmem rollback record 1\nkeep <n>\ntail <n>\n<the tail's bytes>end <16 hex digits>\n
std::string rollback_text(const tROLLBACK& change);

// Reads `text` as a record into `change`; false when it is not a whole record.
bool rollback_parse(std::string_view text, tROLLBACK& change);

// Writes the record of `change` for `mem_name` and syncs it and its folder. The error of the
// first call that fails; a record that was not written whole is then removed.
std::error_code rollback_write(const std::string& mem_name, const tROLLBACK& change);

// True when something lies at the name of the record of `mem_name`: a record whole or cut
// short, or one that cannot be read. The record itself is not read.
bool rollback_present(const std::string& mem_name);

// Looks for the record of `mem_name`; a whole one is read into `change`. `error` receives the
// reason when a record is there but cannot be read (the result is then ROLLBACK_NONE).
eROLLBACK_FOUND rollback_read(const std::string& mem_name, tROLLBACK& change,
                              std::error_code& error);

// Removes the record of `mem_name`, then syncs its folder; `folder_error` receives the
// folder's sync error (the record is gone all the same).
std::error_code rollback_remove(const std::string& mem_name, std::error_code& folder_error);
