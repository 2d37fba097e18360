// tapmem: appends the memory image of the FIR filters in the coefficient files named on the
// command line (coef.txt without one) to coef.mem, as df_param.txt says; or reads coef.mem back
// (--list, --map, --export), or removes its last stage (--remove-last). --help and --version
// answer and end; an unknown option is an error.
#include <exception>
#include <iostream>

#include "common/report.h"
#include "driver/conv.h"
#include "driver/usage.h"
#include "image/image_remove.h"
#include "platform/platform.h"
#include "plot/plot_file.h"

int main(int argc, char** argv) {
  tCOMMAND command;
  if (const int status = answer_options(argc, argv, std::cout, command); status >= 0) {
    return status;
  }
  platform_setup();
  if (command.remove_last) return image_remove_last();
  if (image_requested(command.image)) return image_run(command.image);
  tINFO info{};
  tSTAGE stage{};
  try {
    tSTAGE* plotted = command.plot_file.empty() ? nullptr : &stage;
    const tRUN_OPTIONS options{command.strict, command.new_image};
    if (conv(command.coef_files, &info, plotted, options) == 0) {
      print_length_line(info.coef_num);
      if (!stage.text.empty()) {
        plot_write(command.plot_file, stage);
        std::cout << " -- Response plot: " << command.plot_file << std::endl;
      }
    }
  } catch (const std::exception& e) {
    print_error(e.what());
    pause_for_key();
    return 1;
  }
  pause_for_key();
  return error_reported() ? 1 : 0;
}
