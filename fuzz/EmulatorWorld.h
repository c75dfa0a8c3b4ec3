// The emulated register for the targets that reach it through the driver
// module, as the programs do: a state folder of the target's own, made
// afresh when the register's documents pile up, so every run starts from the
// same register and stays fast.
#pragma once

#include "driver/VelmorLib_TLB.h"
#include "fuzz/FuzzSupport.h"

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

namespace fuzz {

class EmulatorWorld {
 public:
  // Creates the state folder and points the module at it. Call before the
  // first control is created.
  EmulatorWorld() {
    // In memory where the system has it: the register saves its state after
    // every document.
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    std::string tmpl = (base / "velmor-fuzz-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) {
      std::perror("mkdtemp");
      std::abort();
    }
    dir_ = tmpl;
    ::setenv("VELMOR_STATE_DIR", dir_.c_str(), 1);
    for (const char* v : {"VELMOR_EMU_FAIL_CREATE", "VELMOR_EMU_SCRIPT", "VELMOR_EMU_FRESH_FN",
                          "VELMOR_EMU_ANNOUNCE", "VELMOR_EMU_EXTRA_DEVICES"})
      ::unsetenv(v);
    // The register takes no time of its own here, whatever a switches file
    // says: a run stays within the fuzzer's timeout.
    ::setenv("VELMOR_EMU_LATENCY_MS", "0", 1);
    ::setenv("VELMOR_EMU_DUMP_DELAY_MS", "0", 1);
    ::setenv("VELMOR_EMU_DFU_SECONDS", "0", 1);  // the service command's DFU mode ends at once
  }
  ~EmulatorWorld() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  EmulatorWorld(const EmulatorWorld&) = delete;
  EmulatorWorld& operator=(const EmulatorWorld&) = delete;

  // Empties the state folder; no control may be alive.
  void Clear() {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir_, ec)) std::filesystem::remove_all(e.path(), ec);
  }

  const std::filesystem::path& Dir() const { return dir_; }

  // The default register afresh and Driver connected to it at COM1, 115200
  // baud: the control Driver held is dropped first, then the state folder is
  // emptied. Password, when given, is written before connecting.
  void ConnectDefault(std::unique_ptr<velmor::TVelmor>& Driver, std::optional<int32_t> Password = std::nullopt) {
    Driver.reset();
    Clear();
    Driver = std::make_unique<velmor::TVelmor>();
    Driver->set_ConnectionType(0);
    Driver->set_ComNumber(1);
    Driver->set_BaudRate(6);
    if (Password) Driver->set_Password(*Password);
    Check(Driver->Connect() == 0, "the default register answers");
  }

  // The tape's bytes from Offset on.
  std::string TapeFrom(uintmax_t Offset, const char* Name = "com1") const {
    std::ifstream In(dir_ / (std::string("tape-") + Name + ".txt"), std::ios::binary);
    In.seekg(static_cast<std::streamoff>(Offset));
    return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
  }

  // Bytes of the register's tape so far (0 when it has printed nothing).
  uintmax_t TapeSize(const char* Name = "com1") const {
    std::error_code ec;
    const uintmax_t n = std::filesystem::file_size(dir_ / (std::string("tape-") + Name + ".txt"), ec);
    return ec ? 0 : n;
  }

 private:
  std::filesystem::path dir_;
};

}  // namespace fuzz
