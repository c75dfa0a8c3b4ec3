// The register's print stations and what it keeps of its printing: the print
// buffer of the last printed lines, the journal's lines, the lines held by
// delayed printing and the test run. Kept for the life of the process, each
// register's apart (emulator/Stations.cpp); the tape, journal and slip files
// keep what was printed.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "emulator/OpSupport.h"

namespace velmor::emu {

// The stations a printing call names.
struct Targets {
  bool receipt = false, journal = false, slip = false;
  bool Any() const { return receipt || journal || slip; }
};
// UseReceiptRibbon, UseJournalRibbon, and UseSlipDocument or UseSlipCheck.
Targets TargetsOf(const Control& c);

struct PrintMemory {
  static constexpr size_t kBufferLines = 1000;
  std::deque<std::u16string> buffer;  // the device's bytes as characters, control bytes raw
  int64_t printed = 0;                // lines printed since the buffer was last cleared
  std::vector<std::u16string> journal;
  std::vector<std::pair<Targets, std::vector<std::u16string>>> delayed;
  bool testRunning = false;
  int testPeriod = 0;      // minutes; 0 prints the first block only
  int64_t testNext = 0;    // device seconds of the next block
  int testBlocks = 0;
};
// The memory of the operation's register (registers of other state folders
// are others).
PrintMemory& PrintMemoryOf(const Ctx& x);

// Remembers printed lines in the print buffer.
void RecordPrinted(const Ctx& x, const std::vector<std::u16string>& lines);

}  // namespace velmor::emu
