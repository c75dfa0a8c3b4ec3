// The emulated register's own files, read when a control starts its world:
// the state (state.json) or the switches (switches.json), as the first byte
// picks, holding the rest of the input. Whatever they hold, a control is
// created (unless the switches say creation fails) and its register
// answers; a state that cannot be read is kept aside byte for byte and a
// readable default takes its place.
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
  const bool State = (Data[0] & 1) == 0;
  const std::string_view Bytes = fuzz::Bytes(Data + 1, Size - 1);
  World.Clear();
  WriteFile(World.Dir() / (State ? "state.json" : "switches.json"), Bytes);

  std::unique_ptr<velmor::TVelmor> Driver;
  try {
    Driver = std::make_unique<velmor::TVelmor>();
  } catch (const velmor::Exception&) {
    fuzz::Check(!State, "only the switches can make creation fail");
    return 0;
  }
  Driver->set_ConnectionType(0);
  Driver->set_ComNumber(1);
  Driver->set_BaudRate(6);
  Driver->Connect();
  Driver->GetShortECRStatus();
  Driver.reset();

  if (State) {
    bool Aside = false;
    for (const auto& e : fs::directory_iterator(World.Dir()))
      if (e.path().filename().string().rfind("state.corrupt-", 0) == 0) {
        fuzz::Check(ReadFile(e.path()) == Bytes, "an unreadable state is kept aside as it was");
        Aside = true;
      }
    if (Aside) fuzz::Check(!ReadFile(World.Dir() / "state.json").empty(), "a default state takes its place");
  }
  return 0;
}
