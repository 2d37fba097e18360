// tapmem: appends the memory image of the FIR filter in coef.txt to coef.mem, as df_param.txt
// says. The three files are in the working directory; --help and --version answer and end, an
// unknown option is an error, any other argument is ignored.
#include <exception>
#include <iostream>

#include "common/report.h"
#include "driver/conv.h"
#include "driver/usage.h"
#include "platform/platform.h"
#include "plot/plot_file.h"

int main(int argc, char** argv) {
  tCOMMAND command;
  if (const int status = answer_options(argc, argv, std::cout, command); status >= 0) {
    return status;
  }
  platform_setup();
  if (image_requested(command.image)) return image_run(command.image);
  tINFO info{};
  tSTAGE stage{};
  try {
    tSTAGE* plotted = command.plot_file.empty() ? nullptr : &stage;
    if (conv("coef.txt", &info, plotted, {command.strict}) == 0) {
      std::cout << "\n -- FIR polyphase length: " << info.coef_num << std::endl;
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
