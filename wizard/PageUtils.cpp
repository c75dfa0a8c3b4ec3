#include "wizard/PageUtils.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <cmath>

#include "wizard/WizardDriver.h"

namespace wizard {

void DisconnectDriver() {
  try {
    if (velmor::TVelmor* d = WizardDriver()) d->Disconnect();
  } catch (...) {
  }
}

TDisconnectGuard::~TDisconnectGuard() {
  if (FActive) DisconnectDriver();
}

QDateTime FromTDateTime(double Value) {
  const QDate base(1899, 12, 30);
  // The whole part counts days (negative before the base), the fraction is
  // the time of that day whatever the sign.
  const double days = std::trunc(Value);
  const double fraction = std::fabs(Value - days);
  const qint64 ms = std::llround(fraction * 86400000.0);
  return QDateTime(base.addDays(static_cast<qint64>(days)), QTime(0, 0)).addMSecs(ms);
}

double ToTDateTime(const QDateTime& Value) {
  const QDate base(1899, 12, 30);
  const qint64 days = base.daysTo(Value.date());
  const double fraction = Value.time().msecsSinceStartOfDay() / 86400000.0;
  return days < 0 ? static_cast<double>(days) - fraction : static_cast<double>(days) + fraction;
}

QFont BoldArial(int PixelSize) {
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(PixelSize);
  font.setBold(true);
  return font;
}

void SetTextColor(QWidget* Widget, const QColor& Color) {
  QPalette palette = Widget->palette();
  palette.setColor(QPalette::WindowText, Color);
  palette.setColor(QPalette::Text, Color);
  Widget->setPalette(palette);
}

void SetEditEnabled(QLineEdit* Edit, bool Enabled) {
  Edit->setEnabled(Enabled);
  QPalette palette = Edit->palette();
  const QPalette app = QApplication::palette();
  const QColor color = Enabled ? app.color(QPalette::Active, QPalette::Base) : app.color(QPalette::Active, QPalette::Button);
  palette.setColor(QPalette::Active, QPalette::Base, color);
  palette.setColor(QPalette::Inactive, QPalette::Base, color);
  palette.setColor(QPalette::Disabled, QPalette::Base, color);
  Edit->setPalette(palette);
}

}  // namespace wizard
