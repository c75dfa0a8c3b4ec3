// The interface of a created driver control.
//
// A control is reached by dispatch id: read a property, write a property,
// call an operation. Each access returns a status (VELMOR_S_OK, or a negative
// failure code of driver/VelmorAbi.h) and, on failure, the control's error
// description in `error` (empty when the control gives none). A device result
// code is never a failure: it is the operation's result value.
//
// Implementations serialise their own accesses: one control may be used from
// several threads.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "driver/Types.h"

namespace velmor {

class IDriverControl {
 public:
  virtual ~IDriverControl() = default;

  virtual int32_t GetProperty(int32_t dispId, OleVariant& value, std::u16string& error) = 0;
  virtual int32_t PutProperty(int32_t dispId, const OleVariant& value, std::u16string& error) = 0;
  virtual int32_t Invoke(int32_t dispId, std::span<OleVariant> args, OleVariant& result,
                         std::u16string& error) = 0;
};

using DriverControlPtr = std::shared_ptr<IDriverControl>;

inline bool Succeeded(int32_t status) { return status >= 0; }

}  // namespace velmor
