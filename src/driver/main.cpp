// tapmem: appends the memory image of the FIR filters in the coefficient files named on the
// command line (coef.txt without one) to coef.mem, as df_param.txt says; or reads coef.mem back
// (--list, --map, --export), or removes its last stage (--remove-last). --help and --version
// answer and end; an unknown option is an error.
//
// Every failure reaches this file as a failure_error and is printed here, once.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "common/failure.h"
#include "common/report.h"
#include "driver/conv.h"
#include "driver/image_remove.h"
#include "driver/image_run.h"
#include "driver/usage.h"
#include "formats/output_formats.h"
#include "platform/platform.h"
#include "textio/file_replace.h"

namespace {

// Converts the command's files to stages of coef.mem, ends with the length line, then writes
// the plot of the stage when one is asked for.
void convert(const tCOMMAND& command) {
  tINFO info{};
  tSTAGE stage{};
  tSTAGE* plotted = command.plot_file.empty() ? nullptr : &stage;
  const tRUN_OPTIONS options{command.strict, command.new_image};
  conv(command.coef_files, &info, plotted, options);
  print_length_line(info.coef_num);
  if (stage.text.empty()) return;
  const tOUTPUT_FORMAT* format = output_format(OUTPUT_PLOT, command.plot_file);
  // The stages are in coef.mem: a failure here must not send a script to convert them again.
  file_replace(command.plot_file, format->write_stage(stage), "plot",
               "; the stage was appended to coef.mem, only the plot is missing");
  std::cout << " -- Response plot: " << command.plot_file << std::endl;
}

// Prints `failure` as the command's error line and gives the exit status; a conversion
// (`pauses`) still completes its end as the failure says, and pauses before it ends.
int end_with(const tFAILURE& failure, bool pauses) {
  say_on_stderr("error: " + failure_message(failure));
  if (failure.run_completes) print_length_line(0);
  if (pauses) pause_for_key();
  return failure.kind;
}

}  // namespace

int main(int argc, char** argv) {
  bool converting = false;  // a conversion pauses before it ends, however it ends
  try {
    tCOMMAND command;
    const std::vector<std::string> args = program_arguments(argc, argv);
    std::vector<const char*> words;
    for (const std::string& arg : args) words.push_back(arg.c_str());
    if (answer_options(static_cast<int>(words.size()), words.data(), std::cout, command)) return 0;
    platform_setup();
    if (command.remove_last > 0) {
      image_remove_last(command.remove_last);
    } else if (image_requested(command.image)) {
      image_run(command.image);
    } else {
      converting = true;
      convert(command);
      pause_for_key();
    }
    return 0;
  } catch (const failure_error& e) {
    return end_with(e.failure(), converting);
  } catch (const std::exception& e) {  // no memory, or a fault of the tool's own
    tFAILURE failure;
    failure.reason = e.what();
    return end_with(failure, converting);
  }
}
