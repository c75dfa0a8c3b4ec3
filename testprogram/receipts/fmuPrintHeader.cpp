/*
 * Prints the parts that frame a document: its title, the cliché, the trailer and the closing. The
 * handlers copy the fields they need into driver properties and then call one print method, all
 * inside a button bracket. Only the title print brings something back, the running number shown in
 * the read-only field. The handlers keep no state of their own between clicks, so the buttons can
 * be used in any order as far as this page is concerned.
 */
#include "testprogram/receipts/fmuPrintHeader.h"

#include "driver/untDriver.h"
#include "testprogram/PageSupport.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <limits>

namespace velmor {

namespace {

// The hidden button prints the title this many times.
constexpr int kTitleRepeats = 10;

}  // namespace

TfmPrintHeader::TfmPrintHeader(QWidget* parent) : TPage(parent) {
  setObjectName("fmPrintHeader");
  setWindowTitle(Res(u"Клише"));
  auto* layout = new QVBoxLayout(this);

  auto* title = new QGroupBox(Res(u"Заголовок документа"), this);
  layout->addWidget(title);
  auto* grid = new QGridLayout(title);
  edtDocumentName = new QLineEdit(Res(u"Заголовок документа"), title);
  edtDocumentName->setObjectName("edtDocumentName");
  edtDocumentName->setMaxLength(4096);
  grid->addWidget(new QLabel(Res(u"Заголовок:"), title), 0, 0);
  grid->addWidget(edtDocumentName, 0, 1, 1, 2);
  seDocumentNumber = new QSpinBox(title);
  seDocumentNumber->setObjectName("seDocumentNumber");
  // The range has to be widened before use: a QSpinBox stops at 99 by default, which would clamp
  // larger document numbers.
  seDocumentNumber->setRange(0, std::numeric_limits<int>::max());
  seDocumentNumber->setValue(0);
  grid->addWidget(new QLabel(Res(u"Номер документа:"), title), 1, 0);
  grid->addWidget(seDocumentNumber, 1, 1);
  edtOpenDocumentNumber = new QLineEdit(title);
  edtOpenDocumentNumber->setObjectName("edtOpenDocumentNumber");
  edtOpenDocumentNumber->setReadOnly(true);
  grid->addWidget(new QLabel(Res(u"Сквозной номер:"), title), 2, 0);
  grid->addWidget(edtOpenDocumentNumber, 2, 1);
  auto* titleButtons = new QHBoxLayout;
  grid->addLayout(titleButtons, 3, 0, 1, 3);
  btnPrintDocumentTitle = NewButton(this, "btnPrintDocumentTitle", Res(u"Печать заголовка"),
                                    &TfmPrintHeader::btnPrintDocumentTitleClick);
  btnPrintDocumentTitle2 = NewButton(this, "btnPrintDocumentTitle2", Res(u"Печать заголовка 2"),
                                     &TfmPrintHeader::btnPrintDocumentTitle2Click);
  // A widget hidden explicitly stays hidden when its parent is shown, and the layout reserves no
  // room for it. The button still exists and can be clicked from code.
  btnPrintDocumentTitle2->hide();
  // NewButton receives the page, whose methods are the handlers. Adding the button to a layout
  // that belongs to the group box makes Qt reparent it to that box.
  titleButtons->addWidget(btnPrintDocumentTitle);
  titleButtons->addWidget(btnPrintDocumentTitle2);
  titleButtons->addStretch(1);
  grid->setColumnStretch(2, 1);

  auto* cliche = new QGroupBox(Res(u"Клише и рекламный текст"), this);
  layout->addWidget(cliche);
  auto* clicheLayout = new QVBoxLayout(cliche);
  chkFinishDocumentMode = new QCheckBox(Res(u"С рекламным текстом"), cliche);
  chkFinishDocumentMode->setObjectName("chkFinishDocumentMode");
  chkFinishDocumentMode->setChecked(true);
  clicheLayout->addWidget(chkFinishDocumentMode);
  auto* clicheButtons = new QHBoxLayout;
  clicheLayout->addLayout(clicheButtons);
  btnPrintCliche = NewButton(this, "btnPrintCliche", Res(u"Печать клише"), &TfmPrintHeader::btnPrintClicheClick);
  btnPrintTrailer =
      NewButton(this, "btnPrintTrailer", Res(u"Печать рекламного текста"), &TfmPrintHeader::btnPrintTrailerClick);
  btnFinishDocument =
      NewButton(this, "btnFinishDocument", Res(u"Конец документа"), &TfmPrintHeader::btnFinishDocumentClick);
  for (QPushButton* b : {btnPrintCliche, btnPrintTrailer, btnFinishDocument}) clicheButtons->addWidget(b);
  clicheButtons->addStretch(1);
  layout->addStretch(1);
}

void TfmPrintHeader::btnPrintDocumentTitleClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  d->set_DocumentNumber(seDocumentNumber->value());
  d->set_DocumentName(U(edtDocumentName->text()));
  // Zero means success, and only then is the running number taken from the driver. Otherwise the
  // field is emptied, so that the number of an earlier title cannot be mistaken for this one's.
  if (d->PrintDocumentTitle() == 0)
    edtOpenDocumentNumber->setText(QString::number(d->OpenDocumentNumber()));
  else
    edtOpenDocumentNumber->clear();
}

// Prints a fixed title repeatedly, ignoring the page's fields and leaving the running number field
// alone. The properties are set once and serve every pass.
void TfmPrintHeader::btnPrintDocumentTitle2Click() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  d->set_DocumentNumber(123);
  d->set_DocumentName(u"Doc");
  for (int i = 0; i < kTitleRepeats; ++i) {
    if (d->PrintDocumentTitle() != 0) break;
    // Waits for the printer before the next title is sent. The first non-zero result of either
    // call ends the series: if the third title fails, two have been accepted and no more are
    // tried.
    if (d->WaitForPrinting() != 0) break;
  }
}

void TfmPrintHeader::btnPrintClicheClick() {
  TButtonBracket bracket(*this);
  Driver()->PrintCliche();
}

void TfmPrintHeader::btnPrintTrailerClick() {
  TButtonBracket bracket(*this);
  Driver()->PrintTrailer();
}

void TfmPrintHeader::btnFinishDocumentClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  // The driver property is a number, so the check box becomes 1 (with the trailer) or 0. It must
  // be set before FinishDocument is called.
  d->set_FinishDocumentMode(chkFinishDocumentMode->isChecked() ? 1 : 0);
  d->FinishDocument();
}

}  // namespace velmor
