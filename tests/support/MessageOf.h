// The message of the exception a call raises, "(no exception)" when it
// raises none: for tables of failing cases.
#pragma once

#include <exception>
#include <functional>
#include <string>

namespace velmor::test {

inline std::string MessageOf(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(no exception)";
}

}  // namespace velmor::test
