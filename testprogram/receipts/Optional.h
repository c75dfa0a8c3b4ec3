// A value that may be missing: the fields of the payment service's answers.
// Plain C++, so the service records build without Qt.
#pragma once

#include <stdexcept>
#include <utility>

namespace velmor {

class EOptionalEmpty : public std::runtime_error {
 public:
  EOptionalEmpty() : std::runtime_error("Optional value is Empty") {}
};

template <class T>
struct TOptional {
  T FValue{};
  bool HasValue = false;

  void SetValue(T Value) {
    FValue = std::move(Value);
    HasValue = true;
  }
  // Raises EOptionalEmpty when there is no value.
  const T& GetValue() const {
    if (!HasValue) throw EOptionalEmpty();
    return FValue;
  }
  const T& Value() const { return GetValue(); }
  // Marks the value missing; the old value is kept, not cleared.
  void SetEmpty() { HasValue = false; }
};

}  // namespace velmor
