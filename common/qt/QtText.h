// QString forms of the core's texts.
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace velmor::qt {

inline QString ToQString(std::u16string_view Text) {
  return QString::fromUtf16(Text.data(), static_cast<qsizetype>(Text.size()));
}

inline std::u16string ToU16(const QString& Text) { return Text.toStdU16String(); }

}  // namespace velmor::qt
