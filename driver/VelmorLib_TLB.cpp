/*
 * Carries every access of the main control wrapper through one pattern: the control returns a
 * status and fills a value and an error text, and a failed status is raised before the value is
 * used. The generated accessors of TVelmor rest on these few methods.
 */
#include "driver/VelmorLib_TLB.h"

#include "driver/ClassIds.h"
#include "driver/ComObj.h"
#include "driver/Exceptions.h"

namespace velmor {

void RaiseControlError(int32_t status, const std::u16string& error) {
  throw EOleException(error.empty() ? SysErrorMessage(status) : error, status);
}

TVelmor::TVelmor() : control_(CreateComObject(CLASS_Velmor)) {}

TVelmor::TVelmor(DriverControlPtr control) : control_(std::move(control)) {
  // Tests the member, since the parameter has already been moved from.
  if (!control_) RaiseControlError(VELMOR_E_INVALIDARG, {});
}

TVelmor::~TVelmor() = default;

OleVariant TVelmor::GetProperty(int32_t dispId) const {
  OleVariant value;
  std::u16string error;
  int32_t status = control_->GetProperty(dispId, value, error);
  if (!Succeeded(status)) RaiseControlError(status, error);
  return value;
}

void TVelmor::SetProperty(int32_t dispId, const OleVariant& value) const {
  std::u16string error;
  int32_t status = control_->PutProperty(dispId, value, error);
  if (!Succeeded(status)) RaiseControlError(status, error);
}

int32_t TVelmor::CallOperation(int32_t dispId) const {
  OleVariant result;
  std::u16string error;
  int32_t status = control_->Invoke(dispId, {}, result, error);
  if (!Succeeded(status)) RaiseControlError(status, error);
  return tlb::AsInteger(result);
}

void TVelmor::CallValueMethod(int32_t dispId, const OleVariant& value) const {
  OleVariant result;
  std::u16string error;
  // A local copy serves as the one-element argument array, so nothing the control writes back can
  // reach the caller's const value.
  OleVariant arg = value;
  int32_t status = control_->Invoke(dispId, {&arg, 1}, result, error);
  // The result is dropped: for value methods only the status counts.
  if (!Succeeded(status)) RaiseControlError(status, error);
}

std::u16string TVelmor::CallStringMethod(int32_t dispId) const {
  OleVariant result;
  std::u16string error;
  int32_t status = control_->Invoke(dispId, {}, result, error);
  if (!Succeeded(status)) RaiseControlError(status, error);
  return tlb::AsWideString(std::move(result));
}

}  // namespace velmor
