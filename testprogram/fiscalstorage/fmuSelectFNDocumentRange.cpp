/*
 * Lets the user choose a first and last document number through two spin boxes and returns the
 * pair with the OK or Cancel answer. The number of available documents bounds both boxes, and the
 * initial choice is the whole range. Stepping in either box is tied to a shared condition on the
 * two values, supplied as a callback once both boxes exist.
 */
#include "testprogram/fiscalstorage/fmuSelectFNDocumentRange.h"

#include "common/qt/Dialogs.h"
#include "testprogram/PageSupport.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace velmor {

// Guards steps made by arrows, keys or wheel; typed values do not pass through here. Without a
// callback the box steps as usual.
void TRangeSpinBox::stepBy(int Steps) {
  if (FAllowed && !FAllowed()) return;
  QSpinBox::stepBy(Steps);
}

// Uses the same condition as stepBy, so the arrows look disabled exactly when a step would be
// ignored.
QAbstractSpinBox::StepEnabled TRangeSpinBox::stepEnabled() const {
  if (FAllowed && !FAllowed()) return StepNone;
  return QSpinBox::stepEnabled();
}

TfmSelectFNDocumentRange::TfmSelectFNDocumentRange(int32_t Count, QWidget* Parent) : QDialog(Parent) {
  setObjectName("fmSelectFNDocumentRange");
  setWindowTitle(Res(u"Выберите диапазон документов"));
  auto* layout = new QVBoxLayout(this);
  lblFNInfo = new QLabel(Res(u"В ФН доступно %1 документов").arg(Count), this);
  lblFNInfo->setObjectName("lblFNInfo");
  layout->addWidget(lblFNInfo);
  layout->addWidget(new QLabel(Res(u"Выберите диапазон документов:"), this));

  auto* fields = new QHBoxLayout;
  layout->addLayout(fields);
  // With no documents the range 1 to 0 stays as it is: each box holds its
  // one value, so OK reads nothing.
  const int last = std::max(Count, 0);
  edtFirstDocumentNumber = new TRangeSpinBox(this);
  edtFirstDocumentNumber->setObjectName("edtFirstDocumentNumber");
  // The upper bound never falls below 1, so a Count of 0 gives 1 to 1 here and 0 to 0 in the other
  // box; a Count of 5 gives 1 to 5 in both.
  edtFirstDocumentNumber->setRange(1, std::max(last, 1));
  edtFirstDocumentNumber->setValue(1);
  edtLastDocumentNumber = new TRangeSpinBox(this);
  edtLastDocumentNumber->setObjectName("edtLastDocumentNumber");
  edtLastDocumentNumber->setRange(last == 0 ? 0 : 1, last);
  edtLastDocumentNumber->setValue(last);
  // Reads both boxes on each call, so it reflects their present values and needs both pointers to
  // be set.
  const auto ordered = [this] { return edtLastDocumentNumber->value() >= edtFirstDocumentNumber->value(); };
  edtFirstDocumentNumber->SetStepAllowed(ordered);
  edtLastDocumentNumber->SetStepAllowed(ordered);
  for (TRangeSpinBox* box : {edtFirstDocumentNumber, edtLastDocumentNumber}) {
    // Ten digits are the width of the largest int32_t value, 2147483647; the extra 40 pixels leave
    // room beside the text.
    box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QString(10, u'0')) + 40);
    fields->addWidget(box);
  }
  fields->addStretch(1);

  auto* buttons = new QHBoxLayout;
  layout->addLayout(buttons);
  buttons->addStretch(1);
  btnOK = new QPushButton(Res(u"OK"), this);
  btnOK->setObjectName("btnOK");
  btnOK->setDefault(true);
  btnCancel = new QPushButton(Res(u"Отмена"), this);
  btnCancel->setObjectName("btnCancel");
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Last works both ways: it comes in as the number of documents and goes out as the end of the
// chosen range. First is output only.
bool QuerySelectFNDocumentRange(int32_t& First, int32_t& Last) {
  // No parent: the dialog is centred on the desktop.
  TfmSelectFNDocumentRange dialog(Last);
  const bool ok = qt::ExecDialog(dialog) == QDialog::Accepted;
  // Both values are written on Cancel too, so the caller must test the result before using them
  // and cannot count on Last keeping the document count.
  First = dialog.edtFirstDocumentNumber->value();
  Last = dialog.edtLastDocumentNumber->value();
  return ok;
}

}  // namespace velmor
