// Small helpers the wizard's pages share.
#pragma once

#include <QDateTime>
#include <QFont>
#include <QString>

class QLabel;
class QLineEdit;
class QWidget;

namespace wizard {

// Disconnects the wizard's control when the scope ends (the driver connects
// again by itself on its next operation). Errors of the disconnect itself
// are not reported: the page's own error, if any, is the one that matters.
class TDisconnectGuard {
 public:
  TDisconnectGuard() = default;
  TDisconnectGuard(const TDisconnectGuard&) = delete;
  TDisconnectGuard& operator=(const TDisconnectGuard&) = delete;
  ~TDisconnectGuard();
  void Dismiss() { FActive = false; }

 private:
  bool FActive = true;
};
// Disconnects now (same rule as above).
void DisconnectDriver();

// TDateTime (days since 1899-12-30, the fraction the time of day) and back,
// in local time.
QDateTime FromTDateTime(double Value);
double ToTDateTime(const QDateTime& Value);

QFont BoldArial(int PixelSize);
void SetTextColor(QWidget* Widget, const QColor& Color);
// The window or button-face background of an edit, as enabled or disabled.
void SetEditEnabled(QLineEdit* Edit, bool Enabled);

}  // namespace wizard
