/*
 * Stores the cashier's name in the device, closes the fiscal storage's archive, and on a separate
 * page prints the report on settlements. The closing runs as soon as its page is shown; the
 * remembered run number keeps a return to the page from closing again. In the chain's mode the
 * data of the closing document are then read back into one record, from which the save button
 * writes a text file. Closing and reading are tracked separately, so a failed read can be repeated
 * without another closing.
 */
#include "wizard/fmuCloseFN.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

#include "wizard/Controller.h"
#include "wizard/PageUtils.h"
#include "wizard/WizardDriver.h"
#include "wizard/WizardUi.h"

namespace wizard {

TfmBeforeCloseFN::TfmBeforeCloseFN(QWidget* Parent) : TParamPage(Parent) {
  setObjectName(QStringLiteral("fmBeforeCloseFN"));
  setWindowTitle(QStringLiteral("Закрытие архива ФН"));
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(120, 30, 120, 30);
  auto* note = new QLabel(QStringLiteral("Введите имя и должность кассира и нажмите \"Далее\", \r\nчтобы закрыть архив ФН"),
                          this);
  note->setWordWrap(true);
  grid->addWidget(note, 0, 0, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Имя и должность кассира:"), this), 1, 0);
  edtCashier = new QLineEdit(this);
  edtCashier->setObjectName(QStringLiteral("edtCashier"));
  edtCashier->setMaxLength(64);
  grid->addWidget(edtCashier, 1, 1);
  grid->setRowStretch(2, 1);
}

void TfmBeforeCloseFN::Next() {
  // Checked before the driver is used; the error leaves the next page unset.
  if (edtCashier->text().isEmpty()) RaiseError(QStringLiteral("Введите имя и должность кассира"));
  {
    TDisconnectGuard disconnect;
    WriteTableStr(2, 30, 2, edtCashier->text());
  }
  // Named only after the write has succeeded, so the closing page is not chosen when the cashier
  // could not be stored.
  Controller().NextPageClass = pc::TfmCloseFN;
}

// ---------------------------------------------------------------------------

TfmCloseFN::TfmCloseFN(QWidget* Parent) : TParamPage(Parent) {
  setObjectName(QStringLiteral("fmCloseFN"));
  setWindowTitle(QStringLiteral("Закрытие архива ФН"));
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(80, 30, 80, 30);
  lblStatus = new QLabel(this);
  lblStatus->setObjectName(QStringLiteral("lblStatus"));
  lblStatus->setFont(BoldArial(14));
  lblStatus->setWordWrap(true);
  grid->addWidget(lblStatus, 0, 0, 1, 3);
  lblZarnixFactoryCode = new QLabel(QStringLiteral("Код завода:"), this);
  lblZarnixFactoryCode->setObjectName(QStringLiteral("lblZarnixFactoryCode"));
  edtZarnixFactoryCode = new QLineEdit(this);
  edtZarnixFactoryCode->setObjectName(QStringLiteral("edtZarnixFactoryCode"));
  btnSaveZarnix = new QPushButton(QStringLiteral("Сохранить в формате Zarnix..."), this);
  btnSaveZarnix->setObjectName(QStringLiteral("btnSaveZarnix"));
  grid->addWidget(lblZarnixFactoryCode, 1, 0);
  grid->addWidget(edtZarnixFactoryCode, 1, 1);
  grid->addWidget(btnSaveZarnix, 1, 2);
  grid->setRowStretch(2, 1);
  ShowChainControls(false);
  connect(btnSaveZarnix, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnSaveZarnixClick(); }); });
}

// The three controls are useful only together, once the record is complete.
void TfmCloseFN::ShowChainControls(bool AVisible) {
  lblZarnixFactoryCode->setVisible(AVisible);
  edtZarnixFactoryCode->setVisible(AVisible);
  btnSaveZarnix->setVisible(AVisible);
}

void TfmCloseFN::ShowClosed() {
  SetTextColor(lblStatus, Qt::black);
  lblStatus->setText(QStringLiteral("Архив ФН успешно закрыт "));
}

void TfmCloseFN::FormShow() {
  TController& c = Controller();
  // Covers each way out of the function, including the early return after a failed closing.
  TDisconnectGuard disconnect;
  // Hidden first, so that an error further on cannot leave a save button beside an incomplete
  // record.
  ShowChainControls(false);
  // FClosedRun starts at -1. In run 3 the first show closes the archive and stores 3; a second
  // show in that run finds 3 equal to 3 and goes straight to the result.
  if (FClosedRun != c.RunNumber) {
    velmor::TVelmor& d = Drv();
    // The code is shown on the page instead of being raised. FClosedRun stays unchanged then, so
    // showing the page again makes another attempt.
    const int code = d.FNCloseFiscalMode();
    if (code != 0) {
      SetTextColor(lblStatus, Qt::red);
      lblStatus->setText(QStringLiteral("Ошибка при закрытии архива ФН: ") + QString::number(code) +
                         QStringLiteral(", ") + QString::fromStdU16String(d.ResultCodeDescription()));
      return;
    }
    // The closing cannot be repeated: remember it before anything else can
    // fail.
    FClosedRun = c.RunNumber;
    // A new closing makes the earlier record obsolete; it is emptied so that data of two documents
    // cannot mix.
    FChainDataRead = false;
    FZarnixParams = TZarnixCloseFNRec();
    // Taken at once, because later driver calls may change these properties; ReadChainData needs
    // the number to find the document.
    FZarnixParams.DocNumber = d.DocumentNumber();
    FZarnixParams.FiscalSign = QString::fromStdU16String(d.FiscalSignAsString());
  }
  ShowClosed();
  if (!c.ZarnixMode) return;
  // The flag is set only after a complete read. If ReadChainData raises, the next show in the same
  // run reads again but does not close again.
  if (!FChainDataRead) {
    ReadChainData();
    FChainDataRead = true;
  }
  ShowChainControls(true);
}

// Fills the rest of the record, which already holds the document number and fiscal sign. The order
// matters: the driver returns its results in shared properties, so each must be read before the
// next query.
void TfmCloseFN::ReadChainData() {
  velmor::TVelmor& d = Drv();
  TZarnixCloseFNRec& r = FZarnixParams;
  r.Address = ReadTableStr(18, 1, 9).trimmed();
  r.PayPlace = ReadTableStr(18, 1, 14).trimmed();
  r.UserName = ReadTableStr(18, 1, 7).trimmed();
  r.INN = ReadTableStr(18, 1, 2).trimmed();
  r.RNM = ReadTableStr(18, 1, 3).trimmed();
  r.KKTSerial = ReadTableStr(18, 1, 1).trimmed();
  r.FFD = ReadFFDVersion();
  r.Cashier = ReadTableStr(18, 1, 8).trimmed();
  // No INN of the cashier is read from the device, so the field is left empty.
  r.CashierINN.clear();
  r.FNSerial = ReadTableStr(18, 1, 4).trimmed();
  CheckDriverResult(d.FNGetStatus());
  // The closing document is the one to find, whatever the status query left
  // in the document number.
  d.set_DocumentNumber(r.DocNumber);
  CheckDriverResult(d.FNFindDocument());
  // Date and time here belong to the document just found, not to the moment of reading.
  r.DateTime = DeviceDateTime(d.Date(), d.Time());
  CheckDriverResult(d.FNGetCurrentSessionParams());
  r.SessionNumber = d.SessionNumber();
}

// The factory code is taken from the field at the moment of the click and goes only into the
// proposed file name; the record has no field for it. The date in the name is that of the closing
// document, so saving on a later day proposes the same name.
void TfmCloseFN::btnSaveZarnixClick() {
  SaveZarnixFileAs(this,
                   GetZarnixFileName(kZarnixCloseFN, FZarnixParams.KKTSerial, FZarnixParams.DateTime,
                                     edtZarnixFactoryCode->text()),
                   ZarnixCloseFNLines(FZarnixParams));
}

// A new run begins at the work-type page, so coming here again from there closes anew.
void TfmCloseFN::Next() { Controller().NextPageClass = pc::TfmSelectWorkType; }

// ---------------------------------------------------------------------------

TfmCalculationStateReport::TfmCalculationStateReport(QWidget* Parent) : TParamPage(Parent) {
  setObjectName(QStringLiteral("fmCalculationStateReport"));
  setWindowTitle(QStringLiteral("Отчет о текущем состоянии расчетов"));
  auto* note = new QLabel(QStringLiteral("Нажмите \"Далее\" чтобы распечатать отчет о состоянии расчетов"), this);
  note->setFont(BoldArial(14));
  note->setWordWrap(true);
  note->setAlignment(Qt::AlignCenter);
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(60, 30, 60, 30);
  grid->addWidget(note, 0, 0);
  grid->setRowStretch(1, 1);
}

void TfmCalculationStateReport::Next() {
  TController& c = Controller();
  c.NextPageClass = pc::TfmSelectWorkType;
  {
    // The guard's scope ends before the message, so it does not last while the user reads it. If
    // the report fails, the error skips the success message.
    TDisconnectGuard disconnect;
    CheckDriverResult(Drv().FNBuildCalculationStateReport());
  }
  ShowMessage(QStringLiteral("Отчет успешно распечатан"));
}

}  // namespace wizard
