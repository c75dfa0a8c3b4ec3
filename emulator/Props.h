// The emulator's view of the control's catalogue: one index per property and
// per operation, generated from the shared X-macro table.
#pragma once

#include <cstdint>
#include <string_view>

#define VELMOR_EMU_CATALOGUE "driver/VelmorCatalogue.def"

namespace velmor::emu {

enum class PType : uint8_t { Integer, WideString, WordBool, Currency, Double, DateTime, Enum, Variant };

// Property indexes: P::ComNumber and so on.
enum class P : int {
#define VELMOR_PROP(Name, DispId, Type, Access) Name,
#define VELMOR_OP(Name, DispId)
#include VELMOR_EMU_CATALOGUE
#undef VELMOR_PROP
#undef VELMOR_OP
  Count_
};

// Operation indexes: Op::GetECRStatus and so on.
enum class Op : int {
#define VELMOR_PROP(Name, DispId, Type, Access)
#define VELMOR_OP(Name, DispId) Name,
#include VELMOR_EMU_CATALOGUE
#undef VELMOR_PROP
#undef VELMOR_OP
  Count_
};

inline constexpr int kPropCount = static_cast<int>(P::Count_);
inline constexpr int kOpCount = static_cast<int>(Op::Count_);

struct PropInfo {
  std::string_view name;
  int32_t dispid;
  PType type;
  bool readOnly;
};

struct OpInfo {
  std::string_view name;
  int32_t dispid;
};

const PropInfo& Info(P p);
const OpInfo& Info(Op op);
// -1 when the id names no property / operation.
int PropIndexById(int32_t dispid);
int OpIndexById(int32_t dispid);
int OpIndexByName(std::string_view name);

}  // namespace velmor::emu
