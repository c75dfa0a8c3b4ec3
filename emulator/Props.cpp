/*
 * Holds the tables of properties and operations and finds their entries by enum value, dispatch id
 * or name. Both tables come from the same catalogue, included twice with different macros. An
 * entry's position serves as its enum value, so the catalogue's order must match P and Op. The
 * finders return such a position, or -1 when nothing matches.
 */
#include "emulator/Props.h"

#include <algorithm>
#include <array>
#include <vector>

namespace velmor::emu {
namespace {

// The catalogue's type and access words are pasted onto kType and kAccess, so "ro" becomes
// kAccessro, which is true.
constexpr PType kTypeInteger = PType::Integer;
constexpr PType kTypeWideString = PType::WideString;
constexpr PType kTypeWordBool = PType::WordBool;
constexpr PType kTypeCurrency = PType::Currency;
constexpr PType kTypeDouble = PType::Double;
constexpr PType kTypeDateTime = PType::DateTime;
constexpr PType kTypeEnum = PType::Enum;
constexpr PType kTypeVariant = PType::Variant;
constexpr bool kAccessro = true;
constexpr bool kAccessrw = false;

// VELMOR_OP expands to nothing here, so operations add no rows.
const std::array<PropInfo, kPropCount> kProps = {{
#define VELMOR_PROP(Name, DispId, Type, Access) {#Name, DispId, kType##Type, kAccess##Access},
#define VELMOR_OP(Name, DispId)
#include VELMOR_EMU_CATALOGUE
#undef VELMOR_PROP
#undef VELMOR_OP
}};

const std::array<OpInfo, kOpCount> kOps = {{
#define VELMOR_PROP(Name, DispId, Type, Access)
#define VELMOR_OP(Name, DispId) {#Name, DispId},
#include VELMOR_EMU_CATALOGUE
#undef VELMOR_PROP
#undef VELMOR_OP
}};

// Sorted pairs of key and table position, as the binary search in Find requires.
struct Index {
  std::vector<std::pair<int32_t, int>> props, ops;
  std::vector<std::pair<std::string_view, int>> opNames;
  Index() {
    for (int i = 0; i < kPropCount; ++i) props.emplace_back(kProps[i].dispid, i);
    for (int i = 0; i < kOpCount; ++i) {
      ops.emplace_back(kOps[i].dispid, i);
      opNames.emplace_back(kOps[i].name, i);
    }
    std::sort(props.begin(), props.end());
    std::sort(ops.begin(), ops.end());
    std::sort(opNames.begin(), opNames.end());
  }
};

const Index& TheIndex() {
  // Built once, on the first lookup.
  static const Index index;
  return index;
}

template <typename K>
int Find(const std::vector<std::pair<K, int>>& v, K key) {
  // Gives the first entry not below the key, so equality must still be tested: with ids 3 and 7,
  // looking for 5 lands on 7 and yields -1.
  auto it =
      std::lower_bound(v.begin(), v.end(), key, [](const std::pair<K, int>& a, const K& k) { return a.first < k; });
  return it != v.end() && it->first == key ? it->second : -1;
}

}  // namespace

// The index is not checked, so a -1 from a finder must not be cast to P or Op.
const PropInfo& Info(P p) { return kProps[static_cast<int>(p)]; }
const OpInfo& Info(Op op) { return kOps[static_cast<int>(op)]; }
int PropIndexById(int32_t dispid) { return Find(TheIndex().props, dispid); }
int OpIndexById(int32_t dispid) { return Find(TheIndex().ops, dispid); }
int OpIndexByName(std::string_view name) { return Find(TheIndex().opNames, name); }

}  // namespace velmor::emu
