/*
 * Keeps each button's id in the button group equal to its index in FButtons, so the checked id
 * serves directly as the item index. Selection changes come back through the group's toggle
 * signal, whether a user or the program made them.
 */
#include "common/qt/RadioGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

namespace velmor::qt {

TRadioGroup::TRadioGroup(QWidget* Parent)
    : QGroupBox(Parent), FGroup(new QButtonGroup(this)), FLayout(new QGridLayout(this)) {
  FGroup->setExclusive(true);
  connect(FGroup, &QButtonGroup::idToggled, this, [this](int Id, bool Checked) {
    // A change toggles two buttons, the old one off and the new one on; only the second is
    // reported.
    if (Checked) emit ItemIndexChanged(Id);
  });
}

TRadioGroup::TRadioGroup(const QString& Title, const QStringList& Items, QWidget* Parent) : TRadioGroup(Parent) {
  setTitle(Title);
  SetItems(Items);
}

void TRadioGroup::SetItems(const QStringList& Items) {
  for (QRadioButton* Button : FButtons) {
    FGroup->removeButton(Button);
    delete Button;
  }
  FButtons.clear();
  FItems = Items;
  for (int I = 0; I < FItems.size(); ++I) {
    auto* Button = new QRadioButton(FItems[I], this);
    FGroup->addButton(Button, I);
    FButtons.push_back(Button);
  }
  Arrange();
}

int TRadioGroup::ItemIndex() const { return FGroup->checkedId(); }

void TRadioGroup::SetItemIndex(int Value) {
  if (Value < -1) Value = -1;
  // With no buttons this gives -1, which equals the current index, so the call ends below.
  if (Value >= FButtons.size()) Value = static_cast<int>(FButtons.size()) - 1;
  if (Value == ItemIndex()) return;
  if (Value < 0) {
    // An exclusive group never clears its last button by itself.
    FGroup->setExclusive(false);
    // The toggle handler ignores unchecking, hence the explicit signal with -1 afterwards.
    if (QAbstractButton* Checked = FGroup->checkedButton()) Checked->setChecked(false);
    FGroup->setExclusive(true);
    emit ItemIndexChanged(-1);
    return;
  }
  FButtons[Value]->setChecked(true);
}

void TRadioGroup::SetColumns(int Value) {
  FColumns = Value < 1 ? 1 : Value;
  Arrange();
}

QRadioButton* TRadioGroup::Button(int Index) const {
  return Index >= 0 && Index < FButtons.size() ? FButtons[Index] : nullptr;
}

void TRadioGroup::Arrange() {
  const int Count = static_cast<int>(FButtons.size());
  // Rounds up and fills column by column: 5 buttons in 2 columns give 3 rows, with buttons 0 to 2
  // in the first column and 3 and 4 in the second.
  const int Rows = (Count + FColumns - 1) / FColumns;
  for (int I = 0; I < Count; ++I) {
    FLayout->removeWidget(FButtons[I]);
    FLayout->addWidget(FButtons[I], Rows ? I % Rows : 0, Rows ? I / Rows : 0);
  }
}

}  // namespace velmor::qt
