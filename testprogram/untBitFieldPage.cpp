/*
 * Shows a 32-bit settings value as a decimal number and a column of check boxes, and turns the
 * ticks back into a number. A read keeps the raw value in FRead and spreads its bits over the
 * boxes, a click recomputes the number shown, and a write sends the same combination to the
 * driver. CheckBoxes, Captions and FBits run in parallel, so one index means the same bit in all
 * three.
 */
#include "testprogram/untBitFieldPage.h"

#include "testprogram/PageSupport.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace velmor {

namespace {

constexpr int kTable = 17;
constexpr int kRow = 1;

}  // namespace

TBitFieldPage::TBitFieldPage(QWidget* parent, int Field, const char16_t* ValueLabel, std::span<const TBitBox> Boxes)
    : TPage(parent), FField(Field) {
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  layout->addLayout(top);
  edtValue = new QLineEdit(this);
  edtValue->setObjectName("edtValue");
  edtValue->setReadOnly(true);
  ShowChars(edtValue, 10);
  auto* label = new QLabel(Res(ValueLabel), this);
  label->setBuddy(edtValue);
  top->addWidget(label);
  top->addWidget(edtValue);
  btnReadValue = NewButton(this, "btnReadValue", Res(u"Прочитать"), &TBitFieldPage::btnReadValueClick);
  btnWriteValue = NewButton(this, "btnWriteValue", Res(u"Записать"), &TBitFieldPage::btnWriteValueClick);
  top->addWidget(btnReadValue);
  top->addWidget(btnWriteValue);
  top->addStretch(1);
  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  grid->setColumnStretch(1, 1);
  for (const TBitBox& b : Boxes) {
    // The caption wraps in a label of its own: the longest ones are wider
    // than the page.
    auto* box = new QCheckBox(this);
    box->setObjectName(b.Name);
    const QString caption = Res(b.Caption);
    box->setAccessibleName(caption);
    const QString tip =
        Res(u"Таблица 17, поле %1, бит %2 (%3)").arg(Field).arg(b.Bit).arg(static_cast<quint32>(1u << b.Bit));
    box->setToolTip(tip);
    auto* text = new QLabel(caption, this);
    text->setObjectName(QString("lbl") + b.Name);
    text->setWordWrap(true);
    text->setTextFormat(Qt::PlainText);
    text->setBuddy(box);
    text->setToolTip(tip);
    text->installEventFilter(this);
    // clicked comes from the user only: setting a box's state sends none.
    connect(box, &QCheckBox::clicked, this, qt::Guarded(this, &TBitFieldPage::BoxClicked));
    // An empty QGridLayout already reports one row, so the first box goes to row 1 and row 0 stays
    // empty.
    const int row = grid->rowCount();
    grid->addWidget(box, row, 0, Qt::AlignTop);
    grid->addWidget(text, row, 1);
    CheckBoxes.push_back(box);
    Captions.push_back(text);
    FBits.push_back(b.Bit);
    // Bit must lie between 0 and 31, as a wider shift of a 32-bit value is undefined. Boxes for
    // bits 0 and 2 give the mask 5.
    FMask |= 1u << b.Bit;
  }
  layout->addStretch(1);
  SetValue(0);
}

uint32_t TBitFieldPage::GetValue() const {
  // Takes the bits without a box from the last read: with FRead 13 and FMask 5 this leaves 8, and
  // ticking only bit 0 then gives 9.
  uint32_t value = FRead & ~FMask;
  for (size_t i = 0; i < CheckBoxes.size(); ++i)
    if (CheckBoxes[i]->isChecked()) value |= 1u << FBits[i];
  return value;
}

// Leaves FRead alone, so after a direct call GetValue still takes the bits without a box from the
// last read, not from Value.
void TBitFieldPage::SetValue(uint32_t Value) {
  edtValue->setText(QString::number(Value));
  for (size_t i = 0; i < CheckBoxes.size(); ++i) CheckBoxes[i]->setChecked((Value >> FBits[i]) & 1);
}

bool TBitFieldPage::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton)
    for (size_t i = 0; i < Captions.size(); ++i)
      if (Captions[i] == Watched && CheckBoxes[i]->isEnabled()) {
        // click() toggles the box and emits clicked, so BoxClicked updates edtValue just as for a
        // click on the box itself; setChecked would not.
        CheckBoxes[i]->click();
        return true;
      }
  return TPage::eventFilter(Watched, Event);
}

void TBitFieldPage::BoxClicked() { edtValue->setText(QString::number(GetValue())); }

void TBitFieldPage::btnReadValueClick() {
  TButtonBracket bracket(*this);
  const auto value = static_cast<uint32_t>(Driver()->ReadTableInt(kTable, kRow, FField));
  // Stored only once the read has returned, so an exception from it leaves the previous value and
  // ticks in place.
  FRead = value;
  SetValue(value);
}

void TBitFieldPage::btnWriteValueClick() {
  TButtonBracket bracket(*this);
  Driver()->WriteTableInt(kTable, kRow, static_cast<uint32_t>(FField), GetValue());
}

}  // namespace velmor
