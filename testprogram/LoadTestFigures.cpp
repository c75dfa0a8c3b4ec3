/*
 * Derives load test rates from raw counts and elapsed milliseconds, guarding each division against
 * zero, and makes random text lines.
 */
#include "testprogram/LoadTestFigures.h"

namespace velmor {

bool connectionStats(TConnectionFigures& Figures) {
  if (Figures.TimeLeft == 0) return false;
  // Whole commands only: 5 commands in 2000 ms give 5000 / 2000 = 2.
  Figures.Speed = Figures.RepCount * 1000 / Figures.TimeLeft;
  Figures.ErrRate = Figures.RepCount == 0 ? 0.0
                                          : static_cast<double>(Figures.ErrCount) * 100.0 /
                                                static_cast<double>(Figures.RepCount);
  return true;
}

uint64_t connectionSeconds(const TConnectionFigures& Figures) { return Figures.TimeLeft / 1000; }

uint64_t connectionCommandTime(const TConnectionFigures& Figures) {
  return Figures.RepCount == 0 ? 0 : Figures.TimeLeft / Figures.RepCount;
}

std::u16string randomTestText(std::mt19937& Generator) {
  std::uniform_int_distribution<int> length(0, 39);
  // Both bounds are inclusive, and the drawn length may be 0, giving an empty text.
  std::uniform_int_distribution<int> letter(0x00C0, 0x00D3);
  const int n = length(Generator);
  std::u16string text;
  text.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) text.push_back(static_cast<char16_t>(letter(Generator)));
  return text;
}

}  // namespace velmor
