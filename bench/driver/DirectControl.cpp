// The reference for the bench: a control in this program, reached by a plain
// virtual call (kept in its own file so the call is not devirtualised).
#include "bench/driver/DirectControl.h"

#include "driver/Catalogue.h"

namespace velmor::bench {

namespace {

class DirectControl final : public IDriverControl {
 public:
  int32_t GetProperty(int32_t, OleVariant& value, std::u16string&) override {
    value = OleVariant::FromInteger(stored_);
    return 0;
  }
  int32_t PutProperty(int32_t, const OleVariant& value, std::u16string&) override {
    stored_ = static_cast<int32_t>(value.RawInt());
    return 0;
  }
  int32_t Invoke(int32_t, std::span<OleVariant>, OleVariant& result, std::u16string&) override {
    result = OleVariant::FromInteger(0);
    return 0;
  }

 private:
  int32_t stored_ = 0;
};

}  // namespace

DriverControlPtr MakeDirectControl() { return std::make_shared<DirectControl>(); }

}  // namespace velmor::bench
