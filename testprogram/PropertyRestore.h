// A driver property written for one call and put back afterwards.
#pragma once

#include "driver/VelmorLib_TLB.h"

#include <cstdint>

namespace velmor {

// Reads the property on construction and writes that value back on
// destruction, however the scope ends (a check's silent abort included); a
// failure of the write-back is swallowed, since it runs while unwinding.
template <int32_t (TVelmor::*Get)() const, void (TVelmor::*Set)(int32_t)>
class TPropertyRestore {
 public:
  explicit TPropertyRestore(TVelmor& Driver) : FDriver(Driver), FSaved((Driver.*Get)()) {}
  ~TPropertyRestore() {
    try {
      (FDriver.*Set)(FSaved);
    } catch (...) {
    }
  }
  TPropertyRestore(const TPropertyRestore&) = delete;
  TPropertyRestore& operator=(const TPropertyRestore&) = delete;

  int32_t Saved() const { return FSaved; }

 private:
  TVelmor& FDriver;
  int32_t FSaved;
};

// The operator's password, while a page sends another one for one call.
using PasswordRestore = TPropertyRestore<&TVelmor::Password, &TVelmor::set_Password>;
using TimeoutRestore = TPropertyRestore<&TVelmor::Timeout, &TVelmor::set_Timeout>;

}  // namespace velmor
