// Windows as its users have it: files and folders of any name (drag-and-drop passes full
// paths), paths longer than 260 characters, coef.mem held open by another program, and the
// Windows forms of the options. Run under Wine.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "fault_inputs.h"
#include "run_tool.h"

namespace {

using namespace tapmem_test;
using namespace std::chrono_literals;

// The path of the UTF-8 name `name`.
fs::path utf8(const std::string& name) {
  // Building the path from a u8string makes std::filesystem read the bytes as UTF-8 rather than in
  // the narrow code page.
  return fs::path(std::u8string(name.begin(), name.end()));
}

// `path` as UTF-8, as the tool takes it on its command line.
std::string utf8_of(const fs::path& path) {
  // The reverse of utf8(): the path's UTF-8 bytes copied into a plain string.
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// coef.mem of a plain run of `coef` with kParams, for comparison.
std::string plain_image() {
  // The reference image: one conversion of kCoef with kParams in a fresh folder, which the tests
  // below compare coef.mem against.
  scratch_dir scratch;
  write_file(scratch.work / "df_param.txt", kParams);
  write_file(scratch.work / "coef.txt", kCoef);
  run_tool(scratch.work);
  return read_file(scratch.work / "coef.mem");
}

TEST(Windows, NamesInAnyScriptConvertChainExportPlotAndMap) {
  const std::string image = plain_image();
  for (const std::string& folder : {std::string("Фильтры"), std::string("Łódź Sätze"),
                                    std::string("フィルタ")}) {
    SCOPED_TRACE(folder);
    scratch_dir scratch;
    // The working folder itself carries the non-ASCII name, and a subfolder of the same name holds
    // the coefficient files. Relative arguments such as "Фильтры/фильтр 1.txt" are then resolved
    // from a non-ASCII working directory.
    const fs::path work = scratch.work / utf8(folder);  // the working folder itself
    fs::create_directories(work / utf8(folder));
    write_file(work / "df_param.txt", kParams);
    const std::string first = folder + "/фильтр 1.txt", second = folder + "/フィルタ2.txt";
    write_file(work / utf8(first), kCoef);
    write_file(work / utf8(second), kCoef);
    run_options options;
    options.args = {first, second};
    run_result got = run_tool(work, options);
    ASSERT_EQ(got.status, 0) << got.err;
    // Converting two files in one run appends two copies of the image.
    EXPECT_EQ(read_file(work / "coef.mem"), image + image);

    options.args = {"--remove-last", "2"};
    ASSERT_EQ(run_tool(work, options).status, 0);
    // After both entries are removed, the first file is given again as a full UTF-8 path, as
    // drag-and-drop passes it, and together with a plot it must leave exactly one image.
    options.args = {utf8_of(work / utf8(first)), "--plot", folder + "/ответ Łódź.svg"};
    got = run_tool(work, options);
    ASSERT_EQ(got.status, 0) << got.err;
    EXPECT_EQ(read_file(work / "coef.mem"), image);
    EXPECT_NE(read_file(work / utf8(folder + "/ответ Łódź.svg")).find("<svg"), std::string::npos);

    options.args = {"--export", folder + "/ПЗУ ż.mif", "--map", folder + "/rom_マップ.h"};
    got = run_tool(work, options);
    ASSERT_EQ(got.status, 0) << got.err;
    // Standard output names the export path in the same UTF-8 text the test gave it.
    EXPECT_NE(got.out.find(folder + "/ПЗУ ż.mif"), std::string::npos) << got.out;
    const std::string mif = read_file(work / utf8(folder + "/ПЗУ ż.mif"));
    EXPECT_NE(mif.find("-- ПЗУ ż.mif: coef.mem for a memory"), std::string::npos) << mif;
    // The names inside the map come from the stem's ASCII letters and digits.
    const std::string map = read_file(work / utf8(folder + "/rom_マップ.h"));
    // Only the start of the DEPTH line is matched; its value is not checked.
    EXPECT_NE(map.find("#define ROM" + std::string(11, '_') + "DEPTH "), std::string::npos) << map;
    // Every name under the folder, nested ones included, is checked, so no file containing
    // ".tapmem-" in its name remains after the runs.
    for (const auto& entry : fs::recursive_directory_iterator(work)) {
      EXPECT_EQ(utf8_of(entry.path().filename()).find(".tapmem-"), std::string::npos);
    }
  }
}

TEST(Windows, PathsLongerThan260Characters) {
  scratch_dir scratch;
  write_file(scratch.work / "df_param.txt", kParams);
  fs::path deep = scratch.work;
  // Six segments of 50 letters, a to f, add 300 characters on top of the scratch path, so the
  // file's full path is well past 260 characters.
  for (int i = 0; i < 6; ++i) deep /= std::string(50, static_cast<char>('a' + i));
  fs::create_directories(deep);
  const fs::path coef = deep / "a coefficient file with a long name.txt";
  write_file(coef, kCoef);
  // Measured in wide characters, the form Windows paths take.
  ASSERT_GT(coef.wstring().size(), 300u);
  run_options options;
  options.args = {utf8_of(coef)};
  run_result got = run_tool(scratch.work, options);
  ASSERT_EQ(got.status, 0) << got.err;
  EXPECT_EQ(read_file(scratch.work / "coef.mem"), plain_image());
  options.args = {"--export", utf8_of(deep / "the exported memory.mif")};
  got = run_tool(scratch.work, options);
  ASSERT_EQ(got.status, 0) << got.err;
  EXPECT_NE(read_file(deep / "the exported memory.mif").find("CONTENT BEGIN"), std::string::npos);
}

// Another program that holds coef.mem open while the test runs the tool.
struct holder {
  // Starts the holder program on coef.mem with the given share mode. It then polls its output file
  // for "held" every 10 ms, up to 5 s, so the tool runs only after the file is held. If "held"
  // never appears, the constructor returns anyway.
  holder(const scratch_dir& scratch, const char* share) {
    run_options options;
    options.args = {utf8_of(scratch.work / "coef.mem"), share};
    options.hold_input = true;
    options.out_file = scratch.base / "holder.out";
    process = start_program(TAPMEM_HOLDER, scratch.work, options);
    for (int i = 0; i < 500 && read_file(options.out_file).find("held") == std::string::npos; ++i) {
      std::this_thread::sleep_for(10ms);
    }
  }
  ~holder() { finish(process); }
  holder(const holder&) = delete;
  holder& operator=(const holder&) = delete;
  child process;
};

// With "share", appending, removing the last entry and starting anew must all succeed while the
// file is held open.
TEST(Windows, AnotherProgramThatSharesCoefMemLetsTheRunAppend) {
  scratch_dir scratch;
  write_file(scratch.work / "df_param.txt", kParams);
  write_file(scratch.work / "coef.txt", kCoef);
  write_file(scratch.work / "coef.mem", kStage);
  {
    // The braces end the holder's life before the final read, so coef.mem is released before it is
    // compared.
    const holder held(scratch, "share");  // as fopen() and most editors hold a file
    const run_result got = run_tool(scratch.work);
    EXPECT_EQ(got.status, 0) << got.err;
    run_options options;
    options.args = {"--remove-last"};
    EXPECT_EQ(run_tool(scratch.work, options).status, 0);
    options.args = {"--new"};
    EXPECT_EQ(run_tool(scratch.work, options).status, 0);
  }
  EXPECT_EQ(read_file(scratch.work / "coef.mem"), plain_image());
}

TEST(Windows, AProgramThatHoldsCoefMemAloneIsNamed) {
  scratch_dir scratch;
  write_file(scratch.work / "df_param.txt", kParams);
  write_file(scratch.work / "coef.txt", kCoef);
  write_file(scratch.work / "coef.mem", kStage);
  {
    const holder held(scratch, "alone");
    const run_result got = run_tool(scratch.work);
    EXPECT_EQ(got.status, 1);
    // Windows: "...being used by another process"; Wine: "Sharing violation".
    EXPECT_NE(got.err.find("error: coef.mem: cannot be opened for reading and writing: Sharing "
                           "violation"),
              std::string::npos)
        << got.err;
  }
  // The failed run leaves coef.mem with exactly its staged bytes.
  EXPECT_EQ(read_file(scratch.work / "coef.mem"), kStage);
}

TEST(Windows, ReadOnlyCoefMemIsNamedSo) {
  scratch_dir scratch;
  write_file(scratch.work / "df_param.txt", kParams);
  write_file(scratch.work / "coef.txt", kCoef);
  write_file(scratch.work / "coef.mem", kStage);
  fs::permissions(scratch.work / "coef.mem", fs::perms::owner_read | fs::perms::group_read |
                                                 fs::perms::others_read);
  const run_result got = run_tool(scratch.work);
  // Owner permissions are restored right after the run and before any expectation, so removing the
  // scratch folder is not hindered by the read-only file.
  fs::permissions(scratch.work / "coef.mem", fs::perms::owner_all);
  // Wine keeps the attribute in the Unix permissions, which do not stop root.
  if (got.status == 0) GTEST_SKIP() << "the read-only attribute stops no one here";
  EXPECT_EQ(got.status, 1);
  EXPECT_NE(got.err.find("error: coef.mem: cannot be opened for reading and writing: Access "
                         "denied (it is read-only)"),
            std::string::npos)
      << got.err;
}

TEST(Windows, TheWindowsFormsOfHelpAndVersion) {
  struct form {
    const char* option;
    const char* answer;  // how standard output begins
  };
  // The slash and dash forms and both letter cases are expected to act as the usual help and
  // version options.
  for (const form& f : {form{"/help", "Usage: tapmem"}, form{"/h", "Usage: tapmem"},
                        form{"/HELP", "Usage: tapmem"}, form{"/H", "Usage: tapmem"},
                        form{"-?", "Usage: tapmem"}, form{"/?", "Usage: tapmem"},
                        form{"/version", "tapmem "}, form{"/VERSION", "tapmem "}}) {
    scratch_dir scratch;
    run_options options;
    options.args = {f.option};
    const run_result got = run_tool(scratch.work, options);
    EXPECT_EQ(got.status, 0) << f.option;
    // rfind with position 0 matches only at the very start of standard output.
    EXPECT_EQ(got.out.rfind(f.answer, 0), 0u) << f.option;
    // Asking for help or the version must write no file into the working folder.
    EXPECT_TRUE(dir_files(scratch.work).empty()) << f.option;
  }
}

}  // namespace
