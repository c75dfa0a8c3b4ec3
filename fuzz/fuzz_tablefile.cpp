// A settings-table file loaded by ImportTables through the driver module.
// Any bytes: the register answers 0 or 51; on 51 it names a line and no table
// changed (the tables saved before and after are the same file). A file that
// was taken may have changed the passwords of table 2: a refused password
// (79) then starts a fresh register.
#include "common/Utf.h"
#include "driver/VelmorLib_TLB.h"
#include "fuzz/EmulatorWorld.h"
#include "fuzz/FuzzSupport.h"

#include <fstream>
#include <iterator>
#include <memory>

using namespace velmor;

namespace {

constexpr int32_t kWrongPassword = 79;

fuzz::EmulatorWorld World;
std::unique_ptr<TVelmor> Driver;
// The tables of a fresh register, and as last saved: a refused file leaves
// them so, a taken one may change them.
std::string Initial, Saved;

std::string Path(const char* Name) { return (World.Dir() / Name).string(); }

std::string ReadAll(const std::string& File) {
  std::ifstream In(File, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

// Every table as the register saves them; the code of the export.
int32_t SaveTables(std::string& Tables) {
  Driver->set_FileName(FromUtf8(Path("saved.csv")));
  const int32_t Result = Driver->ExportTables();
  if (Result == 0) Tables = ReadAll(Path("saved.csv"));
  return Result;
}

void Start() {
  World.ConnectDefault(Driver);
  fuzz::Check(SaveTables(Initial) == 0, "the tables are saved");
  Saved = Initial;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  {
    std::ofstream Out(Path("input.csv"), std::ios::binary | std::ios::trunc);
    Out.write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
  }
  Driver->set_FileName(FromUtf8(Path("input.csv")));
  const int32_t Result = Driver->ImportTables();
  if (Result == kWrongPassword) {
    fuzz::Check(Saved != Initial, "the password is refused only after a file changed the tables");
    Start();
    return 0;
  }
  fuzz::Check(Result == 0 || Result == 51, "a file is taken or refused with 51");
  const std::string Why = ToUtf8(Driver->ResultCodeDescription());
  std::string Now;
  const int32_t Saving = SaveTables(Now);
  if (Result == 51) {
    fuzz::Check(Why.find("строка ") != std::string::npos, "the line is named");
    fuzz::Check(Saving == 0 && Now == Saved, "a refused file changes nothing");
  } else if (Saving == kWrongPassword) {
    Start();  // the file changed the password the export needs
  } else {
    fuzz::Check(Saving == 0, "the tables are saved");
    Saved = Now;
  }
  return 0;
}
