// The response of a stage as a picture: an SVG file.
#pragma once

#include <string>

#include "plot/response.h"

// Both curves in dB over the frequency from 0 to half the sample rate, with axes, ticks, a grid,
// a legend and a title naming the structure, the taps, the widths and the gain. The y range
// shows the stopbands of both curves; deeper nulls are cut at the bottom of the frame. Every
// number is written without printf, so the file is the same from every build.
std::string plot_svg(const tRESPONSE& response, const tSTAGE& stage);
