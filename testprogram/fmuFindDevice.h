// The device search page "Поиск устройства": asks the driver to look for the
// device on the serial ports and tells where it was found.
#pragma once

#include "testprogram/untPages.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace velmor {

class TfmFindDevice : public TPage {
  Q_OBJECT

 public:
  explicit TfmFindDevice(QWidget* parent = nullptr);

  // Editable, so its text is kept between runs like any other field.
  QPlainTextEdit* Memo;
  QPushButton* btnRead;

  void btnReadClick();
};

}  // namespace velmor
