// The response of a stage as numbers: a CSV file.
#pragma once

#include <string>

#include "plot/response.h"

// The header line "frequency,given_db,stored_db", then one row per frequency: the frequency
// as a fraction of the sample rate (exact, 0.0001220703125 for 1 / 8192), and both levels in dB to
// four decimals. Lines end with LF.
std::string plot_csv(const tRESPONSE& response);
