// The fiscal memory of a register without a fiscal storage: its
// fiscalizations, the closed shifts' totals, the EKLZ activations and the tax
// inspector's password with its lock (emulator/TaxOfficer.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace velmor::emu {

inline constexpr int64_t kDefaultTaxPassword = 123456;
inline constexpr int kFiscalizationLimit = 16;

struct FmFiscalization {
  int number = 0;
  std::u16string rnm, inn;
  int64_t password = 0;  // the tax inspector's password it set
  int session = 0;       // the last closed shift before it
  double date = 0;
  bool operator==(const FmFiscalization&) const = default;
};

struct FmShift {
  int number = 0;
  double date = 0;
  std::array<int64_t, 4> sums{};  // kopecks: sale, buy, return of sale, return of buy
  bool operator==(const FmShift&) const = default;
};

struct FmActivation {
  int number = 0;
  double date = 0;
  int session = 0;
  std::u16string eklzNumber;
  bool operator==(const FmActivation&) const = default;
};

struct FiscalMemory {
  int64_t taxPassword = kDefaultTaxPassword;
  bool blocked = false;  // a wrong tax password was sent
  std::vector<FmFiscalization> fiscalizations;
  std::vector<FmShift> shifts;
  std::vector<FmActivation> activations;
  bool operator==(const FiscalMemory&) const = default;
};

nlohmann::json FiscalMemoryToJson(const FiscalMemory& m);
// Raises BadValue("fiscalMemory") for a value that does not fit.
FiscalMemory FiscalMemoryFromJson(const nlohmann::json& j);

}  // namespace velmor::emu

namespace velmor::emu {

class World;
// The switch "fiscalMemoryDevice": adds the fiscal-memory register com9 with
// its seeded records once, when a world starts.
void AddFiscalMemoryDevice(World& w);

}  // namespace velmor::emu
