// The memory image as a real consumer sees it: Icarus Verilog loads coef.mem with $readmemh and
// every word read back must be the word expected from the taps.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "run_tool.h"

namespace {

using namespace tapmem_test;

bool have_iverilog() {
  return std::system("command -v iverilog >/dev/null 2>&1 && command -v vvp >/dev/null 2>&1") == 0;
}

struct filter {
  std::vector<std::int64_t> taps;  // as stored, already in the order of the file
  int kind;                        // 1 linear, 2 minimum, 3 half band
};

struct widths {
  int in_len, out_len, hb_shift, align;
};

// The words a stage of `f` must hold, zero words included (gain 1).
std::vector<std::uint64_t> expected_words(const filter& f, const widths& w) {
  const auto n = static_cast<int>(f.taps.size());
  std::vector<std::int64_t> stored(f.taps.begin() + (f.kind == 2 ? 0 : n / 2), f.taps.end());
  if (f.kind == 3) stored[0] >>= w.hb_shift;
  const std::uint64_t mask = w.out_len == 64 ? ~0ull : (1ull << w.out_len) - 1;
  std::vector<std::uint64_t> words;
  for (const std::int64_t v : stored) {
    for (int b = 0; b + w.out_len <= w.in_len; b += w.out_len) {
      words.push_back(static_cast<std::uint64_t>(v >> b) & mask);
    }
  }
  while (words.size() % static_cast<std::size_t>(w.align) != 0) words.push_back(0);
  return words;
}

// Loads coef.mem of `dir` into a Verilog memory of `bits`-bit words and returns what each of
// `count` + 2 entries holds, as the simulator prints it (x for an entry the file did not fill).
std::vector<std::string> readmemh(const fs::path& dir, int bits, std::size_t count) {
  std::ostringstream tb;
  tb << "module tb;\n  reg [" << bits - 1 << ":0] mem [0:" << count + 1 << "];\n"
     << "  integer i;\n  initial begin\n    $readmemh(\"coef.mem\", mem);\n"
     << "    for (i = 0; i < " << count + 2 << "; i = i + 1) $display(\"%h\", mem[i]);\n"
     << "    $finish;\n  end\nendmodule\n";
  write_file(dir / "tb.v", tb.str());
  const std::string cmd = "cd '" + dir.string() +
                          "' && iverilog -o tb.vvp tb.v && vvp -n tb.vvp > words.txt 2> vvp.err";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  std::istringstream in(read_file(dir / "words.txt"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (line.find_first_not_of("0123456789abcdefxXzZ") == std::string::npos) lines.push_back(line);
  }
  return lines;
}

void expect_loaded(const fs::path& dir, int bits, const std::vector<std::uint64_t>& want) {
  const auto got = readmemh(dir, bits, want.size());
  ASSERT_EQ(got.size(), want.size() + 2);
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(std::stoull(got[i], nullptr, 16), want[i]) << "word " << i;
  }
  EXPECT_NE(got[want.size()].find('x'), std::string::npos) << "a word past the stage";
}

std::string params(const widths& w) {
  return param_text(w.in_len, w.out_len, w.hb_shift, w.align, "1");
}

class Readmemh : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!have_iverilog()) GTEST_SKIP() << "iverilog is not installed (Debian package iverilog)";
  }
};

TEST_F(Readmemh, EveryStructureAndSeveralWidths) {
  struct row {
    filter f;
    widths w;
  };
  const row rows[] = {
      {{{3, -7, 100, -7, 3}, 1}, {24, 12, 0, 4}},
      {{{-5, 0, 291, 768, 291, 0, -5}, 3}, {24, 12, 2, 4}},
      {{{-45, -112, 156, 701, 2613, 701, 156, -112, -45}, 1}, {16, 16, 0, 3}},
      {{{1000, -2000, 3000, 70000, -5}, 2}, {32, 8, 0, 5}},
      {{{-2, 0, 0x123456789abcLL, 0, -2}, 3}, {64, 64, 3, 2}},
      {{{0x7ffff, -1, 12345, 6}, 2}, {20, 5, 0, 7}},
      {{{-1, 1, 1, -1}, 1}, {12, 1, 0, 16}},
  };
  for (const row& r : rows) {
    scratch_dir scratch;
    write_file(scratch.work / "df_param.txt", params(r.w));
    write_file(scratch.work / "coef.txt", coef_text(r.f.taps, r.w.in_len));
    SCOPED_TRACE("out_len " + std::to_string(r.w.out_len));
    ASSERT_EQ(run_tool(scratch.work).status, 0);
    expect_loaded(scratch.work, r.w.out_len, expected_words(r.f, r.w));
  }
}

TEST_F(Readmemh, TwoStagesInOneFile) {
  const widths w{24, 12, 2, 4};
  const filter first{{-5, 0, 291, 768, 291, 0, -5}, 3};
  const filter second{{1, 2, 3, 4, 5, 6}, 2};
  scratch_dir scratch;
  write_file(scratch.work / "df_param.txt", params(w));
  write_file(scratch.work / "coef.txt", coef_text(first.taps, w.in_len));
  ASSERT_EQ(run_tool(scratch.work).status, 0);
  write_file(scratch.work / "coef.txt", coef_text(second.taps, w.in_len));
  ASSERT_EQ(run_tool(scratch.work).status, 0);
  std::vector<std::uint64_t> want = expected_words(first, w);
  for (const auto word : expected_words(second, w)) want.push_back(word);
  expect_loaded(scratch.work, w.out_len, want);
}

// The $readmemh snippet of docs/format.md, run as it stands on the stage of the case it names:
// it prints the words of that stage, in order.
TEST_F(Readmemh, TheSnippetOfTheReferenceLoadsItsStage) {
  const std::string page = read_file(TAPMEM_DOCS "/format.md");
  const std::string marker = "<!-- verilog: ";
  const std::size_t at = page.find(marker);
  ASSERT_NE(at, std::string::npos);
  const std::string name =
      page.substr(at + marker.size(), page.find(" -->", at) - at - marker.size());
  const std::size_t begin = page.find("```verilog\n", at) + 11;
  const std::string snippet = page.substr(begin, page.find("```", begin) - begin);
  scratch_dir scratch;
  write_file(scratch.work / "tb.v", snippet);
  const std::string mem = read_file(fs::path(TAPMEM_CASES) / name / "expect/files/coef.mem");
  write_file(scratch.work / "coef.mem", mem);
  const std::string cmd =
      "cd '" + scratch.work.string() + "' && iverilog -o tb.vvp tb.v && vvp -n tb.vvp > words.txt";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::string want;  // the words of the stage's data lines, one a line
  std::istringstream lines(mem);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("\t//") || line.empty()) continue;
    std::istringstream words(line);
    for (std::string word; words >> word;) want += word + "\n";
  }
  EXPECT_EQ(read_file(scratch.work / "words.txt"), want);
}

}  // namespace
