// Per-register overrides of the model profile, from the switches
// "modelParams" and "fonts" (env VELMOR_EMU_MODEL_PARAMS, VELMOR_EMU_FONTS:
// the same JSON text, which replaces the file's):
//   "modelParams": {"com1": {"17": true, "32": 254, "71": 0}}
//   "fonts": {"com1": {"2": {"printWidth": 576, "charWidth": 0, "charHeight": 24}}}
//   "deviceInfo": {"com1": {"portNumber": 3, "fnSoftVersion": "EMU-FN 1.1.05"}}
// (env VELMOR_EMU_DEVICE_INFO): the PortNumber the status reports (0..3)
// and the fiscal storage's firmware text.
// A register's name, or "all" for every register. Parameter 32 is also the
// model id the register reports; 71 switches the fiscal storage off (never
// on where the model has none). A font replaces the model's font of that
// number; a parameter or font the model does not have is left out.
#pragma once

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "emulator/Model.h"

namespace velmor::emu {

struct Device;

// The entries of an override switch's value that fit; the switch's key in
// rejected for each one that does not.
nlohmann::json CheckedOverrides(const std::string& key, const nlohmann::json& value,
                                std::vector<std::string>& rejected);

class ProfileOverrides {
 public:
  // Points every register at its model's profile with its overrides (the
  // plain profile when it has none). What the environment gives that does
  // not fit goes into rejected.
  void Apply(std::vector<Device>& devices, const nlohmann::json& switches, std::vector<std::string>& rejected);

 private:
  // Profiles built so far, by model and overrides; never freed, so a
  // register's pointer stays good.
  std::map<std::string, std::unique_ptr<Profile>> built_;
};

}  // namespace velmor::emu
