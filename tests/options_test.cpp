// The command line: --help (-h, /?) and --version answer and end without touching a file, an
// unknown option is refused the same way, and any other argument (Windows passes the path of a
// file dropped on the program) changes nothing.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "fault_inputs.h"
#include "platform/platform.h"
#include "run_tool.h"

namespace {

using namespace tapmem_test;

// A working directory holding a filter, as a user's project folder does.
void fill(const scratch_dir& scratch) {
  // Three files stand in for a user's project folder: a parameter file, a coefficient file, and a
  // coef.mem image that --list, --map and --export read. Each test snapshots the folder with
  // dir_files after this, so any file the tool creates, changes or removes shows up as a
  // difference.
  write_file(scratch.work / "df_param.txt", kParams);
  write_file(scratch.work / "coef.txt", kCoef);
  write_file(scratch.work / "coef.mem", kStage);
}

// Only `args` is set; every other run_options field keeps its default, so the tool runs in
// `scratch.work` with nothing else changed.
run_result run_with(const scratch_dir& scratch, std::vector<std::string> args) {
  run_options options;
  options.args = std::move(args);
  return run_tool(scratch.work, options);
}

// Runs once in an empty folder and once in a filled one. Together the two runs show that help and
// version need no input file and leave existing files exactly as they were.
TEST(Options, VersionAndHelpAnswerAndTouchNoFile) {
  for (const bool filled : {false, true}) {
    scratch_dir version_dir, help_dir;
    if (filled) {
      fill(version_dir);
      fill(help_dir);
    }
    // One snapshot serves both folders because fill writes the same names and contents into each.
    // The help checks below compare help_dir against this same `before`.
    const auto before = dir_files(version_dir.work);

    const run_result version = run_with(version_dir, {"--version"});
    EXPECT_EQ(version.status, 0);
    // The whole of standard output must be this one line. The name and version come from the
    // build's TAPMEM_VERSION string.
    EXPECT_EQ(version.out, platform_lines("tapmem " TAPMEM_VERSION "\n"));
    EXPECT_EQ(version.err, "");
    EXPECT_EQ(dir_files(version_dir.work), before);

    for (const char* option : {"--help", "-h", "/?"}) {
      // The help option comes after a path that does not exist. Status 0 and an empty standard
      // error show that help is answered without the file ever being opened.
      const run_result help = run_with(help_dir, {"C:\\dropped.txt", option});
      EXPECT_EQ(help.status, 0) << option;
      EXPECT_EQ(help.err, "") << option;
      // rfind(text, 0) == 0 means standard output starts with the usage line rather than merely
      // containing it somewhere.
      EXPECT_EQ(help.out.rfind(platform_lines("Usage: tapmem [--strict] [--new] [--plot FILE.svg | "
                                              "--plot FILE.csv] [--] [FILE...]\n"),
                               0),
                0u)
          << option;
      // The help text must name each header key of the parameter file, plus the documentation
      // pointers.
      for (const char* key :
           {"Input Len (bits):", "Output Len (bits):", "HB central tap shift (bits):",
            "Align (output words):", "Gain:", "Numerator:", "README.md", "Exit status",
            "man tapmem", "format.md"}) {
        EXPECT_NE(help.out.find(key), std::string::npos) << key;
      }
      // `before` is the snapshot taken from version_dir; it holds here because both folders were
      // filled alike.
      EXPECT_EQ(dir_files(help_dir.work), before) << option;
    }
  }
}

TEST(Options, UnknownOptionIsRefusedAndTouchesNoFile) {
  // These cover a misspelled long option, an unknown short one, a lone dash and a long name
  // written with a single dash. All four must be refused rather than read as files.
  for (const char* option : {"--hepl", "-v", "-", "-help"}) {
    scratch_dir scratch;
    fill(scratch);
    const auto before = dir_files(scratch.work);
    // A file comes before the option and --help comes after it. The expected status 2 shows that a
    // later --help does not save a command line that holds an unknown option.
    const run_result r = run_with(scratch, {"coef.txt", option, "--help"});
    // Status 2 marks a usage error. In these tests, a run that fails on its input ends with status
    // 1 instead.
    EXPECT_EQ(r.status, 2) << option;
    EXPECT_EQ(r.out, "") << option;
    EXPECT_EQ(r.err, platform_lines(std::string("error: unknown option \"") + option +
                                    "\"; tapmem --help lists the options\n"))
        << option;
    EXPECT_EQ(dir_files(scratch.work), before) << option;
  }
}

TEST(Options, AFileNamedOrDroppedConvertsThatFile) {
  scratch_dir plain, named;
  fill(plain);
  fill(named);
  // After the rename the folder no longer holds the default coefficient file. The new name
  // contains a space, so the path must reach the tool as a single argument.
  fs::rename(named.work / "coef.txt", named.work / "dropped filter.txt");
  // The reference run is given no arguments, so it converts the default coef.txt in an identical
  // folder.
  const run_result want = run_tool(plain.work);
  // Windows passes a dropped file as its full path.
  const run_result got = run_with(named, {(named.work / "dropped filter.txt").string()});
  EXPECT_EQ(got.status, 0) << got.err;
  EXPECT_EQ(got.out, want.out);
  EXPECT_EQ(got.err, want.err);
  // Both folders started from the same coef.mem image. Equal files afterwards therefore mean the
  // dropped file was converted just as the default one would be.
  EXPECT_EQ(read_file(named.work / "coef.mem"), read_file(plain.work / "coef.mem"));
  // This catches a run that converted the named file but also created the default file name.
  EXPECT_FALSE(fs::exists(named.work / "coef.txt")) << "the default file was created";
}

// Command lines that the tool cannot follow: status 2, nothing read or written.
TEST(Options, OptionsThatCannotBeFollowedAreUsageErrors) {
  // `args` is the command line to run; `error` is the expected message between the "error: "
  // prefix and the common suffix.
  struct row {
    std::vector<std::string> args;
    const char* error;
  };
  const row rows[] = {
      {{"--map", "rom.txt"}, "--map \"rom.txt\": the file must end in .h, .vh, .svh, .vhd or .json"},
      {{"--map"}, "--map needs a file: --map rom_map.h"},
      {{"--map", "9rom.h"},
       "--map \"9rom.h\": its name makes the prefix of the names it holds, and \"9rom\" starts "
       "with a digit; choose another name"},
      {{"--map", "entity.vhd"},
       "--map \"entity.vhd\": its name makes the prefix of the names it holds, and \"entity\" is a "
       "reserved word of VHDL; choose another name"},
      {{"--map", "rom__map.vhd"},
       "--map \"rom__map.vhd\": its name makes the prefix of the names it holds, and \"rom__map\" "
       "holds \"__\", which VHDL refuses; choose another name"},
      {{"--map", "rom-.vhd"},
       "--map \"rom-.vhd\": its name makes the prefix of the names it holds, and \"rom_\" ends in "
       "\"_\", which VHDL refuses; choose another name"},
      {{"--map", "rom.h", "--width", "65"}, "--width needs a word width from 1 to 64 bits"},
      {{"--map", "rom.h", "--width", "0"}, "--width needs a word width from 1 to 64 bits"},
      {{"--map", "rom.h", "--depth", "x"}, "--depth needs a word count from 1 to 16777216"},
      {{"--map", "rom.h", "--depth", "16777217"}, "--depth needs a word count from 1 to 16777216"},
      {{"--map", "rom.h", "--depth"}, "--depth needs a word count from 1 to 16777216"},
      {{"--width", "12"}, "--width and --depth go with --map or --export"},
      {{"--export", "rom.hex"}, "--export \"rom.hex\": the file must end in .mif, .coe or .mem"},
      {{"--export"}, "--export needs a file: --export rom.mif"},
      {{"--export", "./Coef.mem"},
       "--export \"./Coef.mem\": the command reads that file; choose another name"},
      {{"--plot", "coef.txt.csv", "--", "coef.txt.csv"},
       "--plot \"coef.txt.csv\": the command reads that file; choose another name"},
      {{"a.txt", "b.txt", "--plot", "r.svg"},
       "--plot draws one stage: it takes one coefficient file at most"},
      {{"--remove-last", "--list"}, "--remove-last takes no other option and no file beside it"},
      {{"--remove-last", "a.txt"},
       "--remove-last \"a.txt\": it takes a count of stages from 1 (--remove-last 2), and no file"},
      {{"--remove-last", "0"},
       "--remove-last \"0\": it takes a count of stages from 1 (--remove-last 2), and no file"},
      {{"--remove-last=x"},
       "--remove-last \"x\": it takes a count of stages from 1 (--remove-last 2), and no file"},
      {{"--remove-last", "2", "a.txt"}, "--remove-last takes no other option and no file beside it"},
      // Every option but --map and --export once.
      {{"--strict", "--strict"}, "--strict is given twice"},
      {{"--new", "a.txt", "--new"}, "--new is given twice"},
      {{"--list", "--list"}, "--list is given twice"},
      {{"--remove-last", "--remove-last"}, "--remove-last is given twice"},
      {{"--plot", "a.svg", "--plot=b.csv"}, "--plot is given twice"},
      {{"--map", "a.h", "--width", "8", "--width=8"}, "--width is given twice"},
      {{"--map", "a.h", "--depth=8", "--depth", "9"}, "--depth is given twice"},
      // --name=VALUE, and a value where none is taken.
      {{"--map=rom.txt"}, "--map \"rom.txt\": the file must end in .h, .vh, .svh, .vhd or .json"},
      {{"--export=", "--list"}, "--export \"\": the file must end in .mif, .coe or .mem"},
      {{"--map=r.h", "--width=65"}, "--width needs a word width from 1 to 64 bits"},
      {{"--strict=yes"}, "--strict takes no value: \"--strict=yes\""},
      {{"--list=all"}, "--list takes no value: \"--list=all\""},
      // One file written twice, or a file the command reads, however it is named.
      {{"--map", "a.h", "--map", "./a.h"},
       "--map \"./a.h\": the command writes that file already (--map \"a.h\"); choose another name"},
      {{"--export", "x.mif", "--map=rom.h", "--export", "sub/../x.mif"},
       "--export \"sub/../x.mif\": the command writes that file already (--export \"x.mif\"); "
       "choose another name"},
      {{"--new", "--list"},
       "--list, --map and --export read coef.mem and convert nothing: they take no --plot, "
       "--strict, --new or coefficient file beside them"},
      {{"--list", "--strict"},
       "--list, --map and --export read coef.mem and convert nothing: they take no --plot, "
       "--strict, --new or coefficient file beside them"},
      {{"--list", "--plot", "r.svg"},
       "--list, --map and --export read coef.mem and convert nothing: they take no --plot, "
       "--strict, --new or coefficient file beside them"},
      {{"coef.txt", "--export", "rom.mem"},
       "--list, --map and --export read coef.mem and convert nothing: they take no --plot, "
       "--strict, --new or coefficient file beside them"},
  };
  // Every row runs in a fresh, filled folder, so one row's result cannot affect the next.
  for (const row& r : rows) {
    // The trace joins the first and last argument. {"--map", "rom.txt"} traces as "--map rom.txt",
    // and a one-argument row such as {"--map"} traces as "--map --map".
    SCOPED_TRACE(r.args.front() + " " + r.args.back());
    scratch_dir scratch;
    fill(scratch);
    const auto before = dir_files(scratch.work);
    const run_result got = run_with(scratch, r.args);
    EXPECT_EQ(got.status, 2);
    EXPECT_EQ(got.out, "");
    // Each message is wrapped the same way: "error: " in front and the pointer to --help behind.
    EXPECT_EQ(got.err, platform_lines("error: " + std::string(r.error) +
                                      "; tapmem --help lists the options\n"));
    // A refused command line must leave the folder byte for byte as it was, including coef.mem.
    EXPECT_EQ(dir_files(scratch.work), before);
  }
}

TEST(Options, AnOutputIsHeldAgainstTheCommandsFilesByIdentity) {
  struct row {
    const char* what;
    std::vector<std::string> args;  // "@" stands for the working folder's absolute path
    std::function<bool(const fs::path&)> make;  // false: the system cannot make it here
    const char* error;
  };
  // For rows that need nothing made: it creates nothing and reports success.
  const auto none = [](const fs::path&) { return true; };
  // Returns a maker that links dir/link to dir/target, either as a hard link or a symbolic one.
  // Failure is reported through the error_code instead of an exception, and the maker returns
  // false so the row can be skipped.
  const auto link_to = [](const char* target, const char* link, bool hard) {
    return [=](const fs::path& dir) {
      std::error_code ec;
      if (hard) {
        fs::create_hard_link(dir / target, dir / link, ec);
      } else {
        fs::create_symlink(dir / target, dir / link, ec);
      }
      return !ec;
    };
  };
  const row rows[] = {
      {"an absolute path", {"--export", "@/coef.mem"}, none,
       "--export \"@/coef.mem\": the command reads that file; choose another name"},
      {"a .. through the folder above", {"--map", "x.h", "--export", "../work/coef.mem"}, none,
       "--export \"../work/coef.mem\": the command reads that file; choose another name"},
      {"a hard link", {"--export", "hard.mem"}, link_to("coef.mem", "hard.mem", true),
       "--export \"hard.mem\": the command reads that file; choose another name"},
      {"a symbolic link", {"--export", "link.coe"}, link_to("coef.mem", "link.coe", false),
       "--export \"link.coe\": the command reads that file; choose another name"},
      {"a link to df_param.txt", {"--plot", "p.svg"}, link_to("df_param.txt", "p.svg", false),
       "--plot \"p.svg\": the command reads that file; choose another name"},
      {"a coefficient file by its absolute path",
       {"f.csv", "--plot", "@/f.csv"},
       [](const fs::path& dir) {
         // The coefficient file is created here, so the --plot path that follows names a file the
         // run will read.
         write_file(dir / "f.csv", kCoef);
         return true;
       },
       "--plot \"@/f.csv\": the command reads that file; choose another name"},
      {"one output twice through a link", {"--map", "a.h", "--map", "b.h"},
       link_to("a.h", "b.h", false),
       "--map \"b.h\": the command writes that file already (--map \"a.h\"); choose another name"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    scratch_dir scratch;
    fill(scratch);
    // Written in every row, so that the last row's symbolic link b.h points at a file that exists.
    write_file(scratch.work / "a.h", "");
    // A row whose maker fails is skipped, not counted as a failure.
    if (!r.make(scratch.work)) continue;  // Windows without the right to make links
    const std::string at = scratch.work.string();
    std::vector<std::string> args;
    for (std::string arg : r.args) {
      // Only a leading "@" is replaced. For example, "@/coef.mem" becomes the absolute working
      // path followed by "/coef.mem".
      if (arg.starts_with("@")) arg = at + arg.substr(1);
      args.push_back(arg);
    }
    std::string error = r.error;
    // Only the first "@" in the message is replaced; each expected message holds at most one.
    if (const std::size_t mark = error.find('@'); mark != std::string::npos) {
      error.replace(mark, 1, at);
    }
    // The snapshot is taken after the row's links were made, so those links count as part of the
    // folder that must stay unchanged.
    const auto before = dir_files(scratch.work);
    const run_result got = run_with(scratch, args);
    EXPECT_EQ(got.status, 2);
    EXPECT_EQ(got.err, platform_lines("error: " + error + "; tapmem --help lists the options\n"));
    EXPECT_EQ(dir_files(scratch.work), before);
  }
  if (kOnWindows) {  // names that differ only in letter case are one file
    scratch_dir scratch;
    fill(scratch);
    // The whole path is uppercased, including the folder part, so every letter differs in case
    // from the path of the real coef.mem.
    std::string upper = scratch.work.string() + "\\COEF.MEM";
    // The cast to unsigned char keeps std::toupper defined for bytes above 127.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const run_result got = run_with(scratch, {"--export", upper});
    // Only the status is required here. The message holds the uppercased absolute path, so it is
    // not compared.
    EXPECT_EQ(got.status, 2) << got.err;
  }
}

TEST(Options, DashQuestionMarkAsksForHelpAndASlashNameIsAFileOnPosix) {
  scratch_dir scratch;
  fill(scratch);
  // "-?" asks for help on every platform, not only on Windows.
  const run_result help = run_with(scratch, {"-?"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: tapmem", 0), 0u);
  if (kOnWindows) return;  // there /help and /version are the Windows forms of the options
  for (const char* name : {"/help", "/version"}) {
    const run_result got = run_with(scratch, {name});
    // On POSIX, "/help" and "/version" are absolute paths. The tool tries to open each as a
    // coefficient file, fails, and ends with status 1.
    EXPECT_EQ(got.status, 1) << name;  // a coefficient file that does not exist
    EXPECT_NE(got.err.find(std::string("error: ") + name + ": cannot be opened for reading"),
              std::string::npos)
        << got.err;
  }
  const run_result after = run_with(scratch, {"--", "-?"});  // after --, a file
  EXPECT_EQ(after.status, 1);
}

}  // namespace
