// Lookups over the main control's catalogue (VelmorCatalogue.def): the rows
// by dispatch id and by name, for messages, the emulator and the recorder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace velmor {

enum class PropType : uint8_t { Integer, WideString, WordBool, Currency, Double, DateTime, Enum, Variant };
enum class PropAccess : uint8_t { ro, rw };

struct PropertyInfo {
  std::string_view name;
  int32_t dispId;
  PropType type;
  PropAccess access;
};

struct OperationInfo {
  std::string_view name;
  int32_t dispId;
};

// A method with one value argument (hasArg) or a method returning a text.
struct MethodInfo {
  std::string_view name;
  int32_t dispId;
  bool hasArg;
  PropType argType;  // of the argument, or of the result when !hasArg
};

// Dispatch ids by name: dispid::Password, dispid::Connect...
namespace dispid {
enum : int32_t {
#define VELMOR_PROP(Name, DispId, Type, Access) Name = DispId,
#define VELMOR_OP(Name, DispId) Name = DispId,
#define VELMOR_VALUE_METHOD(Name, DispId, ArgType) Name = DispId,
#define VELMOR_STRING_METHOD(Name, DispId) Name = DispId,
#include "driver/VelmorCatalogue.def"
};
}  // namespace dispid

namespace dispid1c {
enum : int32_t {
#define VELMOR_1C_PROP(Name, DispId, Type, Access) Name = DispId,
#include "driver/VelmorCatalogue.def"
};
}  // namespace dispid1c

inline constexpr PropertyInfo kProperties[] = {
#define VELMOR_PROP(Name, DispId, Type, Access) {#Name, DispId, PropType::Type, PropAccess::Access},
#include "driver/VelmorCatalogue.def"
};

inline constexpr OperationInfo kOperations[] = {
#define VELMOR_OP(Name, DispId) {#Name, DispId},
#include "driver/VelmorCatalogue.def"
};

inline constexpr MethodInfo kMethods[] = {
#define VELMOR_VALUE_METHOD(Name, DispId, ArgType) {#Name, DispId, true, PropType::ArgType},
#define VELMOR_STRING_METHOD(Name, DispId) {#Name, DispId, false, PropType::WideString},
#include "driver/VelmorCatalogue.def"
};

inline constexpr PropertyInfo k1CProperties[] = {
#define VELMOR_1C_PROP(Name, DispId, Type, Access) {#Name, DispId, PropType::Type, PropAccess::Access},
#include "driver/VelmorCatalogue.def"
};

inline constexpr size_t kPropertyCount = std::size(kProperties);
inline constexpr size_t kOperationCount = std::size(kOperations);

static_assert(kPropertyCount == 397, "the programs use 397 properties of the control");
static_assert(kOperationCount == 243, "the programs call 243 operations of the control");
static_assert(std::size(kMethods) == 5, "four value methods and GetPortNames");

namespace catalogue_detail {
constexpr bool IdsUnique() {
  constexpr size_t n = kPropertyCount + kOperationCount + std::size(kMethods);
  int32_t ids[n] = {};
  size_t k = 0;
  for (const auto& p : kProperties) ids[k++] = p.dispId;
  for (const auto& o : kOperations) ids[k++] = o.dispId;
  for (const auto& m : kMethods) ids[k++] = m.dispId;
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j)
      if (ids[i] == ids[j]) return false;
  return true;
}
constexpr bool NamesUnique() {
  constexpr size_t n = kPropertyCount + kOperationCount + std::size(kMethods);
  std::string_view names[n] = {};
  size_t k = 0;
  for (const auto& p : kProperties) names[k++] = p.name;
  for (const auto& o : kOperations) names[k++] = o.name;
  for (const auto& m : kMethods) names[k++] = m.name;
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j)
      if (names[i] == names[j]) return false;
  return true;
}
}  // namespace catalogue_detail

static_assert(catalogue_detail::IdsUnique(), "dispatch ids of the catalogue must be unique");
static_assert(catalogue_detail::NamesUnique(), "names of the catalogue must be unique");

// Null when the id or name is not in the catalogue.
const PropertyInfo* FindProperty(int32_t dispId);
const PropertyInfo* FindPropertyByName(std::string_view name);
const OperationInfo* FindOperation(int32_t dispId);
const OperationInfo* FindOperationByName(std::string_view name);
const MethodInfo* FindMethod(int32_t dispId);
const MethodInfo* FindMethodByName(std::string_view name);

inline std::span<const PropertyInfo> AllProperties() { return kProperties; }
inline std::span<const OperationInfo> AllOperations() { return kOperations; }
inline std::span<const MethodInfo> AllMethods() { return kMethods; }

// The name of any catalogued id (property, operation or method), else empty.
std::string_view CatalogueName(int32_t dispId);
const char* PropTypeName(PropType type);

}  // namespace velmor
