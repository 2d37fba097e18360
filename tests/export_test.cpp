// coef.mem exported for memory tools: every word as a W-bit pattern, zero words up to the depth,
// in files that a strict reading of each format's grammar accepts.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "run_tool.h"

namespace {

using namespace tapmem_test;

// The words of a MIF, read strictly: comment lines, the four settings in the tool's order,
// CONTENT BEGIN, one "address : word;" a line from 0 on with `digits`-digit words, the zero
// fill up to the depth, END; and nothing after it. A failure for anything else.
std::vector<std::string> read_mif(const std::string& text, int width, std::uint64_t depth) {
  // The lines of the exported text, each checked in turn.
  const std::vector<std::string> lines = split_lines(text);
  std::size_t i = 0;
  while (i < lines.size() && lines[i].starts_with("-- ")) ++i;
  const std::vector<std::string> settings = {
      "WIDTH=" + std::to_string(width) + ";", "DEPTH=" + std::to_string(depth) + ";",
      "ADDRESS_RADIX=UNS;", "DATA_RADIX=HEX;", "CONTENT BEGIN"};
  // A missing settings line returns an empty vector, which then fails the caller's comparison with
  // the expected words.
  for (const std::string& setting : settings) {
    EXPECT_LT(i, lines.size());
    if (i >= lines.size()) return {};
    EXPECT_EQ(lines[i++], setting);
  }
  // Words are lower-case hex of (width + 3) / 4 digits: 14 bits give 4 and 18 give 5.
  const std::regex word("\t(\\d+) : ([0-9a-f]{" + std::to_string((width + 3) / 4) + "});");
  const std::regex one_zero("\t(\\d+) : 0;");
  const std::regex fill("\t\\[(\\d+)\\.\\.(\\d+)\\] : 0;");
  std::vector<std::string> words;
  std::smatch m;
  // Each data line's address must equal its index, so the words run 0, 1, 2, … with no gap.
  for (; i < lines.size() && std::regex_match(lines[i], m, word); ++i) {
    EXPECT_EQ(m[1], std::to_string(words.size())) << lines[i];
    words.push_back(m[2]);
  }
  const std::string zero = hex_word(0, (width + 3) / 4);
  // After the image, the padding is either a single zero line, when the depth is one word more
  // than the image, or a range "[n..depth-1] : 0;". Neither appears when the depth equals the
  // image.
  if (i < lines.size() && std::regex_match(lines[i], m, one_zero)) {
    EXPECT_EQ(m[1], std::to_string(words.size()));
    words.push_back(zero);
    ++i;
  } else if (i < lines.size() && std::regex_match(lines[i], m, fill)) {
    EXPECT_EQ(m[1], std::to_string(words.size()));
    EXPECT_EQ(m[2], std::to_string(depth - 1));
    // The range is expanded into zero words of the full digit count, so the result compares equal
    // to the caller's padded list.
    words.resize(depth, zero);
    ++i;
  }
  EXPECT_EQ(words.size(), depth);
  // END; must be the very last line; the guarded index on the next line keeps a short file from
  // being read past its end.
  EXPECT_EQ(i + 1, lines.size()) << "END; is not the last line";
  EXPECT_EQ(i < lines.size() ? lines[i] : "", "END;");
  return words;
}

// The words of a COE, read strictly: comment lines, the radix, the vector's start, then one
// word a line ended by "," and the last by ";", and nothing after it.
std::vector<std::string> read_coe(const std::string& text, int width) {
  const std::vector<std::string> lines = split_lines(text);
  std::size_t i = 0;
  while (i < lines.size() && lines[i].starts_with("; ")) ++i;
  // At least the radix line, the vector start and one word line must follow the comments.
  EXPECT_LT(i + 2, lines.size());
  if (i + 2 >= lines.size()) return {};
  EXPECT_EQ(lines[i++], "memory_initialization_radix=16;");
  EXPECT_EQ(lines[i++], "memory_initialization_vector=");
  const std::regex word("([0-9a-f]{" + std::to_string((width + 3) / 4) + "})([,;])");
  std::vector<std::string> words;
  for (std::smatch m; i < lines.size(); ++i) {
    EXPECT_TRUE(std::regex_match(lines[i], m, word)) << lines[i];
    // A line that fails the pattern leaves the match empty and ends the reading there, after the
    // failure above has been recorded.
    if (m.empty()) return words;
    words.push_back(m[1]);
    // Only the last line may end in ';'; every earlier word ends in ','.
    EXPECT_EQ(m[2], i + 1 == lines.size() ? ";" : ",") << lines[i];
  }
  return words;
}

TEST(Export, EveryKindHoldsEachWordAsAPatternOfTheWidth) {
  struct row {
    int width;
    std::vector<std::int64_t> taps;  // stored as given: a filter that is not symmetric
  };
  const row rows[] = {
      {8, {3, -1, -128, 127, 5}},
      {14, {3, -1, -8192, 8191, 5}},
      {16, {3, -1, -32768, 32767, 5}},
      {18, {3, -1, -131072, 131071, 5}},
      {24, {3, -1, -8388608, 8388607, 5}},
      {32, {3, -1, INT32_MIN, INT32_MAX, 5}},
      {64, {3, -1, INT64_MIN, INT64_MAX, 5}},
  };
  for (const row& r : rows) {
    const int digits = (r.width + 3) / 4;
    std::vector<std::string> want;
    for (const std::int64_t t : r.taps) {
      // A shift by 64 is undefined, so width 64 takes the all-ones mask directly. For example, -1
      // at 14 bits becomes 0x3fff, written "3fff".
      const std::uint64_t mask = r.width == 64 ? ~0ull : (1ull << r.width) - 1;
      want.push_back(hex_word(static_cast<std::uint64_t>(t) & mask, digits));
    }
    // Depth 5 equals the five taps (no padding), 6 adds one zero line, and 40 uses the range fill.
    for (const std::uint64_t depth : {std::uint64_t{5}, std::uint64_t{6}, std::uint64_t{40}}) {
      SCOPED_TRACE(std::to_string(r.width) + " bits, depth " + std::to_string(depth));
      scratch_dir scratch;
      write_file(scratch.work / "df_param.txt", param_text(r.width, r.width, 0, 1, "1"));
      write_file(scratch.work / "coef.txt", coef_text(r.taps, r.width));
      ASSERT_EQ(run_tool(scratch.work).status, 0);
      run_options options;
      std::vector<std::string> padded = want;
      padded.resize(depth, hex_word(0, digits));
      // All three exports are made from the same coef.mem. The .mem export is compared line by
      // line as it stands, so it must hold exactly the padded words.
      for (const char* file : {"rom.mif", "rom.coe", "rom.mem"}) {
        options.args = {"--export", file, "--depth", std::to_string(depth)};
        const run_result got = run_tool(scratch.work, options);
        ASSERT_EQ(got.status, 0) << got.err;
        EXPECT_EQ(got.out, platform_lines(std::string(" -- Export: ") + file + " (width " +
                                          std::to_string(r.width) + " bits, depth " +
                                          std::to_string(depth) + " words)\n"));
        const std::string text = read_file(scratch.work / file);
        const std::string kind = fs::path(file).extension().string();
        const std::vector<std::string> words = kind == ".mif"   ? read_mif(text, r.width, depth)
                                               : kind == ".coe" ? read_coe(text, r.width)
                                                                : split_lines(text);
        EXPECT_EQ(words, padded) << file;
      }
    }
  }
}

TEST(Export, ImagesThatNoMemoryHoldsAreRefusedAndNothingIsWritten) {
  constexpr const char* kStage =
      "\n\t// Stage Half Band;  FIR order: 6;  Coef num: 4;  Sector data num: 4;  Gain: 1\n"
      "\t080 000 fff 004\n";
  struct row {
    std::string image;
    std::vector<std::string> options;
    const char* error;
  };
  // The four refusals are an empty image, stages with words of different digit counts, a word
  // wider than --width, and a depth below the word count.
  const row rows[] = {
      {"", {}, "coef.mem: holds no stage: there is no memory to describe"},
      {std::string(kStage) + "\n\t// Stage Linear Phase;  FIR order: 2;  Coef num: 2;  Sector "
                             "data num: 2;  Gain: 1\n\t0001 0002\n",
       {},
       "coef.mem: stage 1 has words of 3 digits and stage 2 of 4: the words of one memory have "
       "one width"},
      {kStage, {"--width", "11"}, "coef.mem: stage 1, word 3 (address 2) does not fit 11 bits"},
      {kStage, {"--depth", "3"}, "coef.mem: --depth 3 is below the 4 words of the image"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.error);
    scratch_dir scratch;
    write_file(scratch.work / "coef.mem", r.image);
    run_options options;
    options.args = {"--export", "rom.coe"};
    options.args.insert(options.args.end(), r.options.begin(), r.options.end());
    const run_result got = run_tool(scratch.work, options);
    EXPECT_EQ(got.status, 1);
    EXPECT_EQ(got.err, platform_lines("error: " + std::string(r.error) + "\n"));
    // Only coef.mem may remain in the folder, and the check below shows it is left unchanged.
    EXPECT_EQ(dir_files(scratch.work).size(), 1u) << "a file was written";
    EXPECT_EQ(read_file(scratch.work / "coef.mem"), r.image);
  }
}

TEST(Export, SeveralOutputsOfOneCommandAreEachTheOutputWrittenAlone) {
  constexpr const char* kImage =
      "\n\t// Stage Half Band;  FIR order: 6;  Coef num: 4;  Sector data num: 4;  Gain: 1\n"
      "\t080 000 fff 004\n";
  const std::vector<std::string> files = {"a.h", "b.vh", "x.mif", "y.coe", "c.json", "z.mem"};
  scratch_dir together;
  write_file(together.work / "coef.mem", kImage);
  run_options options;
  for (const std::string& file : files) {
    // .h, .vh and .json outputs are maps and the rest are exports; each file adds its flag and
    // then its name.
    options.args.push_back(file.ends_with(".h") || file.ends_with(".vh") || file.ends_with(".json")
                               ? "--map"
                               : "--export");
    options.args.push_back(file);
  }
  const run_result all = run_tool(together.work, options);
  ASSERT_EQ(all.status, 0) << all.err;
  std::string said;
  for (std::size_t k = 0; k < files.size(); ++k) {
    scratch_dir alone;
    write_file(alone.work / "coef.mem", kImage);
    run_options one;
    // Since each file added two arguments, args[2 * k] is the flag that was given for files[k].
    one.args = {options.args[2 * k], files[k]};
    const run_result got = run_tool(alone.work, one);
    ASSERT_EQ(got.status, 0) << got.err;
    EXPECT_EQ(read_file(together.work / files[k]), read_file(alone.work / files[k])) << files[k];
    said += got.out;
  }
  EXPECT_EQ(all.out, said);  // one line each, in the order given
}

TEST(Export, AFailedOutputNamesTheOutputsWrittenBeforeIt) {
  scratch_dir scratch;
  write_file(scratch.work / "coef.mem",
             "\n\t// Stage Half Band;  FIR order: 6;  Coef num: 4;  Sector data num: 4;  Gain: 1\n"
             "\t080 000 fff 004\n");
  // A folder named c.mif makes the third output fail to be written.
  fs::create_directory(scratch.work / "c.mif");
  run_options options;
  // Outputs are written in the order given: the two before c.mif are written and named in the
  // error, and d.coe after it is never written.
  options.args = {"--export", "a.mif", "--map", "b.h", "--export", "c.mif", "--export", "d.coe"};
  const run_result got = run_tool(scratch.work, options);
  EXPECT_EQ(got.status, 1);
  EXPECT_EQ(got.err, platform_lines(std::string("error: c.mif: the export cannot be written: ") +
                                    (kOnWindows ? "Access denied (it is a folder)" : "Is a directory") +
                                    "; written before it: a.mif, b.h\n"));
  EXPECT_TRUE(fs::exists(scratch.work / "a.mif"));
  EXPECT_TRUE(fs::exists(scratch.work / "b.h"));
  EXPECT_FALSE(fs::exists(scratch.work / "d.coe"));
}

}  // namespace
