#include "wizard/PageUtils.h"

#include <QApplication>
#include <QLabel>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QValidator>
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

QString WithDefaultSuffix(const QString& FileName, const QString& Suffix) {
  const qsizetype name = FileName.lastIndexOf(QLatin1Char('/')) + 1;
  if (FileName.indexOf(QLatin1Char('.'), name) >= 0) return FileName;
  return FileName + QLatin1Char('.') + Suffix;
}

QDateTime FromTDateTime(double Value) { return velmor::qt::FromTDateTime(Value).value_or(QDateTime()); }

QDateTime DeviceDateTime(double Date, double Time) {
  return FromTDateTime(std::floor(Date) + (Time - std::floor(Time)));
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

namespace {

// The edit asks about every new text, the program's (setText: the edit is
// not modified then) as well as the user's, and undoes a change of the
// user's that is refused. Beyond the limit the user may only shorten the
// text: that is how the program's longer text stays whole.
class TDigitsValidator : public QValidator {
 public:
  TDigitsValidator(QLineEdit* Edit, int TypedMax) : QValidator(Edit), FEdit(Edit), FTypedMax(TypedMax) {}
  void SetTypedMax(int TypedMax) { FTypedMax = TypedMax; }

  State validate(QString& Input, int&) const override {
    for (QChar ch : Input)
      if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return Invalid;
    const bool typed = FEdit->isModified();
    if (typed && FTypedMax > 0 && Input.size() > FTypedMax && Input.size() > FLast) return Invalid;
    FLast = Input.size();
    return Acceptable;
  }

 private:
  QLineEdit* FEdit;
  int FTypedMax;
  mutable qsizetype FLast = 0;
};

}  // namespace

void SetDigitsOnly(QLineEdit* Edit, int TypedMax) {
  if (auto* existing = dynamic_cast<TDigitsValidator*>(const_cast<QValidator*>(Edit->validator()))) {
    existing->SetTypedMax(TypedMax);
    return;
  }
  Edit->setValidator(new TDigitsValidator(Edit, TypedMax));
}

void KeepRoomWhenHidden(QWidget* Widget) {
  QSizePolicy policy = Widget->sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  Widget->setSizePolicy(policy);
}

QVBoxLayout* CentredColumn(QWidget* Page, int Top) {
  auto* outer = new QVBoxLayout(Page);
  outer->setContentsMargins(16, Top, 16, 16);
  auto* row = new QHBoxLayout;
  outer->addLayout(row);
  outer->addStretch(1);
  row->addStretch(1);
  auto* column = new QVBoxLayout;
  row->addLayout(column);
  row->addStretch(1);
  return column;
}

QListWidget* ChoiceList(QWidget* Parent, const QStringList& Items, int Width, int Rows) {
  auto* list = new QListWidget(Parent);
  list->setObjectName(QStringLiteral("listBox"));
  list->setFont(BoldArial(16));
  list->addItems(Items);
  list->setMinimumWidth(qMax(Width, list->sizeHintForColumn(0) + 2 * list->frameWidth() + 8));
  const int row = qMax(list->fontMetrics().height() + 4, list->sizeHintForRow(0));
  list->setFixedHeight(row * Rows + 2 * list->frameWidth() + 4);
  return list;
}

}  // namespace wizard
