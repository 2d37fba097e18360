// The maps and exports of coef.mem as their real consumers read them: the C header compiled and
// assembled, the Verilog header included in a module that loads coef.mem with $readmemh, the
// VHDL package analysed and run by GHDL, the JSON parsed by Python; each prints NAME=value
// lines that must be what the reader of coef.mem finds. The exported .mem loaded by
// $readmemh, the MIF read by srec_cat.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "image/image_read.h"
#include "run_tool.h"

namespace {

using namespace tapmem_test;

// The three-stage image of the map examples, with its df_param.txt (12-bit words).
const fs::path kExample = fs::path(TAPMEM_CASES) / "image_map_h" / "in";

// True when every program of `programs` is on the PATH.
bool have(const std::string& programs) {
  std::string cmd = "true";
  for (std::istringstream in(programs); in;) {
    std::string p;
    if (in >> p) cmd += " && command -v " + p + " >/dev/null 2>&1";
  }
  return std::system(cmd.c_str()) == 0;
}

// Runs `cmd` in `dir`; its standard output, or a failure with its messages.
std::string run_in(const fs::path& dir, const std::string& cmd) {
  const std::string full = "cd '" + dir.string() + "' && (" + cmd + ") > out.txt 2> err.txt";
  EXPECT_EQ(std::system(full.c_str()), 0) << cmd << "\n" << read_file(dir / "err.txt");
  return read_file(dir / "out.txt");
}

// A scratch folder holding the example image and the map `file` that the tool wrote of it.
struct mapped {
  explicit mapped(const std::string& file) {
    for (const char* name : {"coef.mem", "df_param.txt"}) {
      fs::copy_file(kExample / name, scratch.work / name);
    }
    run_options options;
    options.args = {"--map", file};
    const run_result r = run_tool(scratch.work, options);
    EXPECT_EQ(r.status, 0) << r.err;
    image = image_parse(read_file(scratch.work / "coef.mem"), "coef.mem");
  }
  scratch_dir scratch;
  tIMAGE image;
};

// The names and values that every consumer prints, as the reader finds them (12-bit words).
std::vector<std::string> expected_values(const tIMAGE& image) {
  std::vector<std::string> lines = {
      "STAGE_COUNT=" + std::to_string(image.stages.size()), "WORDS=" + std::to_string(image.words),
      "DEPTH=" + std::to_string(image.words), "WIDTH=12", "ADDR_WIDTH=5"};
  for (const tIMAGE_STAGE& s : image.stages) {
    const std::string k = "STAGE" + std::to_string(s.number) + "_";
    lines.push_back(k + "BASE=" + std::to_string(s.address));
    lines.push_back(k + "WORDS=" + std::to_string(s.words.size()));
    lines.push_back(k + "TYPE=" + std::to_string(image_type_code(s.type)));
    lines.push_back(k + "TAPS=" + std::to_string(s.fir_order + 1));
    lines.push_back(k + "COEF_NUM=" + std::to_string(s.coef_num));
  }
  return lines;
}

// The names of expected_values, without their values.
std::vector<std::string> value_names(const tIMAGE& image) {
  std::vector<std::string> names;
  for (const std::string& line : expected_values(image)) names.push_back(line.substr(0, line.find('=')));
  return names;
}

TEST(MapConsumers, TheCHeaderCompilesAsCAndCppAndAssembles) {
  if (!have("cc c++")) GTEST_SKIP() << "no C or C++ compiler (Debian packages gcc, g++)";
  mapped m("rom_map.h");
  std::string c = "#include <stdio.h>\n#include \"rom_map.h\"\nint main(void) {\n";
  for (const std::string& name : value_names(m.image)) {
    c += "  printf(\"" + name + "=%ld\\n\", (long)ROM_MAP_" + name + ");\n";
  }
  c += "  printf(\"%s %s\\n\", ROM_MAP_STAGE1_TYPE_NAME, ROM_MAP_STAGE3_TYPE_NAME);\n";
  c += "  return ROM_MAP_STAGE1_GAIN == 1.0 ? 0 : 1;\n}\n";
  write_file(m.scratch.work / "main.c", c);
  // The assembler takes the header through its preprocessor: no suffix, cast or C-only text.
  write_file(m.scratch.work / "table.S",
             "#include \"rom_map.h\"\n  .data\nbases:\n  .long ROM_MAP_STAGE1_BASE, "
             "ROM_MAP_STAGE2_BASE, ROM_MAP_STAGE3_BASE\n  .long ROM_MAP_DEPTH, ROM_MAP_ADDR_WIDTH\n");
  const std::string out =
      run_in(m.scratch.work, "cc -std=c99 -Wall -Werror -pedantic -o main main.c && "
                             "c++ -std=c++17 -Wall -Werror -pedantic -x c++ -c main.c -o cpp.o && "
                             "cc -c table.S -o table.o && ./main");
  std::string want;
  for (const std::string& line : expected_values(m.image)) want += line + "\n";
  EXPECT_EQ(out, want + "Half Band Linear Phase\n");
}

TEST(MapConsumers, TheVerilogHeaderGivesWhereReadmemhPutsEachStage) {
  if (!have("iverilog vvp")) GTEST_SKIP() << "iverilog is not installed (Debian package iverilog)";
  // A Verilog header, and the same as a SystemVerilog one (.svh) for a SystemVerilog bench.
  for (const char* file : {"rom_map.vh", "rom_map.svh"}) {
  SCOPED_TRACE(file);
  mapped m(file);
  std::string v = "module tb;\n`include \"" + std::string(file) + "\"\n"
                  "  reg [ROM_MAP_WIDTH-1:0] rom [0:ROM_MAP_DEPTH-1];\n"
                  "  initial begin\n    $readmemh(\"coef.mem\", rom);\n";
  for (const std::string& name : value_names(m.image)) {
    v += "    $display(\"" + name + "=%0d\", ROM_MAP_" + name + ");\n";
  }
  for (const tIMAGE_STAGE& s : m.image.stages) {
    const std::string k = "ROM_MAP_STAGE" + std::to_string(s.number);
    v += "    $display(\"first %h last %h\", rom[" + k + "_BASE], rom[" + k + "_BASE + " + k +
         "_WORDS - 1]);\n";
  }
  v += "    $display(\"%s %s\", ROM_MAP_STAGE1_TYPE_NAME, ROM_MAP_STAGE3_TYPE_NAME);\n";
  v += "    $finish;\n  end\nendmodule\n";
  write_file(m.scratch.work / "tb.v", v);
  const std::string standard = std::string(file).ends_with(".svh") ? "-g2012" : "-g2001";
  const std::string out =
      run_in(m.scratch.work, "iverilog " + standard + " -o tb.vvp tb.v && vvp -n tb.vvp");
  std::string want;
  for (const std::string& line : expected_values(m.image)) want += line + "\n";
  for (const tIMAGE_STAGE& s : m.image.stages) {
    want += "first " + hex_word(s.words.front(), 3) + " last " + hex_word(s.words.back(), 3) + "\n";
  }
  EXPECT_EQ(out.substr(0, out.rfind('\n', out.size() - 2) + 1), want);
  EXPECT_NE(out.find("Half Band Linear Phase"), std::string::npos) << out;
  }
}

TEST(MapConsumers, TheVhdlPackageIsAnalysedAndItsConstantsRead) {
  if (!have("ghdl")) GTEST_SKIP() << "ghdl is not installed (Debian package ghdl)";
  mapped m("rom_map.vhd");
  std::string v = "use work.rom_map.all;\nentity tb is\nend entity tb;\n"
                  "architecture sim of tb is\nbegin\n  process\n  begin\n";
  for (const std::string& name : value_names(m.image)) {
    v += "    report \"" + name + "=\" & integer'image(ROM_MAP_" + name + ");\n";
  }
  v += "    for i in ROM_MAP_BASES'range loop\n"
       "      report \"stage \" & integer'image(i) & \" at \" & integer'image(ROM_MAP_BASES(i)) &"
       " \" words \" & integer'image(ROM_MAP_STAGE_WORDS(i));\n    end loop;\n"
       "    report ROM_MAP_STAGE1_TYPE_NAME & \" \" & real'image(ROM_MAP_STAGE1_GAIN);\n"
       "    wait;\n  end process;\nend architecture sim;\n";
  write_file(m.scratch.work / "tb.vhd", v);
  // GHDL reports on standard error: "tb.vhd:9:5:@0ms:(report note): TEXT".
  const std::string out =
      run_in(m.scratch.work, "ghdl -a --std=93 rom_map.vhd tb.vhd && ghdl -e --std=93 tb && "
                             "ghdl -r --std=93 tb 2>&1 | sed -n 's/.*(report note): //p'");
  std::string want;
  for (const std::string& line : expected_values(m.image)) want += line + "\n";
  for (const tIMAGE_STAGE& s : m.image.stages) {
    want += "stage " + std::to_string(s.number) + " at " + std::to_string(s.address) +
            " words " + std::to_string(s.words.size()) + "\n";
  }
  EXPECT_EQ(out.substr(0, want.size()), want);
  EXPECT_NE(out.find("Half Band 1.0"), std::string::npos) << out;
}

TEST(MapConsumers, TheJsonIsParsed) {
  if (!have("python3")) GTEST_SKIP() << "python3 is not installed";
  mapped m("rom_map.json");
  const std::string out = run_in(
      m.scratch.work,
      "python3 -c 'import json; d = json.load(open(\"rom_map.json\"))\n"
      "for k in (\"stage_count\", \"words\", \"depth\", \"width\", \"addr_width\"): "
      "print(k.upper() + \"=\" + str(d[k]))\n"
      "for i, s in enumerate(d[\"stages\"], 1):\n"
      "  for k in (\"base\", \"words\", \"type\", \"taps\", \"coef_num\"): "
      "print(\"STAGE%d_%s=%s\" % (i, k.upper(), s[k]))\n"
      "print(d[\"source\"], d[\"prefix\"], d[\"stages\"][0][\"type_name\"], d[\"stages\"][0][\"gain\"])'");
  std::string want;
  for (const std::string& line : expected_values(m.image)) want += line + "\n";
  EXPECT_EQ(out, want + "coef.mem rom_map Half Band 1\n");
}

TEST(ExportConsumers, TheMemFileLoadsWordForWordInReadmemh) {
  if (!have("iverilog vvp")) GTEST_SKIP() << "iverilog is not installed (Debian package iverilog)";
  scratch_dir scratch;
  fs::copy_file(kExample / "coef.mem", scratch.work / "coef.mem");
  run_options options;
  options.args = {"--export", "rom.mem", "--width", "14", "--depth", "40"};
  ASSERT_EQ(run_tool(scratch.work, options).status, 0);
  write_file(scratch.work / "tb.v",
             "module tb;\n  reg [13:0] rom [0:39];\n  integer i;\n  initial begin\n"
             "    $readmemh(\"rom.mem\", rom);\n"
             "    for (i = 0; i < 40; i = i + 1) $display(\"%h\", rom[i]);\n"
             "    $finish;\n  end\nendmodule\n");
  const std::string out = run_in(scratch.work, "iverilog -o tb.vvp tb.v && vvp -n tb.vvp");
  const tIMAGE image = image_parse(read_file(scratch.work / "coef.mem"), "coef.mem");
  std::string want;
  for (const tIMAGE_STAGE& s : image.stages) {
    for (const std::uint64_t w : s.words) want += hex_word(w, 4) + "\n";
  }
  for (std::uint64_t i = image.words; i < 40; ++i) want += "0000\n";
  EXPECT_EQ(out.substr(0, want.size()), want);
}

// srec_cat 1.64 reads a MIF of widths that are a multiple of 8; it lays word a at byte a x the
// word's bytes, least significant byte first (its address ranges count bytes, so the
// comparison is made without a zero fill). It reads a 64-bit word from 2^63 on as 2^63 - 1, so
// 64-bit words are left to the strict reading of the export test.
TEST(ExportConsumers, TheMifIsReadBySrecCat) {
  if (!have("srec_cat")) GTEST_SKIP() << "srec_cat is not installed (Debian package srecord)";
  for (const int width : {8, 16, 24, 32}) {
    SCOPED_TRACE(std::to_string(width) + " bits");
    const std::vector<std::int64_t> taps = {3, -1, -2, 0x12, 5};
    scratch_dir scratch;
    write_file(scratch.work / "df_param.txt", param_text(width, width, 0, 1, "1"));
    write_file(scratch.work / "coef.txt", coef_text(taps, width));
    ASSERT_EQ(run_tool(scratch.work).status, 0);
    run_options options;
    options.args = {"--export", "rom.mif"};
    ASSERT_EQ(run_tool(scratch.work, options).status, 0);
    run_in(scratch.work, "srec_cat rom.mif -mif -o rom.bin -binary");
    std::string want;
    for (const std::int64_t t : taps) {
      for (int byte = 0; byte < width / 8; ++byte) {
        want += static_cast<char>((static_cast<std::uint64_t>(t) >> (8 * byte)) & 0xff);
      }
    }
    EXPECT_EQ(read_file(scratch.work / "rom.bin"), want);
  }
}

}  // namespace
