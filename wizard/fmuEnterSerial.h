// The device's serial number, written when the device has none yet.
#pragma once

#include "wizard/ParamPage.h"

class QLabel;
class QLineEdit;

namespace wizard {

class TfmEnterSerial : public TParamPage {
  Q_OBJECT
 public:
  explicit TfmEnterSerial(QWidget* Parent = nullptr);
  void FormShow() override;
  void Next() override;

  // The third ';'-separated field of a scanned label, else the text itself.
  static QString ExtractSerial(const QString& Text);
  // Neither empty nor only '0' characters.
  static bool IsSerialEntered(const QString& Serial);

  QLineEdit* edtSerial;
  QLabel* lblSerialEntered;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  // ReadSerialNumber and its "entered" rule; disconnects afterwards.
  QString ReadSerial(bool& Entered);
  bool FEntered = false;
};

}  // namespace wizard
