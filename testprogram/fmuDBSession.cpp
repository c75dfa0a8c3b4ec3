/*
 * Walks through the documents of one session in the driver's database and either prints them or
 * lists the receipts with their sums. WalkSession first runs a query that fixes the session and
 * the database address, then fetches document after document until the driver returns a non-zero
 * code or the user stops the run. Listed receipts reach the memo through a TMemoFeed. The stop
 * button merely sets FStopFlag, which the LongRun of the walk was given.
 */
#include "testprogram/fmuDBSession.h"

#include "common/qt/Dialogs.h"
#include "driver/untDriver.h"
#include "testprogram/FieldRows.h"
#include "testprogram/LongRun.h"
#include "testprogram/MemoSupport.h"
#include "testprogram/PageSupport.h"
#include "testprogram/fiscalstorage/untFNReport.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmor {

namespace {

// The code that ends a walk normally, as opposed to a failure.
constexpr int kEndOfDocuments = -41;

}  // namespace

// A type outside 1 to 4 gives an empty string.
QString DBDocTypeToStr(int Value) {
  switch (Value) {
    case 1:
      return Res(u"ПРИХОД");
    case 2:
      return Res(u"РАСХОД");
    case 3:
      return Res(u"ВОЗВРАТ ПРИХОДА");
    case 4:
      return Res(u"ВОЗВРАТ РАСХОДА");
    default:
      return {};
  }
}

TfmDBSession::TfmDBSession(QWidget* parent) : TPage(parent) {
  setObjectName("fmDBSession");
  setWindowTitle(Res(u"Контрольная лента"));
  auto* column = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  column->addLayout(grid);
  const int row = Address.Create(this, grid, 0);
  edtSessionNumber = NewFieldEdit(this, "edtSessionNumber", false, "1");
  DigitsOnly(edtSessionNumber);
  ShowChars(edtSessionNumber, 10);
  AddFieldRow(grid, row, Res(u"Номер смены:"), edtSessionNumber);
  grid->setColumnStretch(1, 1);

  auto* buttons = new QHBoxLayout;
  btnDBPrintKL = NewButton(this, "btnDBPrintKL", Res(u"Распечатать контрольную ленту"),
                           &TfmDBSession::btnDBPrintKLClick);
  btn1 = NewButton(this, "btn1", Res(u"Суммы чеков за смену"), &TfmDBSession::btn1Click);
  btnStopPrintKL = NewButton(this, "btnStopPrintKL", Res(u"Прервать"), &TfmDBSession::btnStopPrintKLClick);
  buttons->addWidget(btnDBPrintKL);
  buttons->addWidget(btn1);
  buttons->addWidget(btnStopPrintKL);
  buttons->addStretch(1);
  column->addLayout(buttons);
  lblNote = TDBAddress::CreateNote(this);
  column->addWidget(lblNote);
  Memo = CreateReportMemo(this);
  column->addWidget(Memo, 1);
}

namespace {

// The texts of the receipt blocks, translated once per walk.
struct TBlockTexts {
  QString Shift = Res(u"СМЕНА %1/ФД %2");
  QString Receipt = Res(u"  КАССОВЫЙ ЧЕК/");
  QString Total = Res(u"ИТОГ =");
  // Index 0 is a filler, so the document type serves as the index directly: type 3 takes Types[3].
  QString Types[5] = {{}, DBDocTypeToStr(1), DBDocTypeToStr(2), DBDocTypeToStr(3), DBDocTypeToStr(4)};
};

}  // namespace

void TfmDBSession::WalkSession(bool Print) {
  TButtonBracket bracket(*this);
  LongRun run(this, FStopFlag);
  // Has to follow the bracket: this button must stay usable while the bracket holds the page's
  // buttons for the run.
  btnStopPrintKL->setEnabled(true);
  if (!Print) Memo->clear();
  int count = 0;
  {
    // The block drops its driver handle before the walk begins. If the query fails, the function
    // leaves here and the destructors of run and bracket restore the page.
    const int session = StrToInt(U(edtSessionNumber->text()));
    const auto d = Driver();
    d->set_SessionNumber(session);
    Address.Write(*d);
    if (d->DBQueryDocumentsInSession() != 0) return;
  }
  const TBlockTexts texts;
  TMemoFeed feed(Memo);
  int code = 0;
  for (;;) {
    // The window may have done anything meanwhile: the driver is asked for again.
    const auto d = Driver();
    code = Print ? d->DBPrintNextDocument() : d->DBGetNextDocument();
    if (code == 0) {
      if (Print) {
        d->set_StringQuantity(2);
        d->FeedDocument();
      } else if (const int type = d->DBDocType(); type >= 1 && type <= 4) {
        // The receipt's four lines in one append; the memo grows while the walk runs.
        feed.Append(texts.Shift.arg(d->SessionNumber()).arg(d->DocumentNumber()) + u'\n' +
                    DateTimeText(d->Date(), d->Time()) + texts.Receipt + texts.Types[type] + u'\n' + texts.Total +
                    AmountText(d->Summ1()) + u'\n');
      }
      // Counts listed documents of other types as well, though they add no text. The memo can thus
      // stay empty without the message that nothing was found.
      ++count;
    }
    // step stands first so that it also runs on the last pass. After a stop by the user the code
    // is still 0.
    if (run.step() || code != 0) break;
  }
  // Brings the remaining lines into the memo before a message box can open.
  feed.Flush();
  const auto d = Driver();
  // Reaching the end is no error, so the driver's result is reset; other codes are left in place.
  if (code == kEndOfDocuments) d->ClearResult();
  if (count == 0) {
    qt::ShowMessage(Res(u"Нет найденных документов"));
  } else if (Print) {
    // Reached only when at least one document was printed, also after the user stopped the walk.
    d->FinishDocument();
  }
}

void TfmDBSession::btnDBPrintKLClick() { WalkSession(true); }

void TfmDBSession::btn1Click() { WalkSession(false); }

void TfmDBSession::btnStopPrintKLClick() { FStopFlag = true; }

}  // namespace velmor
