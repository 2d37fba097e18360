// tapmem --plot FILE against the real binary: the run is the run without the option plus one
// console line and the plot; a run that writes no stage writes no plot; a plot that cannot be
// written is an error of its own; a command line it cannot follow touches nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fault_inputs.h"
#include "platform/platform.h"
#include "run_tool.h"

namespace {

using namespace tapmem_test;

run_result run_with(const scratch_dir& scratch, std::vector<std::string> args) {
  run_options options;
  options.args = std::move(args);
  return run_tool(scratch.work, options);
}

void fill(const scratch_dir& scratch) {
  write_file(scratch.work / "df_param.txt", kParams);
  write_file(scratch.work / "coef.txt", kCoef);
}

TEST(PlotRun, IsTheRunWithoutTheOptionPlusItsLineAndFile) {
  for (const char* file : {"response.csv", "response.svg", "RESPONSE.SVG"}) {
    scratch_dir plain, plotted;
    fill(plain);
    fill(plotted);
    const run_result want = run_tool(plain.work);
    const run_result got = run_with(plotted, {"--plot", file});
    EXPECT_EQ(got.status, 0) << file;
    EXPECT_EQ(got.out, want.out + platform_lines(std::string(" -- Response plot: ") + file + "\n"));
    EXPECT_EQ(got.err, want.err);
    EXPECT_EQ(read_file(plotted.work / "coef.mem"), read_file(plain.work / "coef.mem"));
    const std::string plot = read_file(plotted.work / file);
    const bool csv = std::string(file).ends_with(".csv");
    EXPECT_EQ(plot.rfind(csv ? "frequency,given_db,stored_db" : "<?xml", 0), 0u) << file;
    EXPECT_EQ(dir_files(plotted.work).size(), 4u) << file;  // no scratch file left beside it
  }
}

TEST(PlotRun, NoStageNoPlot) {
  const std::string old = "an earlier plot";
  // No header line; a parameter that does not convert.
  for (const bool header : {false, true}) {
    scratch_dir scratch;
    fill(scratch);
    if (!header) write_file(scratch.work / "coef.txt", "12\n34\n");
    if (header) write_file(scratch.work / "df_param.txt", "Gain: x\n");
    write_file(scratch.work / "plot.svg", old);
    const run_result r = run_with(scratch, {"--plot", "plot.svg"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(read_file(scratch.work / "plot.svg"), old);
    EXPECT_EQ(r.out.find("Response plot"), std::string::npos);
  }
}

TEST(PlotRun, APlotThatCannotBeWrittenIsAnErrorAndTheStageStays) {
  scratch_dir scratch;
  fill(scratch);
  const run_result r = run_with(scratch, {"--plot", "missing/plot.csv"});
  EXPECT_EQ(r.status, 1);
  const std::string reason = kOnWindows ? "Path not found" : "No such file or directory";
  EXPECT_NE(r.err.find(platform_lines("error: missing/plot.csv: the plot cannot be written: " +
                                      reason +
                                      "; the stage was appended to coef.mem, only the plot is "
                                      "missing\n")),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.out.find(" -- FIR polyphase length: 3"), std::string::npos);
  EXPECT_TRUE(fs::exists(scratch.work / "coef.mem"));
}

TEST(PlotRun, ACommandLineItCannotFollowTouchesNothing) {
  const struct {
    std::vector<std::string> args;
    const char* error;
  } rows[] = {
      {{"--plot"}, "error: --plot needs a file: --plot response.svg"},
      {{"--plot", "response.png"},
       "error: --plot \"response.png\": the file must end in .svg or .csv"},
      {{"--plot", "svg"}, "error: --plot \"svg\": the file must end in .svg or .csv"},
  };
  for (const auto& row : rows) {
    scratch_dir scratch;
    fill(scratch);
    const auto before = dir_files(scratch.work);
    const run_result r = run_with(scratch, row.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              platform_lines(std::string(row.error) + "; tapmem --help lists the options\n"));
    EXPECT_EQ(dir_files(scratch.work), before);
  }
}

// The largest gap in dB between the stored and the given curve of a CSV plot, over the points
// where the given one lies above -100 dB.
double largest_gap_db(const std::string& csv) {
  double gap = 0;
  for (const std::string& row : split_lines(csv)) {
    double frequency = 0, given = 0, stored = 0;
    if (std::sscanf(row.c_str(), "%lf,%lf,%lf", &frequency, &given, &stored) != 3) continue;
    if (given > -100) gap = std::max(gap, std::fabs(stored - given));
  }
  return gap;
}

// The stages that a warning says differ from the filter as given draw a stored curve that
// differs; the near misses, which warn of nothing, draw the given curve again.
TEST(PlotRun, TheStoredCurveShowsTheLossThatAWarningNames) {
  const struct {
    const char* case_name;
    bool warned;
  } rows[] = {
      {"warn_taps_not_symmetric", true},
      {"warn_hb_centre_bits_shifted_out", true},
      {"near_misses_no_warning", false},
  };
  for (const auto& row : rows) {
    scratch_dir scratch;
    for (const auto& [name, text] : dir_files(fs::path(TAPMEM_CASES) / row.case_name / "in")) {
      write_file(scratch.work / name, text);
    }
    const run_result r = run_with(scratch, {"--plot", "plot.csv"});
    ASSERT_EQ(r.status, 0) << row.case_name << r.err;
    EXPECT_EQ(r.err.find("warning: ") != std::string::npos, row.warned) << row.case_name;
    const double gap = largest_gap_db(read_file(scratch.work / "plot.csv"));
    if (row.warned) {
      EXPECT_GT(gap, 1.0) << row.case_name;
    } else {
      EXPECT_LT(gap, 0.001) << row.case_name;
    }
  }
}

}  // namespace
