/*
 * Runs the driver's device search inside one button click and writes the outcome into the memo,
 * with the port and speed read back from the driver once the search returns zero.
 */
#include "testprogram/fmuFindDevice.h"

#include "common/ComPort.h"
#include "testprogram/PageSupport.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmor {

TfmFindDevice::TfmFindDevice(QWidget* parent) : TPage(parent) {
  setObjectName("fmFindDevice");
  setWindowTitle(QStringLiteral("Поиск устройства"));
  auto* layout = new QHBoxLayout(this);
  Memo = new QPlainTextEdit(this);
  Memo->setObjectName("Memo");
  Memo->setFont(FixedPitchFont(10));
  layout->addWidget(Memo, 1);
  auto* buttons = new QVBoxLayout;
  layout->addLayout(buttons);
  btnRead = NewButton(this, "btnRead", QStringLiteral("Поиск"), &TfmFindDevice::btnReadClick);
  btnRead->setToolTip(QStringLiteral("Поиск устройства"));
  buttons->addWidget(btnRead);
  buttons->addStretch(1);
}

void TfmFindDevice::btnReadClick() {
  TButtonBracket bracket(*this);
  Memo->clear();
  const auto d = Driver();
  // The code is not passed to Check, so a search without a result ends as a line in the memo and
  // not as a raised error.
  if (d->FindDevice() == 0) {
    Memo->appendPlainText(Res(u"Устройство найдено."));
    Memo->appendPlainText(Res(u"Порт: COM%1, Скорость: %2")
                              .arg(d->ComNumber())
                              .arg(ComPort::IntToBaudRate(d->BaudRate())));
  } else {
    Memo->appendPlainText(Res(u"Устройство не найдено."));
  }
}

}  // namespace velmor
