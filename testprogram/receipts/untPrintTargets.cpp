#include "testprogram/receipts/untPrintTargets.h"

namespace velmor {

void SetPrintFlags(TVelmor& Driver, std::initializer_list<TPrintFlag> Flags) {
  for (const TPrintFlag& f : Flags) (Driver.*f.Property)(f.Box->isChecked());
}

QCheckBox* NewPrintFlag(QWidget* Page, const char* Name, const QString& Caption, bool Checked) {
  auto* box = new QCheckBox(Caption, Page);
  box->setObjectName(Name);
  box->setChecked(Checked);
  return box;
}

}  // namespace velmor
