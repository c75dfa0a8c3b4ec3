// The figures of the load tests, apart from their pages.
#pragma once

#include <cstdint>
#include <random>
#include <string>

namespace velmor {

// What the connection test's worker counts and the timer shows.
struct TConnectionFigures {
  uint64_t RepCount = 0;
  uint64_t ErrCount = 0;
  uint32_t TimeLeft = 0;  // milliseconds since the start
  uint64_t Speed = 0;     // commands per second
  double ErrRate = 0;     // per cent
};

// Recomputes Speed and ErrRate from the counts and TimeLeft, in 64 bits and
// floating point; with TimeLeft 0 nothing is computed and false returned.
bool connectionStats(TConnectionFigures& Figures);
// Whole seconds of TimeLeft, and milliseconds a command (0 with no command).
uint64_t connectionSeconds(const TConnectionFigures& Figures);
uint64_t connectionCommandTime(const TConnectionFigures& Figures);

// A line of the device test: 0..39 characters, each of U+00C0..U+00D3.
std::u16string randomTestText(std::mt19937& Generator);

}  // namespace velmor
