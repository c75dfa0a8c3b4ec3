// Printed text and Ping's host through the driver module. The first byte
// picks the operation; the rest is the text, two bytes a UTF-16 unit.
// - PrintString and PrintStringWithWrap take any text ("&#N;" escapes,
//   control characters, lone surrogates): they print, and the tape holds no
//   byte below 32 but its line breaks.
// - Ping only compares the host as text: an empty URL or a host with
//   anything but letters, digits, "-" and "." answers 51; otherwise 0 with
//   PingResult 0 and a PingTime of 1..9 ms, or PingResult 1 and no time.
#include "driver/VelmorLib_TLB.h"
#include "fuzz/EmulatorWorld.h"
#include "fuzz/FuzzSupport.h"

#include <algorithm>
#include <memory>

using namespace velmor;

namespace {

fuzz::EmulatorWorld World;
std::unique_ptr<TVelmor> Driver;
int Printed = 0;

void Start() {
  World.ConnectDefault(Driver, 1);
  Printed = 0;
}

bool HostChar(char16_t Ch) {
  return (Ch >= u'a' && Ch <= u'z') || (Ch >= u'A' && Ch <= u'Z') || (Ch >= u'0' && Ch <= u'9') || Ch == u'-' ||
         Ch == u'.' || (Ch >= u'\u0410' && Ch <= u'\u044F') || Ch == u'\u0401' || Ch == u'\u0451';
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size == 0) return 0;
  // A fresh register now and then, so the tape stays small.
  if (++Printed > 2000) Start();
  const std::u16string Text = fuzz::Units(fuzz::Bytes(Data + 1, Size - 1));
  switch (Data[0] % 3) {
    case 0:
    case 1: {
      const uintmax_t Before = World.TapeSize();
      Driver->set_StringForPrinting(Text);
      const int32_t Result = Data[0] % 3 == 0 ? Driver->PrintString() : Driver->PrintStringWithWrap();
      fuzz::Check(Result == 0, "any text prints");
      const std::string Tape = World.TapeFrom(Before);
      fuzz::Check(!Tape.empty(), "a print reaches the tape");
      fuzz::Check(std::none_of(Tape.begin(), Tape.end(),
                               [](char c) { return static_cast<uint8_t>(c) < 32 && c != '\r' && c != '\n'; }),
                  "the tape shows no control byte");
      break;
    }
    default: {
      Driver->set_URL(Text);
      const int32_t Result = Driver->Ping();
      const std::u16string Host = Text.substr(0, Text.find_first_of(u":/"));
      const bool Valid = !Text.empty() && !Host.empty() && std::all_of(Host.begin(), Host.end(), HostChar);
      fuzz::Check(Result == (Valid ? 0 : 51), "a host is refused exactly when it is no name");
      if (Result == 0) {
        const int32_t Reached = Driver->PingResult(), Time = Driver->PingTime();
        fuzz::Check((Reached == 0 && Time >= 1 && Time <= 9) || (Reached == 1 && Time == 0),
                    "a reached host has a time of a few ms, another none");
      }
      break;
    }
  }
  return 0;
}
