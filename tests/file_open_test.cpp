// Opening files in the three ways, with creation of missing ones.
#include "textio/file_open.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "run_tool.h"

namespace {

using namespace tapmem_test;

// Each test gets its own scratch_dir; path() joins a bare name to its work folder as the string
// that file_open takes.
class FileOpen : public ::testing::Test {
 protected:
  scratch_dir scratch;
  std::string path(const char* name) const { return (scratch.work / name).string(); }
};

// FILE_OPEN_READ on a missing file returns -1 but still leaves the stream open on a new empty
// file. The eof check before reading shows that the failed first open left no error state behind,
// so the first getline fails only because the file is empty.
TEST_F(FileOpen, ReadCreatesAMissingFileEmpty) {
  std::fstream fs;
  EXPECT_EQ(file_open(fs, path("coef.txt"), FILE_OPEN_READ), -1);
  ASSERT_TRUE(fs.is_open());
  EXPECT_FALSE(fs.eof());  // clean after the failed first attempt
  std::string line;
  EXPECT_FALSE(std::getline(fs, line));
  EXPECT_TRUE(fs.eof());
  EXPECT_TRUE(fs::exists(path("coef.txt")));
  EXPECT_EQ(fs::file_size(path("coef.txt")), 0u);
}

// FILE_OPEN_RW on a missing file also returns -1 with an open stream, and that stream must both
// write and read: seekg(0) brings the text just written back.
TEST_F(FileOpen, ReadWriteOnAMissingFileWritesAndReadsBack) {
  std::fstream fs;
  EXPECT_EQ(file_open(fs, path("p.txt"), FILE_OPEN_RW), -1);
  ASSERT_TRUE(fs.is_open());
  fs << "first\nsecond\n";
  fs.seekg(0);
  std::string a, b;
  std::getline(fs, a);
  std::getline(fs, b);
  EXPECT_EQ(a, "first");
  EXPECT_EQ(b, "second");
}

// An existing file opens with 0 in both modes, and neither mode truncates it.
TEST_F(FileOpen, ExistingFilesKeepTheirContents) {
  write_file(path("p.txt"), "one\ntwo\n");
  for (const std::int32_t type : {FILE_OPEN_READ, FILE_OPEN_RW}) {
    std::fstream fs;
    EXPECT_EQ(file_open(fs, path("p.txt"), type), 0);
    std::string line;
    std::getline(fs, line);
    EXPECT_EQ(line, "one");
  }
  EXPECT_EQ(read_file(path("p.txt")), "one\ntwo\n");
}

// FILE_OPEN_WRITE empties an existing file and returns 0 even when the file did not exist, so only
// the read modes report -1 for creation.
TEST_F(FileOpen, WriteEmptiesOrCreatesWithoutTheCreationStep) {
  write_file(path("w.txt"), "old");
  std::fstream fs;
  EXPECT_EQ(file_open(fs, path("w.txt"), FILE_OPEN_WRITE), 0);
  fs.close();
  EXPECT_EQ(read_file(path("w.txt")), "");
  std::fstream fresh;
  EXPECT_EQ(file_open(fresh, path("new.txt"), FILE_OPEN_WRITE), 0);
  EXPECT_TRUE(fresh.is_open());
}

// None of these opens, and a failure creates nothing: no missing folder, no odd.txt, and the
// folder's contents stay as they were.
TEST_F(FileOpen, GivesUpWhereNoFileCanBeOpened) {
  // A missing directory, a directory of that name, an open type outside the three.
  fs::create_directory(scratch.work / "dir");
  write_file(scratch.work / "dir" / "inside", "x");
  const std::pair<std::string, std::int32_t> cases[] = {
      {path("missing/coef.txt"), FILE_OPEN_RW},
      {path("missing/coef.txt"), FILE_OPEN_READ},
      {path("dir"), FILE_OPEN_RW},
      {path("odd.txt"), 7},
      {path("odd.txt"), -1},
  };
  for (const auto& [name, type] : cases) {
    std::fstream fs;
    file_open(fs, name, type);
    EXPECT_FALSE(fs.is_open()) << name << " " << type;
  }
  EXPECT_FALSE(fs::exists(path("missing")));
  EXPECT_FALSE(fs::exists(path("odd.txt")));
  EXPECT_EQ(read_file(scratch.work / "dir" / "inside"), "x");
}

}  // namespace
