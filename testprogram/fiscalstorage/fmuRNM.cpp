/*
 * Builds a registration number from three typed fields and can fill the serial number field from
 * the device. Generation works on the form's text alone and makes no driver call, so the serial
 * number may be typed or read beforehand. The result goes into a read-only field.
 */
#include "testprogram/fiscalstorage/fmuRNM.h"

#include <QGridLayout>
#include <QLabel>

#include "common/Cp1251.h"
#include "common/RegNumber.h"
#include "testprogram/BaseForm.h"
#include "testprogram/PageSupport.h"

namespace velmor {

TfmRNM::TfmRNM(QWidget* parent) : TPage(parent) {
  setObjectName("fmRNM");
  setWindowTitle(Res(u"РНМ"));
  auto* grid = new QGridLayout(this);
  auto addEdit = [&](const char* name, std::u16string_view label, int maxLength, int row) {
    grid->addWidget(new QLabel(Res(label), this), row, 0);
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    // A length of 0 means neither a limit nor the digits-only rule; the result field is created
    // that way.
    if (maxLength > 0) {
      edit->setMaxLength(maxLength);
      DigitsOnly(edit);
    }
    grid->addWidget(edit, row, 1);
    return edit;
  };
  edtNumber = addEdit("edtNumber", u"Номер ККТ (макс. 10 симв.):", 10, 0);
  edtINN = addEdit("edtINN", u"ИНН (макс. 12 симв.):", 12, 1);
  edtSerial = addEdit("edtSerial", u"Зав. Номер ККТ (макс 20 симв.):", 20, 2);
  edtRNM = addEdit("edtRNM", u"РНМ:", 0, 3);
  edtRNM->setReadOnly(true);
  ShowChars(edtSerial, 20);
  ShowChars(edtRNM, 16);

  btnOpenDrawer = NewButton(this, "btnOpenDrawer", Res(u"Сгенерировать РНМ"), &TfmRNM::btnOpenDrawerClick);
  btnGetSerial = NewButton(this, "btnGetSerial", Res(u"Запросить зав. номер"), &TfmRNM::btnGetSerialClick);
  grid->addWidget(btnOpenDrawer, 4, 1, Qt::AlignLeft);
  grid->addWidget(btnGetSerial, 5, 1, Qt::AlignLeft);
  grid->setRowStretch(6, 1);
  grid->setColumnStretch(2, 1);
}

// The inputs are read at the moment of the click, so a later edit does not change a number already
// shown.
void TfmRNM::btnOpenDrawerClick() {
  TButtonBracket bracket(*this);
  // The rule works on 8-bit text: the fields in the system's code page.
  auto ansi = [](const QLineEdit* e) { return Cp1251::FromUnicode(U(e->text())); };
  const std::string rnm = GenerateRNM(ansi(edtNumber), ansi(edtINN), ansi(edtSerial), RnmFill::Truncate);
  edtRNM->setText(Q(Cp1251::ToUnicode(rnm)));
}

void TfmRNM::btnGetSerialClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  // Checked before the field is touched, so a failed read keeps the serial number already entered.
  Check(d->ReadSerialNumber());
  // The field's limit applies to setText too: anything beyond 20 characters is cut off.
  edtSerial->setText(Q(d->SerialNumber()));
}

}  // namespace velmor
