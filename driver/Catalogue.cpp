/*
 * Finds catalogue rows by binary search over sorted pointers, leaving the constant tables in their
 * own order. Properties, operations and methods each have an Index, built at the first lookup in
 * that table and only read afterwards, so lookups take no lock of their own. CatalogueName tries
 * the three tables in turn.
 */
#include "driver/Catalogue.h"

#include <algorithm>
#include <array>

namespace velmor {

namespace {

// Holds pointers into the row array, not copies, so the array must outlive the index; the
// catalogue tables are static.
template <typename Row, size_t N>
struct Index {
  std::array<const Row*, N> byId;
  std::array<const Row*, N> byName;

  explicit Index(const Row (&rows)[N]) {
    for (size_t i = 0; i < N; ++i) byId[i] = byName[i] = &rows[i];
    // Both orders must match the comparisons in Find, or the binary search misses rows.
    std::sort(byId.begin(), byId.end(), [](const Row* a, const Row* b) { return a->dispId < b->dispId; });
    std::sort(byName.begin(), byName.end(), [](const Row* a, const Row* b) { return a->name < b->name; });
  }

  const Row* Find(int32_t id) const {
    // lower_bound stops at the first id not below the wanted one, so equality is still checked:
    // with ids 3, 7, 9 a search for 5 lands on 7 and gives null.
    auto it = std::lower_bound(byId.begin(), byId.end(), id,
                               [](const Row* r, int32_t v) { return r->dispId < v; });
    return it != byId.end() && (*it)->dispId == id ? *it : nullptr;
  }

  const Row* Find(std::string_view name) const {
    auto it = std::lower_bound(byName.begin(), byName.end(), name,
                               [](const Row* r, std::string_view v) { return r->name < v; });
    return it != byName.end() && (*it)->name == name ? *it : nullptr;
  }
};

// A local static is initialised once even when threads race for the first lookup.
const auto& PropertyIndex() {
  static const Index<PropertyInfo, kPropertyCount> index(kProperties);
  return index;
}

const auto& OperationIndex() {
  static const Index<OperationInfo, kOperationCount> index(kOperations);
  return index;
}

const auto& MethodIndex() {
  static const Index<MethodInfo, std::size(kMethods)> index(kMethods);
  return index;
}

}  // namespace

const PropertyInfo* FindProperty(int32_t dispId) { return PropertyIndex().Find(dispId); }
const PropertyInfo* FindPropertyByName(std::string_view name) { return PropertyIndex().Find(name); }
const OperationInfo* FindOperation(int32_t dispId) { return OperationIndex().Find(dispId); }
const OperationInfo* FindOperationByName(std::string_view name) { return OperationIndex().Find(name); }
const MethodInfo* FindMethod(int32_t dispId) { return MethodIndex().Find(dispId); }
const MethodInfo* FindMethodByName(std::string_view name) { return MethodIndex().Find(name); }

// The order of the tries does not affect the answer, since the header asserts that ids are unique
// across the three tables.
std::string_view CatalogueName(int32_t dispId) {
  if (const auto* p = FindProperty(dispId)) return p->name;
  if (const auto* o = FindOperation(dispId)) return o->name;
  if (const auto* m = FindMethod(dispId)) return m->name;
  return {};
}

const char* PropTypeName(PropType type) {
  switch (type) {
    case PropType::Integer: return "Integer";
    case PropType::WideString: return "WideString";
    case PropType::WordBool: return "WordBool";
    case PropType::Currency: return "Currency";
    case PropType::Double: return "Double";
    case PropType::DateTime: return "TDateTime";
    case PropType::Enum: return "Enum";
    case PropType::Variant: return "OleVariant";
  }
  // Reached only by a value outside the enumeration, such as a cast number.
  return "?";
}

}  // namespace velmor
