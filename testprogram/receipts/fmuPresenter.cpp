/*
 * Drives the receipt presenter: three ways to output a receipt, the shutter, and a readout of the
 * two paper sensors. Each button handler makes one driver call; the output buttons share
 * OutputReceipt and differ only in the type they pass. Only the status request writes to the memo.
 */
#include "testprogram/receipts/fmuPresenter.h"

#include "driver/untDriver.h"
#include "testprogram/PageSupport.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace velmor {

TfmPresenter::TfmPresenter(QWidget* parent) : TPage(parent), Memo(CreateReportMemo(this)) {
  setObjectName("fmPresenter");
  setWindowTitle(Res(u"Презентер"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Memo, 1);
  auto* buttons = new QGridLayout;
  layout->addLayout(buttons);
  int n = 0;
  // Fills the grid row by row, three buttons to a row: the fourth has n = 3 and lands in row 1,
  // column 0. The order of the calls below therefore decides the layout.
  auto add = [&](const char* name, std::u16string_view caption, void (TfmPresenter::*handler)()) {
    QPushButton* b = NewButton(this, name, Res(caption), handler);
    buttons->addWidget(b, n / 3, n % 3);
    ++n;
    return b;
  };
  btnOutputReceipt0 = add("btnOutputReceipt0", u"Выдать чек", &TfmPresenter::btnOutputReceipt0Click);
  btnOutputReceipt1 = add("btnOutputReceipt1", u"Фиксировать чек", &TfmPresenter::btnOutputReceipt1Click);
  btnOutputReceipt2 = add("btnOutputReceipt2", u"Выдать чек с фиксацией", &TfmPresenter::btnOutputReceipt2Click);
  btnOpenScreen = add("btnOpenScreen", u"Открыть заслонку", &TfmPresenter::btnOpenScreenClick);
  btnCloseScreen = add("btnCloseScreen", u"Закрыть заслонку", &TfmPresenter::btnCloseScreenClick);
  btnGetECRStatus = add("btnGetECRStatus", u"Получить состояние", &TfmPresenter::btnGetECRStatusClick);
}

void TfmPresenter::OutputReceipt(int Type) {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  // The command takes no argument, so the type must be set first.
  d->set_ReceiptOutputType(Type);
  d->OutputReceipt();
}

void TfmPresenter::btnOpenScreenClick() {
  TButtonBracket bracket(*this);
  Driver()->OpenScreen();
}

void TfmPresenter::btnCloseScreenClick() {
  TButtonBracket bracket(*this);
  Driver()->CloseScreen();
}

void TfmPresenter::btnGetECRStatusClick() {
  TButtonBracket bracket(*this);
  // Emptied before the request, so after a failure no old sensor state remains on view.
  Memo->clear();
  const auto d = Driver();
  if (d->GetECRStatus() != 0) return;
  Memo->appendPlainText(Res(u"Бумага на входе в накопитель") + " " + BoolToYesNoQ(d->PresenterIn()));
  Memo->appendPlainText(Res(u"Бумага на выходе из накопителя") + " " + BoolToYesNoQ(d->PresenterOut()));
}

}  // namespace velmor
