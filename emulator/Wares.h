// The ware base of an emulated register: wares by code (1..9999) with their
// department, price, name and taxes, and what each ware sold in the shift.
// Kept with the device in the database, one row a ware; the store writes
// the wares named in TakeChanged().
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

namespace velmor::emu {

inline constexpr int kFirstWare = 1;
inline constexpr int kLastWare = 9999;

struct Ware {
  int department = 0;
  int64_t price = 0;  // Currency, four decimals
  std::u16string name;
  std::array<int, 4> taxes{};
  // Closed receipts of the shift `shift` with the ware, kopecks by receipt
  // type (0 sale, 1 buy, 2 return of sale, 3 return of buy).
  int shift = 0;
  std::array<int64_t, 4> shiftSums{};
  bool operator==(const Ware&) const = default;
};

class WareBase {
 public:
  const Ware* Find(int code) const;
  // Adds or replaces the ware; marks it for the store.
  Ware& Put(int code, const Ware& ware);
  // False when there is no such ware.
  bool Remove(int code);
  // What another program saved: set (or removed when null) without marking.
  void Load(int code, const Ware* ware);
  void Clear() {
    items_.clear();
    changed_.clear();
  }
  // Codes changed since the store last took them.
  std::set<int> TakeChanged();
  const std::map<int, Ware>& Items() const { return items_; }

 private:
  std::map<int, Ware> items_;
  std::set<int> changed_;
};

// A ware as one row's JSON, and back (BadValue naming a key that does not fit).
nlohmann::json WareToJson(const Ware& w);
Ware WareFromJson(const nlohmann::json& j);

}  // namespace velmor::emu
