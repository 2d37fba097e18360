// Read errors that are not the end of a file end the reading and are reported, never taken
// for the end of the file.
#include <gtest/gtest.h>

#include <istream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

#include "coef/coef_read.h"
#include "common/types.h"
#include "console_capture.h"
#include "params/params.h"
#include "textio/lines.h"

namespace {

// Gives `text`, then fails the way a device error does.
class failing_buf : public std::streambuf {
 public:
  explicit failing_buf(std::string text) : text_(std::move(text)) {
    setg(text_.data(), text_.data(), text_.data() + text_.size());
  }

 protected:
  int_type underflow() override { throw std::runtime_error("device error"); }
  pos_type seekpos(pos_type pos, std::ios_base::openmode) override {
    setg(eback(), eback() + static_cast<std::streamoff>(pos), egptr());
    return pos;
  }

 private:
  std::string text_;
};

TEST(ReadError, ParameterFileReadingStopsAndReports) {
  failing_buf buf("Input Len (bits): 16\nOutput Len");
  std::istream in(&buf);
  tDF_PARAM param{};
  std::ostringstream echo;
  try {
    df_param_parse(in, param, echo);
    FAIL() << "no failure";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "df_param.txt: the file cannot be read");
  }
  EXPECT_EQ(param.in_len, 16);
  EXPECT_EQ(echo.str(), "\tInput data size: 16 bits\n");
}

TEST(ReadError, CoefficientReadingStopsWithoutTheBreakLine) {
  failing_buf buf("Numerator:\n5\n6\n7");
  std::istream in(&buf);
  std::vector<std::int64_t> coef(COEF_MAX, 0);
  tapmem_test::console_capture console;
  ASSERT_EQ(file_str_find(in, "Numerator:"), 0);
  EXPECT_EQ(file_coef_read(in, coef.data(), 16), 2);
  EXPECT_TRUE(read_failed(in));  // the run reports it
  EXPECT_EQ(console.err.str(), "");
}

TEST(ReadError, HeaderSearchGivesNotFoundAndLeavesTheErrorToSee) {
  failing_buf buf("a\nb\nNumer");
  std::istream in(&buf);
  tapmem_test::console_capture console;
  EXPECT_EQ(file_str_find(in, "Numerator:"), -1);
  EXPECT_TRUE(read_failed(in));
}

}  // namespace
