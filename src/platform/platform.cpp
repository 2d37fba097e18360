/*
 * Ignores SIGXFSZ where defined, so an oversized write fails instead of killing the process.
 */
#include "platform/platform.h"

#include <csignal>

void platform_setup() {
#ifdef SIGXFSZ
  std::signal(SIGXFSZ, SIG_IGN);
#endif
}
