/*
 * Draws both response curves as one SVG text, appended element by element. choose_range fixes the
 * dB span from the curves' peak and stopband floors. x_of and y_of then place every point in the
 * fixed frame. The axes, the curves and the legend follow in that order, so later elements paint
 * over earlier ones. The frame, the clip path named frame and the two colours are shared by all
 * three.
 */
#include "plot/plot_svg.h"

#include <algorithm>
#include <cmath>

#include "textio/text_format.h"

namespace {

// The frame of the curves, in SVG units.
constexpr double kLeft = 80, kTop = 60, kWidth = 780, kHeight = 400;
// The frame plus its margins: 40 to its right, and 80 below it for the tick labels and the axis
// title.
constexpr double kTotalWidth = 900, kTotalHeight = 540;
constexpr const char* kGivenColour = "#1f77b4";
constexpr const char* kStoredColour = "#d62728";

// The levels the frame shows, in dB, and the step of its ticks.
struct y_range {
  double top, bottom, step;
};

// The level below which only a small share of `db` lies: the stopband floor, not its nulls.
double stopband_floor(std::vector<double> db) {
  // The copy is reordered so the entry at index size / 50 has only lower or equal levels before
  // it. With 4097 points that is index 81, so the 81 deepest nulls are ignored.
  std::nth_element(db.begin(), db.begin() + static_cast<std::ptrdiff_t>(db.size() / 50), db.end());
  return db[db.size() / 50];
}

// A range from a little above the highest level down to below both stopbands.
y_range choose_range(const tRESPONSE& r) {
  const double high = std::max(*std::max_element(r.given_db.begin(), r.given_db.end()),
                               *std::max_element(r.stored_db.begin(), r.stored_db.end()));
  const double low = std::min(stopband_floor(r.given_db), stopband_floor(r.stored_db));
  y_range y{};
  // For example, a peak of 0 dB gives a top of 10, and a floor of -87 dB gives a bottom of -100.
  // The bottom is kept no lower than kFloorDb and at least 20 dB below the top.
  y.top = std::max(10.0, std::ceil((high + 1) / 10) * 10);
  y.bottom = std::clamp(std::floor(low / 10) * 10 - 10, kFloorDb, y.top - 20);
  // Takes the smallest step that gives at most 12 intervals: a 110 dB span tries 5 (22 intervals),
  // then 10 (11). When none fits, 100 is kept.
  for (const double step : {5.0, 10.0, 20.0, 25.0, 50.0, 100.0}) {
    y.step = step;
    if ((y.top - y.bottom) / step <= 12) break;
  }
  // Lowers the bottom to a whole number of steps below the top, so the tick loop ends exactly on
  // it.
  y.bottom = y.top - std::ceil((y.top - y.bottom) / y.step) * y.step;
  return y;
}

// A coordinate in SVG units, to two decimals.
std::string coord(double v) {
  return format_fixed(v, 2);
}

double x_of(double frequency) {
  // 0.25 lands at 80 + 390 = 470.
  return kLeft + frequency / 0.5 * kWidth;
}

double y_of(double db, const y_range& y) {
  // With a top of 10 and a bottom of -100, 0 dB lands at 60 + 10 / 110 × 400 ≈ 96.36.
  return kTop + (y.top - db) / (y.top - y.bottom) * kHeight;
}

// One element or text line of the picture, ended by LF.
void put(std::string& svg, const std::string& line) {
  svg += line;
  svg += '\n';
}

void put_text(std::string& svg, double x, double y, const char* anchor, const std::string& text,
              const std::string& extra = "") {
  put(svg, "<text x=\"" + coord(x) + "\" y=\"" + coord(y) + "\" text-anchor=\"" + anchor + "\"" +
               extra + ">" + text + "</text>");
}

void put_segment(std::string& svg, double x1, double y1, double x2, double y2, const char* style) {
  put(svg, "<line x1=\"" + coord(x1) + "\" y1=\"" + coord(y1) + "\" x2=\"" + coord(x2) +
               "\" y2=\"" + coord(y2) + "\" " + style + "/>");
}

// The grid, the ticks and their labels, the frame and the axis titles.
void put_axes(std::string& svg, const y_range& y) {
  const char* grid = "stroke=\"#dddddd\" stroke-width=\"1\"";
  for (int i = 0; i <= 10; ++i) {
    const double f = 0.05 * i;
    put_segment(svg, x_of(f), kTop, x_of(f), kTop + kHeight, grid);
    put_text(svg, x_of(f), kTop + kHeight + 20, "middle", format_fixed(f, 2));
  }
  // The 1e-9 slack keeps the bottom tick when the repeated subtraction leaves db just below it.
  for (double db = y.top; db >= y.bottom - 1e-9; db -= y.step) {
    put_segment(svg, kLeft, y_of(db, y), kLeft + kWidth, y_of(db, y), grid);
    put_text(svg, kLeft - 8, y_of(db, y) + 5, "end", format_fixed(db, 0));
  }
  put(svg, "<rect x=\"" + coord(kLeft) + "\" y=\"" + coord(kTop) + "\" width=\"" + coord(kWidth) +
               "\" height=\"" + coord(kHeight) +
               "\" fill=\"none\" stroke=\"#333333\" stroke-width=\"1\"/>");
  put_text(svg, kLeft + kWidth / 2, kTop + kHeight + 50, "middle",
           "Frequency (fraction of the sample rate)");
  put_text(svg, 24, kTop + kHeight / 2, "middle", "Magnitude (dB)",
           " transform=\"rotate(-90 24 " + coord(kTop + kHeight / 2) + ")\"");
}

// One curve as a polyline, cut to the frame, its points appended in place.
void put_curve(std::string& svg, const tRESPONSE& r, const std::vector<double>& db,
               const y_range& y, const char* colour, const char* dash) {
  // The frame clip path from the header cuts levels that fall below the bottom, down to kFloorDb.
  svg += "<polyline clip-path=\"url(#frame)\" fill=\"none\" stroke=\"";
  svg += colour;
  svg += "\" stroke-width=\"1.5\"";
  svg += dash;
  svg += " points=\"";
  // frequency is read at every index of db, so both vectors need the same length.
  for (std::size_t i = 0; i < db.size(); ++i) {
    if (i > 0) svg += ' ';
    append_fixed(svg, x_of(r.frequency[i]), 2);
    svg += ',';
    append_fixed(svg, y_of(db[i], y), 2);
  }
  put(svg, "\"/>");
}

// The legend, in the top right corner of the frame.
void put_legend(std::string& svg) {
  // The 240-wide box ends 10 units inside the right edge of the frame.
  const double x = kLeft + kWidth - 250, y = kTop + 10;
  put(svg, "<rect x=\"" + coord(x) + "\" y=\"" + coord(y) +
               "\" width=\"240\" height=\"50\" fill=\"#ffffff\" stroke=\"#999999\"/>");
  put_segment(svg, x + 10, y + 17, x + 40, y + 17,
              (std::string("stroke=\"") + kGivenColour + "\" stroke-width=\"2\"").c_str());
  put_text(svg, x + 48, y + 22, "start", "as given in coef.txt");
  put_segment(
      svg, x + 10, y + 37, x + 40, y + 37,
      (std::string("stroke=\"") + kStoredColour + "\" stroke-width=\"2\" stroke-dasharray=\"6 4\"")
          .c_str());
  put_text(svg, x + 48, y + 42, "start", "as stored in coef.mem");
}

}  // namespace

std::string plot_svg(const tRESPONSE& response, const tSTAGE& stage) {
  const y_range y = choose_range(response);
  std::string svg;
  // Room for two polylines of thousands of points, so the string is not regrown.
  svg.reserve(160000);
  put(svg, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  put(svg, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + coord(kTotalWidth) +
               "\" height=\"" + coord(kTotalHeight) + "\" viewBox=\"0 0 " + coord(kTotalWidth) +
               " " + coord(kTotalHeight) + "\" font-family=\"sans-serif\" font-size=\"13\">");
  put(svg, "<defs><clipPath id=\"frame\"><rect x=\"" + coord(kLeft) + "\" y=\"" + coord(kTop) +
               "\" width=\"" + coord(kWidth) + "\" height=\"" + coord(kHeight) +
               "\"/></clipPath></defs>");
  // The background goes first, so that it does not hide what follows; the legend's white box then
  // covers the curves beneath it.
  put(svg, "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>");
  const tDF_PARAM& p = stage.param;
  put_text(svg, kTotalWidth / 2, 32, "middle",
           std::string(stage_structure_name(stage.type)) + ", " +
               std::to_string(stage.given.size()) + " taps, Input Len " + std::to_string(p.in_len) +
               " bits, Output Len " + std::to_string(p.out_len) + " bits, Gain " +
               format_real(p.gain),
           " font-size=\"16\" font-weight=\"bold\"");
  put_axes(svg, y);
  put_curve(svg, response, response.given_db, y, kGivenColour, "");
  put_curve(svg, response, response.stored_db, y, kStoredColour, " stroke-dasharray=\"6 4\"");
  put_legend(svg);
  put(svg, "</svg>");
  return svg;
}
