// The value texts of the standard conversion under the pinned Russian locale.
#include "testprogram/ReportLines.h"
#include "tests/testprogram/ProbantTesting.h"

namespace velmor::test {
namespace {

// Checks that numbers and dates turn into text with a decimal comma and day-first dates, without
// trailing zeros.
TEST(ReportValues, StandardConversionUsesTheUsersFormats) {
  struct Case {
    QString text;
    QString expected;
  };
  // Midnight shows the date alone, while one second later the time appears. A bare time falls on
  // day zero, 30.12.1899.
  const Case cases[] = {
      {FloatText(3.5), "3,5"},
      {FloatText(24.25), "24,25"},
      {FloatText(0.1), "0,1"},
      {FloatText(12), "12"},
      {FloatText(-0.004), "-0,004"},
      {DateTimeText(Day(2023, 5, 10)), "10.05.2023"},
      {DateTimeText(Day(2026, 12, 21) + TimeOfDay(0, 0, 1)), "21.12.2026 00:00:01"},
      {DateTimeText(TimeOfDay(13, 45, 7)), "30.12.1899 13:45:07"},
      {DateTimeText(Day(2026, 12, 21), TimeOfDay(9, 5, 0)), "21.12.2026 09:05:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
}

}  // namespace
}  // namespace velmor::test
