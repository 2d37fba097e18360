// Reading coef.mem back: the stages the writer wrote, and the images the reader refuses.
#include <gtest/gtest.h>

#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "image/image_read.h"
#include "memimage/stage.h"
#include "platform/platform.h"
#include "run_tool.h"

namespace {

using namespace tapmem_test;

// A stage as the text of an image shows it, read without the reader: its header's fields and
// the words of the lines up to the next header.
struct shown_stage {
  // Fields stay as the header's text; the test compares the reader's numbers to them through
  // std::to_string.
  std::string structure, fir_order, coef_num, sector_num, gain;
  std::vector<std::string> words;
};

// Finds headers by regex, allowing leading tabs, two spaces between fields and any gain token. For
// example, "\t// Stage Linear Phase;  FIR order: 9;  Coef num: 5;  Sector data num: 12;  Gain: 1"
// gives "Linear Phase", "9", "5", "12", "1". Each other line's whitespace-separated tokens go to
// the latest stage, and blank lines add nothing.
std::vector<shown_stage> shown_stages(const std::string& text) {
  static const std::regex header(
      R"(^\s*// Stage ([A-Za-z ]+);  FIR order: (\d+);  Coef num: (\d+);  Sector data num: (\d+);  Gain: (\S+)\s*$)");
  std::vector<shown_stage> stages;
  for (const std::string& line : split_lines(text)) {
    std::smatch m;
    if (std::regex_match(line, m, header)) {
      stages.push_back({m[1], m[2], m[3], m[4], m[5], {}});
      continue;
    }
    std::istringstream words(line);
    for (std::string word; words >> word;) stages.back().words.push_back(word);
  }
  return stages;
}

// `text` with every LF turned into CR LF.
std::string with_crlf(const std::string& text) {
  // For example, "a\nb\n" becomes "a\r\nb\r\n"; the reader must give the same stages for both
  // forms.
  std::string out;
  for (const char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

// Runs through every case folder that expects a coef.mem and parses each image in both line-end
// forms. Stage numbers count from 1. A stage's address is the total word count of the stages
// before it: stages of 3 and 5 words sit at 0 and 3, and image.words is 8. Words are printed back
// with the stage's digit count, so leading zeros must match too.
TEST(ImageRead, GivesBackEveryStageThatTheCasesWrote) {
  int images = 0;
  for (const auto& entry : fs::directory_iterator(TAPMEM_CASES)) {
    const fs::path mem = entry.path() / "expect" / "files" / "coef.mem";
    if (!fs::exists(mem)) continue;
    ++images;
    const std::string text = read_file(mem);
    const std::vector<shown_stage> shown = shown_stages(text);
    for (const std::string& variant : {text, with_crlf(text)}) {
      SCOPED_TRACE(mem.string() + (variant == text ? " (LF)" : " (CR LF)"));
      const tIMAGE image = image_parse(variant, "coef.mem");
      ASSERT_EQ(image.stages.size(), shown.size());
      std::uint64_t address = 0;
      for (std::size_t i = 0; i < shown.size(); ++i) {
        const tIMAGE_STAGE& got = image.stages[i];
        EXPECT_EQ(got.number, static_cast<std::int32_t>(i + 1));
        EXPECT_EQ(stage_structure_name(got.type), shown[i].structure);
        EXPECT_EQ(std::to_string(got.fir_order), shown[i].fir_order);
        EXPECT_EQ(std::to_string(got.coef_num), shown[i].coef_num);
        EXPECT_EQ(std::to_string(got.sector_num), shown[i].sector_num);
        EXPECT_EQ(got.gain, shown[i].gain);
        EXPECT_EQ(got.address, address);
        ASSERT_EQ(got.words.size(), shown[i].words.size());
        for (std::size_t w = 0; w < got.words.size(); ++w) {
          EXPECT_EQ(hex_word(got.words[w], got.digits), shown[i].words[w]) << "word " << w;
        }
        address += got.words.size();
      }
      EXPECT_EQ(image.words, address);
    }
  }
  // The lower bound keeps an empty or moved cases folder from passing with nothing checked.
  EXPECT_GE(images, 10) << "the case folders hold fewer images than expected";
}

// Images the reader refuses: the tool's error for each, exit 1, coef.mem unchanged, nothing new.
// What --list shows of a stage 1 of kHeader with four words before a fault after it.
constexpr const char* kListedFirst =
    "stage  line  address   words  digits  structure      FIR order  Coef num  Sector num  gain\n"
    "    1     1        0       4       3  Half Band              6         4           8  0.5\n"
    "       stage 1: its header says Sector data num: 8, but it holds 4 words\n";

// Each image is written alone and run with --list. The tool must exit 1, print only the stages
// before the fault, write exactly one error line, leave coef.mem byte for byte as written, and add
// no other file.
TEST(ImageRead, MalformedImagesAreRefusedAndLeftAsTheyWere) {
  constexpr const char* kHeader =
      "\t// Stage Half Band;  FIR order: 6;  Coef num: 4;  Sector data num: 8;  Gain: 0.5\n";
  struct row {
    std::string image;
    const char* error;
    const char* listed = "";  // what --list shows: the stages before the fault
  };
  // Stage 1's header claims 8 sector words, while the rows give it 4. That much only earns a note
  // in the listing: a stage is an error only below its Coef num.
  const std::string h = kHeader;
  // With Coef num 2, a single word after this header makes the stage cut short.
  const std::string cut = "// Stage Linear Phase;  FIR order: 2;  Coef num: 2;  Sector data num: 4;  Gain: 1";
  // A quoted line longer than 80 characters is cut at 80 and followed by "...". The 4096 header is
  // exactly 80 characters up to "Gain: ", so its final "1" drops. Line numbers count comments and
  // blanks: "// notes" is 1, the blank is 2, the header is 3, and "001 0g2" is 4. A stage's digit
  // count comes from its first word, so "001" sets 3 and "0004" is refused. The header limits are
  // FIR order 4095, Coef num 4096 and Sector data num 16777216. A cut-short stage is reported at
  // its header's line.
  const row rows[] = {
      {"001 002\n" + h, "coef.mem: line 1: a word before the first stage header: \"001 002\""},
      {"// notes\n\n" + h + "001 0g2\n",
       "coef.mem: line 4: \"0g2\" is not a hexadecimal word: \"001 0g2\""},
      {h + "001 002\n003 0004\n",
       "coef.mem: line 3: \"0004\" has 4 digits where the words of stage 1 have 3: \"003 0004\""},
      {h + "00000000000000001\n",
       "coef.mem: line 2: \"00000000000000001\" has more than 16 digits (64 bits): "
       "\"00000000000000001\""},
      {h + "001 002 003 004\n\t// Stage Half Band;  FIR order: x;  Coef num: 4;  Sector data num: 8;  Gain: 1\n",
       "coef.mem: line 3: the header of stage 2 does not read: \"FIR order: x\" is not a count: "
       "\"// Stage Half Band;  FIR order: x;  Coef num: 4;  Sector data num: 8;  Gain: 1\"",
       kListedFirst},
      // Counts that no run of the tool writes.
      {"// Stage Half Band;  FIR order: 4096;  Coef num: 4;  Sector data num: 8;  Gain: 1\n",
       "coef.mem: line 1: the header of stage 1 does not read: \"FIR order: 4096\" is above 4095, "
       "which the tool never writes: \"// Stage Half Band;  FIR order: 4096;  Coef num: 4;  Sector "
       "data num: 8;  Gain: \"..."},
      {"// Stage Half Band;  FIR order: 6;  Coef num: 4294967296;  Sector data num: 8;  Gain: 1\n",
       "coef.mem: line 1: the header of stage 1 does not read: \"Coef num: 4294967296\" is above "
       "4096, which the tool never writes: \"// Stage Half Band;  FIR order: 6;  Coef num: "
       "4294967296;  Sector data num: 8;  \"..."},
      {"// Stage Half Band;  FIR order: 6;  Coef num: 4;  Sector data num: 16777217;  Gain: 1\n",
       "coef.mem: line 1: the header of stage 1 does not read: \"Sector data num: 16777217\" is "
       "above 16777216, which the tool never writes: \"// Stage Half Band;  FIR order: 6;  Coef "
       "num: 4;  Sector data num: 16777217;  Ga\"..."},
      // A stage cut short, at the end of the file and before the next stage.
      {h + "001 002 003 004\n\n\t" + cut + "\n\t001\n",
       "coef.mem: line 4: stage 2 holds 1 word, fewer than its Coef num 2: it was cut short: "
       "\"// Stage Linear Phase;  FIR order: 2;  Coef num: 2;  Sector data num: 4;  Gain: \"...",
       kListedFirst},
      {"\t" + cut + "\n\t001\n" + h + "001 002 003 004\n",
       "coef.mem: line 1: stage 1 holds 1 word, fewer than its Coef num 2: it was cut short: "
       "\"// Stage Linear Phase;  FIR order: 2;  Coef num: 2;  Sector data num: 4;  Gain: \"..."},
      // Bytes that are no text.
      {h + "001 002 003 004\n" + std::string("00\0", 3) + "1\n",
       "coef.mem: line 3: the line holds a NUL byte, which no text file does: \"00\\x001\"",
       ""},
      {h + "001 002 003 004\n" + std::string((1 << 20) + 1, '0') + "\n",
       nullptr, ""},
      {"\t// Stage Band Pass;  FIR order: 6;  Coef num: 4;  Sector data num: 8;  Gain: 1\n",
       "coef.mem: line 1: the header of stage 1 does not read: the structure \"Band Pass\" is none "
       "the tool writes: \"// Stage Band Pass;  FIR order: 6;  Coef num: 4;  Sector data num: "
       "8;  Gain: 1\""},
      {"// Stage Half Band;  FIR order: 6;  Sector data num: 8;  Gain: 1\n",
       "coef.mem: line 1: the header of stage 1 does not read: \"Coef num:\" is missing: \"// "
       "Stage Half Band;  FIR order: 6;  Sector data num: 8;  Gain: 1\""},
      {"// Stage Half Band;  FIR order: 6;  Coef num: 4;  Sector data num: 8;  Gain: \x1d\n",
       "coef.mem: line 1: the header of stage 1 does not read: \"Gain: \\x1d\" is not a number: "
       "\"// Stage Half Band;  FIR order: 6;  Coef num: 4;  Sector data num: 8;  Gain: \\x1d\""},
      {"// Stage Half Band;  FIR order: 6;  Coef num: 4;  Sector data num: 8;  Gain: inf\n",
       "coef.mem: line 1: the header of stage 1 does not read: \"Gain: inf\" is not a number: "
       "\"// Stage Half Band;  FIR order: 6;  Coef num: 4;  Sector data num: 8;  Gain: inf\""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.image);
    scratch_dir scratch;
    write_file(scratch.work / "coef.mem", r.image);
    run_options options;
    options.args = {"--list"};
    const run_result got = run_tool(scratch.work, options);
    EXPECT_EQ(got.status, 1);
    EXPECT_EQ(got.out, platform_lines(r.listed));
    const std::string error = r.error != nullptr ? r.error
                                                 : "coef.mem: line 3: the line is longer than 1 MiB, "
                                                   "which the tool never writes: \"" +
                                                       std::string(80, '0') + "\"...";
    EXPECT_EQ(got.err, platform_lines("error: " + error + "\n"));
    EXPECT_EQ(read_file(scratch.work / "coef.mem"), r.image);
    // A single file means no rollback record or temporary file was left beside coef.mem.
    EXPECT_EQ(dir_files(scratch.work).size(), 1u);
  }
}

// The limit of 16777216 words is exactly 2^24.
TEST(ImageRead, AnImageBeyondTheDeepestMemoryIsRefused) {
  if (kOnWindows) GTEST_SKIP() << "writing 32 MB under Wine takes too long";
  // 2^24 one-digit words fill the deepest memory; the word after them passes it.
  constexpr int kLines = 1 << 20;  // of 16 words each
  std::string image = "// Stage Minimum Phase;  FIR order: 0;  Coef num: 1;  Sector data num: "
                      "16777216;  Gain: 1\n";
  image.reserve(image.size() + kLines * 32 + 8);
  for (int i = 0; i < kLines; ++i) image += "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
  for (const bool over : {false, true}) {
    scratch_dir scratch;
    write_file(scratch.work / "coef.mem", over ? image + "1\n" : image);
    run_options options;
    options.args = {"--list"};
    const run_result got = run_tool(scratch.work, options);
    // The image that exactly fills the limit is accepted and listed as one stage.
    if (!over) {
      EXPECT_EQ(got.status, 0) << got.err;
      EXPECT_NE(got.out.find("1 stage, 16777216 words in coef.mem"), std::string::npos) << got.out;
      continue;
    }
    EXPECT_EQ(got.status, 1);
    EXPECT_EQ(got.out, "");
    EXPECT_EQ(got.err, "error: coef.mem: line 1048578: the image passes 16777216 words, the "
                       "deepest memory the tool describes: \"1\"\n");
  }
}

TEST(ImageRead, BlankLinesCommentsAndAByteOrderMarkArePassedOver) {
  // A byte order mark, a comment and a blank line come before the header, and its CR LF ending is
  // dropped. Tabs and spaces separate the words, and hex digits may be either case. A comment line
  // between the words does not end the stage.
  const tIMAGE image = image_parse(
      "\xEF\xBB\xBF// made by hand\n\n"
      "// Stage Minimum Phase;  FIR order: 2;  Coef num: 3;  Sector data num: 4;  Gain: 2\r\n"
      "  0A\tff \r\n// a note between the words\n\n00 7f\n",
      "coef.mem");
  ASSERT_EQ(image.stages.size(), 1u);
  EXPECT_EQ(image.stages[0].type, FILTER_MINIMUM_PHASE);
  EXPECT_EQ(image.stages[0].header_line, 3);
  EXPECT_EQ(image.stages[0].words, (std::vector<std::uint64_t>{0x0a, 0xff, 0x00, 0x7f}));
  // "0A" sets two digits for the stage, and the words after it keep that width.
  EXPECT_EQ(image.stages[0].digits, 2);
}

}  // namespace
