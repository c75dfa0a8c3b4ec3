/*
 * Builds labelled input fields for grid pages, with Qt parents owning the widgets.
 */
#include "testprogram/FieldRows.h"

#include <QLabel>

namespace velmor {

QLineEdit* NewFieldEdit(QWidget* Page, const char* Name, bool ReadOnly, const QString& Text) {
  auto* e = new QLineEdit(Text, Page);
  e->setObjectName(Name);
  e->setReadOnly(ReadOnly);
  return e;
}

QSpinBox* NewSpinEdit(QWidget* Page, const char* Name, int Low, int High, int Value) {
  auto* s = new QSpinBox(Page);
  s->setObjectName(Name);
  // The range comes first because setValue clamps to the current one, by default 0 to 99.
  s->setRange(Low, High);
  s->setValue(Value);
  return s;
}

void AddFieldRow(QGridLayout* Grid, int Row, const QString& Label, QWidget* Field) {
  auto* label = new QLabel(Label, Field->parentWidget());
  label->setBuddy(Field);
  Grid->addWidget(label, Row, 0);
  Grid->addWidget(Field, Row, 1);
}

void ShowText(QLineEdit* Edit, const QString& Text) {
  Edit->setText(Text);
  // setText leaves the cursor at the end, which would scroll a long text to its tail.
  Edit->setCursorPosition(0);
}

}  // namespace velmor
