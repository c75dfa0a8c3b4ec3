/*
 * Drives the paper and service operations of the register: feed, test run, cut, journal operation
 * and continued printing. The constructor builds three groups of controls, and each button leads
 * to one handler. A handler that needs parameters first copies them from the controls into driver
 * properties, then makes a driver call without arguments, so the setters must come first. Combo
 * box choices travel as item positions, which ties the order of the items to the values the driver
 * receives.
 */
#include "testprogram/receipts/fmuPrintOperations.h"

#include "driver/untDriver.h"
#include "testprogram/PageSupport.h"
#include "testprogram/receipts/untPrintTargets.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include <limits>

namespace velmor {

namespace {

// cbCutType's items.
constexpr int kPartialCut = 1;

}  // namespace

TfmPrintOperations::TfmPrintOperations(QWidget* parent) : TPage(parent) {
  setObjectName("fmPrintOperations");
  setWindowTitle(Res(u"Операции"));
  auto* layout = new QVBoxLayout(this);

  auto* feed = new QGroupBox(Res(u"Продвижение"), this);
  layout->addWidget(feed);
  auto* feedGrid = new QGridLayout(feed);
  seStringQuantity = new QSpinBox(feed);
  seStringQuantity->setObjectName("seStringQuantity");
  // Zero is the lower bound, so a negative number of lines can't be entered and the handler passes
  // the value on without a check.
  seStringQuantity->setRange(0, std::numeric_limits<int>::max());
  seStringQuantity->setValue(15);
  feedGrid->addWidget(new QLabel(Res(u"Количество строк:"), feed), 0, 0);
  feedGrid->addWidget(seStringQuantity, 0, 1);
  chbUseReceiptRibbon2 = NewPrintFlag(feed, "chbUseReceiptRibbon2", Res(u"Чековая лента"), true);
  chbUseJournalRibbon2 = NewPrintFlag(feed, "chbUseJournalRibbon2", Res(u"Контрольная лента"), true);
  chkUseSlipDocument = NewPrintFlag(feed, "chkUseSlipDocument", Res(u"Подкладной документ"), false);
  feedGrid->addWidget(chbUseReceiptRibbon2, 1, 0);
  feedGrid->addWidget(chbUseJournalRibbon2, 1, 1);
  feedGrid->addWidget(chkUseSlipDocument, 1, 2);
  // The handler belongs to the page, so the page is passed here; the grid of the group box takes
  // the button in afterwards.
  btnFeedDocument =
      NewButton(this, "btnFeedDocument", Res(u"Продвинуть документ"), &TfmPrintOperations::btnFeedDocumentClick);
  feedGrid->addWidget(btnFeedDocument, 2, 0, 1, 2, Qt::AlignLeft);
  feedGrid->setColumnStretch(3, 1);

  auto* test = new QGroupBox(Res(u"Тестовый прогон"), this);
  layout->addWidget(test);
  auto* testGrid = new QGridLayout(test);
  sePeriod = new QSpinBox(test);
  sePeriod->setObjectName("sePeriod");
  // The period is in minutes and is handed to the driver unchanged, so these bounds are the page's
  // only limit on it.
  sePeriod->setRange(0, 99);
  sePeriod->setValue(1);
  testGrid->addWidget(new QLabel(Res(u"Период прогона в минутах:"), test), 0, 0);
  testGrid->addWidget(sePeriod, 0, 1);
  btnStartTechTest = NewButton(this, "btnStartTechTest", Res(u"Начать"), &TfmPrintOperations::btnStartTechTestClick);
  btnStopTechTest = NewButton(this, "btnStopTechTest", Res(u"Прервать"), &TfmPrintOperations::btnStopTechTestClick);
  testGrid->addWidget(btnStartTechTest, 1, 0, Qt::AlignLeft);
  testGrid->addWidget(btnStopTechTest, 1, 1, Qt::AlignLeft);
  testGrid->setColumnStretch(2, 1);

  auto* ops = new QGroupBox(Res(u"Операции"), this);
  layout->addWidget(ops);
  auto* opsGrid = new QGridLayout(ops);
  cbCutType = new QComboBox(ops);
  cbCutType->setObjectName("cbCutType");
  // The order matters: index 0 is the full cut and index 1 the partial one, which btnCutCheckClick
  // compares with kPartialCut. An item put in front would shift that meaning.
  cbCutType->addItems({Res(u"полная"), Res(u"неполная")});
  cbCutType->setCurrentIndex(0);
  opsGrid->addWidget(new QLabel(Res(u"Тип отрезки:"), ops), 0, 0);
  opsGrid->addWidget(cbCutType, 0, 1);
  btnCutCheck = NewButton(this, "btnCutCheck", Res(u"Отрезать чек"), &TfmPrintOperations::btnCutCheckClick);
  opsGrid->addWidget(btnCutCheck, 0, 2);
  cbJrnOperationType = new QComboBox(ops);
  cbJrnOperationType->setObjectName("cbJrnOperationType");
  // The index itself is the operation type sent to the driver: 0 prints the journal, 1 clears it.
  // Reordering the items would make the button clear where the user chose to print.
  cbJrnOperationType->addItems({Res(u"Печать"), Res(u"Очистка")});
  cbJrnOperationType->setCurrentIndex(0);
  opsGrid->addWidget(new QLabel(Res(u"Тип операции:"), ops), 1, 0);
  opsGrid->addWidget(cbJrnOperationType, 1, 1);
  btnJournalOperation = NewButton(this, "btnJournalOperation", Res(u"Операция с контрольной лентой"),
                                  &TfmPrintOperations::btnJournalOperationClick);
  opsGrid->addWidget(btnJournalOperation, 1, 2);
  btnContinuePrint =
      NewButton(this, "btnContinuePrint", Res(u"Продолжить печать"), &TfmPrintOperations::btnContinuePrintClick);
  opsGrid->addWidget(btnContinuePrint, 2, 2);
  opsGrid->setColumnStretch(3, 1);
  layout->addStretch(1);
}

void TfmPrintOperations::btnFeedDocumentClick() {
  // Declared first, the bracket is destroyed last, after the driver handle below it has been let
  // go.
  TButtonBracket bracket(*this);
  const auto d = Driver();
  // Each box is paired with the setter it feeds, so a further station needs one more pair here and
  // a box in the constructor. Both states are meant to reach the driver before the feed, not just
  // the ticked ones.
  SetPrintFlags(*d, {{chbUseReceiptRibbon2, &TVelmor::set_UseReceiptRibbon},
                     {chbUseJournalRibbon2, &TVelmor::set_UseJournalRibbon},
                     {chkUseSlipDocument, &TVelmor::set_UseSlipDocument}});
  d->set_StringQuantity(seStringQuantity->value());
  d->FeedDocument();
}

void TfmPrintOperations::btnStartTechTestClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  d->set_RunningPeriod(sePeriod->value());
  d->Test();
}

void TfmPrintOperations::btnStopTechTestClick() {
  TButtonBracket bracket(*this);
  // Stopping needs no parameters: the period belongs to the start alone, so a changed sePeriod
  // plays no part here.
  Driver()->InterruptTest();
}

void TfmPrintOperations::btnCutCheckClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  // The comparison turns the index into the driver's flag: 0 gives false, the full cut, and 1
  // gives true, the partial cut.
  d->set_CutType(cbCutType->currentIndex() == kPartialCut);
  d->CutCheck();
}

void TfmPrintOperations::btnContinuePrintClick() {
  TButtonBracket bracket(*this);
  Driver()->ContinuePrint();
}

void TfmPrintOperations::btnJournalOperationClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  // No mapping takes place, unlike the cut type, so a new item must stand at the position equal to
  // its driver code.
  d->set_OperationType(cbJrnOperationType->currentIndex());
  d->JournalOperation();
}

}  // namespace velmor
