// The register's graphics memories and dot lines through the driver module.
// Byte 0 picks the operation, bytes 1-2 a line number (little-endian, signed),
// byte 3 a line length or a scale, byte 4 a count; the rest is the line data,
// one byte a character through the Windows-1251 table (as hex text for the
// hex dot line). Every call answers 0 or 51; a load that answers 0 prints
// nothing; a print that answers 0 adds one picture line, as wide as the head.
#include "common/Cp1251.h"
#include "driver/VelmorLib_TLB.h"
#include "fuzz/EmulatorWorld.h"
#include "fuzz/FuzzSupport.h"

#include <memory>

using namespace velmor;

namespace {

fuzz::EmulatorWorld World;
std::unique_ptr<TVelmor> Driver;
int Calls = 0;

void Start() {
  World.ConnectDefault(Driver, 1);
  Calls = 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 5) return 0;
  if (++Calls > 500) Start();
  const int Line = static_cast<int16_t>(Data[1] | Data[2] << 8);
  const int Length = Data[3];
  const int Count = Data[4];
  const std::string Bytes(fuzz::Bytes(Data + 5, Size - 5));
  const std::u16string Text = Cp1251::ToUnicode(Bytes);
  const uintmax_t Before = World.TapeSize();
  const int Op = Data[0] % 10;
  int32_t Result = 0;
  bool Prints = true;
  switch (Op) {
    case 0:
      Driver->set_LineNumber(Line);
      Driver->set_LineData(Text);
      Result = Driver->LoadLineData();
      Prints = false;
      break;
    case 1:
      Driver->set_LineNumber(Line);
      Driver->set_LineData(Text);
      Result = Driver->LoadLineDataEx();
      Prints = false;
      break;
    case 2:
      Driver->set_LineNumber(Line);
      Driver->set_LineData(Text);
      Result = Driver->WideLoadLineData();
      Prints = false;
      break;
    case 3:
      Driver->set_GraphBufferType(Count % 3);
      Driver->set_FirstLineNumber(Line);
      Driver->set_LineLength(Length);
      Driver->set_LineNumber(Count);
      Driver->set_LineData(Text);
      Result = Driver->LoadGraphics512();
      Prints = false;
      break;
    case 4:
    case 5:
    case 6:
    case 7:
      Driver->set_FirstLineNumber(Line);
      Driver->set_LastLineNumber(Line + Count % 64);
      Driver->set_VertScale(Length % 8);
      Driver->set_HorizScale(Count % 8);
      Driver->set_GraphBufferType(Length % 3);
      Result = Op == 4   ? Driver->Draw()
               : Op == 5 ? Driver->DrawEx()
               : Op == 6 ? Driver->DrawScale()
                         : Driver->PrintGraphics512();
      break;
    case 8:
      Driver->set_LineDataHex(fuzz::Widen(Bytes));
      Driver->set_LineNumber(Count);
      Driver->set_LineSwapBytes(Length & 1);
      Result = Driver->PrintLine();
      break;
    default:
      Driver->set_LineData(Text);
      Driver->set_LineNumber(Count);
      Result = Driver->PrintLine();
      break;
  }
  fuzz::Check(Result == 0 || Result == 51, "a call answers 0 or 51");
  const std::string Tape = World.TapeFrom(Before);
  if (Result != 0 || !Prints) {
    fuzz::Check(Tape.empty(), "a refused call and a load print nothing");
  } else {
    fuzz::Check(Tape.rfind("[image ", 0) == 0 && Tape.find(".pbm 576x") != std::string::npos &&
                    Tape.find("\r\n") == Tape.size() - 2,
                "a print adds one picture line as wide as the head");
  }
  return 0;
}
