// A widget's tag: a small integer kept with the widget (the dynamic property
// "Tag"), 0 when none was set.
#pragma once

#include <QVariant>
#include <QWidget>

namespace velmor::qt {

// A widget with this tag is not stored by SaveControlParams, nor anything
// inside it (password and key fields).
inline constexpr int kTagNotStored = 1000;

inline int Tag(const QWidget* Widget) { return Widget->property("Tag").toInt(); }

inline void SetTag(QWidget* Widget, int Value) { Widget->setProperty("Tag", Value); }

}  // namespace velmor::qt
