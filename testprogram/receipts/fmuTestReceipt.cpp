/*
 * Lays out two counters and a button, and on a click prints one receipt through the shared driver.
 * A receipt left open is cancelled first; then each sale is sent and followed by its text lines,
 * and a closing command ends the receipt. Parameters travel as driver properties, so they must be
 * set before the command that uses them. The port stays locked for the whole sequence, and a
 * failed check leaves the handler with the remaining steps unsent.
 */
#include "testprogram/receipts/fmuTestReceipt.h"

#include "driver/untDriver.h"
#include "testprogram/LongRun.h"
#include "testprogram/PageSupport.h"

#include <QGridLayout>
#include <QLabel>

#include <limits>

namespace velmor {

namespace {

// The register is busy printing.
constexpr int32_t kBusy = 80;
// A receipt is open.
constexpr int32_t kReceiptMode = 8;

}  // namespace

TfmTestReceipt::TfmTestReceipt(QWidget* parent) : TPage(parent) {
  setObjectName("fmTestReceipt");
  setWindowTitle(Res(u"Тестовый чек"));
  auto* grid = new QGridLayout(this);
  auto spin = [&](const char* name, std::u16string_view label, int value, int row) {
    grid->addWidget(new QLabel(Res(label), this), row, 0);
    auto* box = new QSpinBox(this);
    box->setObjectName(name);
    box->setRange(0, std::numeric_limits<int>::max());
    box->setValue(value);
    grid->addWidget(box, row, 1);
    return box;
  };
  seSaleCount = spin("seSaleCount", u"Количество продаж:", 3, 0);
  seLineCount = spin("seLineCount", u"Количество строк:", 5, 1);
  btnTestReceipt = NewButton(this, "btnTestReceipt", Res(u"Тестовый чек"), &TfmTestReceipt::btnTestReceiptClick);
  grid->addWidget(btnTestReceipt, 2, 1);
  grid->setColumnStretch(2, 1);
  grid->setRowStretch(3, 1);
}

void TfmTestReceipt::btnTestReceiptClick() {
  // The port is unlocked last, after the buttons are back; never while
  // another run holds the driver.
  TDriverLease::CheckFree();
  // Locals are destroyed in reverse order, so this one must stay declared ahead of the bracket and
  // the run. Its destructor also runs when a check leaves the handler early.
  struct TUnlock {
    ~TUnlock() { Driver()->UnlockPort(); }
  } unlock;
  TButtonBracket bracket(*this);
  LongRun run(this, FStopFlag);
  Check(Driver()->LockPort());
  Check(Driver()->GetECRStatus());
  // The mode is the one GetECRStatus has just fetched, so the status request has to come first.
  if (Driver()->ECRMode() == kReceiptMode) Check(Driver()->SysAdminCancelCheck());
  const QString sale = Res(u"Продажа");
  const QString line = Res(u"строка");
  const int sales = seSaleCount->value();
  const int lines = seLineCount->value();
  for (int i = 1; i <= sales; ++i) {
    Check(Driver()->WaitForPrinting());
    {
      const auto d = Driver();
      d->set_Price(Currency::FromRaw(100));  // 0.01
      d->set_Quantity(0.001);
      d->set_Department(1);
      d->set_Tax1(0);
      d->set_Tax2(0);
      d->set_Tax3(0);
      d->set_Tax4(0);
      d->set_StringForPrinting(U(QString("%1 № %2").arg(sale).arg(i)));
    }
    // The command is handed over as a callable so that it can be issued again while the answer is
    // kBusy.
    run.RepeatWhile(kBusy, [] { return Driver()->Sale(); });
    Driver()->set_UseJournalRibbon(false);
    Driver()->set_UseReceiptRibbon(true);
    for (int j = 1; j <= lines; ++j) {
      // The line number starts again at 1 for each sale: 3 sales with 5 lines print 15 strings,
      // numbered 1 to 5 three times.
      Driver()->set_StringForPrinting(U(QString("%1 № %2, %3 %4").arg(sale).arg(i).arg(line).arg(j)));
      Check(Driver()->PrintString());
    }
  }
  Driver()->set_Summ1(Currency());
  // The driver still holds the text of the last sale or line, which is replaced before the closing
  // command.
  Driver()->set_StringForPrinting(std::u16string());
  run.RepeatWhile(kBusy, [] { return Driver()->CloseCheck(); });
}

}  // namespace velmor
