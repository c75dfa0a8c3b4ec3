// A settings-table file loaded by ImportTables through the driver module.
// Any bytes: the register answers 0 or 51 and never anything else; on 51 it
// names a line and no table changed (the tables saved before and after are
// the same file).
#include "common/Utf.h"
#include "driver/VelmorLib_TLB.h"
#include "fuzz/EmulatorWorld.h"
#include "fuzz/FuzzSupport.h"

#include <fstream>
#include <iterator>
#include <memory>

using namespace velmor;

namespace {

fuzz::EmulatorWorld World;
std::unique_ptr<TVelmor> Driver;
// The tables as last saved: a refused file leaves them so, a taken one may
// change them.
std::string Saved;

std::string Path(const char* Name) { return (World.Dir() / Name).string(); }

std::string ReadAll(const std::string& File) {
  std::ifstream In(File, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

// Every table as the register saves them.
std::string Tables() {
  Driver->set_FileName(FromUtf8(Path("saved.csv")));
  fuzz::Check(Driver->ExportTables() == 0, "the tables are saved");
  return ReadAll(Path("saved.csv"));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Driver = std::make_unique<TVelmor>();
  Driver->set_ConnectionType(0);
  Driver->set_ComNumber(1);
  Driver->set_BaudRate(6);
  fuzz::Check(Driver->Connect() == 0, "the default register answers");
  Saved = Tables();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  {
    std::ofstream Out(Path("input.csv"), std::ios::binary | std::ios::trunc);
    Out.write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
  }
  Driver->set_FileName(FromUtf8(Path("input.csv")));
  const int32_t Result = Driver->ImportTables();
  fuzz::Check(Result == 0 || Result == 51, "a file is taken or refused with 51");
  if (Result == 51) {
    fuzz::Check(ToUtf8(Driver->ResultCodeDescription()).find("строка ") != std::string::npos, "the line is named");
    fuzz::Check(Tables() == Saved, "a refused file changes nothing");
  } else {
    Saved = Tables();
  }
  return 0;
}
