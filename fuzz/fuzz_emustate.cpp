// The emulated register's own files, read when a control starts its world:
// an old state file to import (state.json), the switches (switches.json) or
// the registers (registers.json), as the first byte picks, holding the rest
// of the input; the state folder is empty otherwise, so each run starts a
// new database.
// Whatever they hold, a control is created (unless the switches say
// creation fails) and its register can be asked; a file that cannot be read
// and is moved aside is kept byte for byte.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "driver/Exceptions.h"
#include "driver/VelmorLib_TLB.h"
#include "fuzz/EmulatorWorld.h"
#include "fuzz/FuzzSupport.h"

namespace fs = std::filesystem;

namespace {

fuzz::EmulatorWorld World;

void WriteFile(const fs::path& p, std::string_view bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size == 0) return 0;
  static constexpr const char* kFiles[] = {"state.json", "switches.json", "registers.json"};
  const std::string File = kFiles[Data[0] % 3];
  const bool Switches = File == "switches.json";
  const std::string_view Bytes = fuzz::Bytes(Data + 1, Size - 1);
  World.Clear();
  WriteFile(World.Dir() / File, Bytes);

  std::unique_ptr<velmor::TVelmor> Driver;
  try {
    Driver = std::make_unique<velmor::TVelmor>();
  } catch (const velmor::Exception&) {
    fuzz::Check(Switches, "only the switches can make creation fail");
    return 0;
  }
  Driver->set_ConnectionType(0);
  Driver->set_ComNumber(1);
  Driver->set_BaudRate(6);
  Driver->Connect();
  Driver->GetShortECRStatus();
  // A print server the switches may name.
  Driver->set_ComputerName(u"srv.example.test");
  if (Driver->ServerConnect() == 0) Driver->GetShortECRStatus();
  Driver.reset();

  const std::string Stem = File.substr(0, File.find('.'));
  for (const auto& e : fs::directory_iterator(World.Dir()))
    if (e.path().filename().string().rfind(Stem + ".corrupt-", 0) == 0)
      fuzz::Check(ReadFile(e.path()) == Bytes, "a file moved aside is kept as it was");
  return 0;
}
