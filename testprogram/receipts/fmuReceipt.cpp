/*
 * Builds the page for single receipt commands and turns its entry fields into driver properties
 * followed by one driver operation. The constructor lays out the fields and ties each button to a
 * click method. Handlers that share a set of inputs pass through common helpers: SaleLine for
 * receipt lines, CashOperation for cash in and out, SetCloseParams and SetTaxes for closing.
 * Properties have to be written before the operation that uses them, and results such as the
 * change are read from the same driver object right after a zero return. Payments 5 to 16 come
 * from a separate dialog and are copied into FSumm only when the extended closing runs.
 */
#include "testprogram/receipts/fmuReceipt.h"

#include "common/qt/Dialogs.h"
#include "common/qt/untUtilQt.h"
#include "driver/Exceptions.h"
#include "testprogram/PageSupport.h"
#include "testprogram/fiscalstorage/untPageControls.h"
#include "testprogram/receipts/fmuExPayments2.h"
#include "testprogram/receipts/untLocaleNumber.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <climits>

namespace velmor {

namespace {

// Callers pass the driver property name here, for instance "Summ1", while CheckText below gets the
// Russian caption of the same field.
Currency Summ(const QLineEdit* edit, const char* field) { return qt::GetSumm(edit->text(), QString::fromLatin1(field)); }

void CheckText(const QLineEdit* edit, std::u16string_view field) { qt::CheckIntStr(edit->text(), Q(field)); }

}  // namespace

// Creates the controls row by row, then the buttons, then fills the lists. The lambdas capture row
// and b by reference, so the order of the statements below is the layout: moving one moves its
// control on the page.
TfmReceipt::TfmReceipt(QWidget* parent) : TPage(parent) {
  setObjectName("fmReceipt");
  setWindowTitle(Res(u"Регистрация (устаревш.)"));

  // The fields, then the buttons in rows below them; the page scrolls in its
  // sheet.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  auto* fields = new QGridLayout;
  layout->addLayout(fields);
  int row = 0;
  // Puts the caption in the current row without advancing it. The row++ stands in the last control
  // of each row, so a label has to be added before that control or it slips into the next row.
  auto label = [&](std::u16string_view text, int column) {
    fields->addWidget(new QLabel(Res(text), this), row, column);
  };
  auto edit = [&](const char* name, const QString& text, int maxLength) {
    auto* e = new QLineEdit(text, this);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    return e;
  };
  // The explicit range matters because a QSpinBox by default accepts only 0 to 99 and would clamp
  // larger department, ware and excise codes.
  auto spin = [&](const char* name, int value) {
    auto* s = new QSpinBox(this);
    s->setObjectName(name);
    s->setRange(INT_MIN, INT_MAX);
    s->setValue(value);
    // Room for seven digits; the whole range would take the width of eleven.
    s->setMinimumWidth(s->fontMetrics().horizontalAdvance(QString(7, u'0')) + 40);
    return s;
  };
  // The position in this list is the value itself: "нет" is index 0 and groups 1 to 6 are indexes
  // 1 to 6. SetTaxes sends currentIndex unchanged, so an item inserted or reordered here would
  // change what the driver receives.
  auto taxList = [&](const char* name) {
    auto* c = new QComboBox(this);
    c->setObjectName(name);
    c->addItem(Res(u"нет"));
    for (int i = 1; i <= 6; ++i) c->addItem(Res(u"%1 группа").arg(i));
    return c;
  };

  label(u"Название:", 0);
  edtName = edit("edtName", Res(u"Булка"), 4096);
  fields->addWidget(edtName, row++, 1, 1, 3);
  label(u"Цена:", 0);
  edtPrice = edit("edtPrice", "100", 16);
  fields->addWidget(edtPrice, row, 1);
  label(u"Кол-во:", 2);
  edtQuantity = edit("edtQuantity", "1", 25);
  fields->addWidget(edtQuantity, row++, 3);
  label(u"Отдел:", 0);
  seDepartment = spin("seDepartment", 1);
  fields->addWidget(seDepartment, row++, 1);
  // Array indexes start at 0 but captions and object names at 1: i = 2 gives cbTax[2] named
  // "cbTax3" beside edtSumm[2] named "edtSumm3". The toLatin1 temporary lives until the end of the
  // full statement, so its constData stays valid for the whole call of the lambda.
  for (int i = 0; i < 4; ++i) {
    const QString n = QString::number(i + 1);
    fields->addWidget(new QLabel(Res(u"Налог%1:").arg(n), this), row, 0);
    cbTax[i] = taxList(QString("cbTax" + n).toLatin1().constData());
    fields->addWidget(cbTax[i], row, 1);
    fields->addWidget(new QLabel(Res(u"Сумма%1:").arg(n), this), row, 2);
    edtSumm[i] = edit(QString("edtSumm" + n).toLatin1().constData(), "0", 16);
    fields->addWidget(edtSumm[i], row++, 3);
  }
  label(u"Скидка на чек,%", 0);
  edtDiscountOnCheck = edit("edtDiscountOnCheck", "0", 100);
  fields->addWidget(edtDiscountOnCheck, row++, 1);
  label(u"Строка:", 0);
  edtStringForPrint = edit("edtStringForPrint", Res(u"Строка для печати"), 4096);
  fields->addWidget(edtStringForPrint, row++, 1, 1, 3);
  label(u"Тип:", 0);
  cbCheckType = new QComboBox(this);
  cbCheckType->setObjectName("cbCheckType");
  fields->addWidget(cbCheckType, row++, 1);
  label(u"Операция:", 0);
  cbOperationType = new QComboBox(this);
  cbOperationType->setObjectName("cbOperationType");
  fields->addWidget(cbOperationType, row++, 1, 1, 2);
  cbUseWareCode = new QCheckBox(Res(u"Исп. код товара"), this);
  cbUseWareCode->setObjectName("cbUseWareCode");
  fields->addWidget(cbUseWareCode, row, 0, 1, 2);
  label(u"Код товара:", 2);
  edtWareCode = spin("edtWareCode", 1);
  fields->addWidget(edtWareCode, row++, 3);
  label(u"Акциз:", 0);
  seExciseCode = spin("seExciseCode", 1);
  fields->addWidget(seExciseCode, row, 1);
  label(u"Штрихкод:", 2);
  edtBarcode = edit("edtBarcode", "0", 32767);
  fields->addWidget(edtBarcode, row++, 3);
  label(u"Абс. скидка (Бел.):", 0);
  edtDiscountValue = edit("edtDiscountValue", "0", 25);
  fields->addWidget(edtDiscountValue, row, 1);
  label(u"Абс. надбавка (Бел.):", 2);
  edtChargeValue = edit("edtChargeValue", "0", 25);
  fields->addWidget(edtChargeValue, row++, 3);
  label(u"Исп. номер:", 0);
  cbNumber = new QComboBox(this);
  cbNumber->setObjectName("cbNumber");
  cbNumber->addItems({Res(u"без номера"), Res(u"№ ТРК"), Res(u"№ счета")});
  fields->addWidget(cbNumber, row, 1);
  seNumber = spin("seNumber", 1);
  fields->addWidget(seNumber, row++, 2);
  // Read-only fields for values that come back from the driver; the subtotal and closing handlers
  // fill or clear them.
  auto output = [&](const char* name, std::u16string_view text) {
    label(text, 0);
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    e->setReadOnly(true);
    fields->addWidget(e, row++, 1);
    return e;
  };
  edtCheckSubTotal = output("edtCheckSubTotal", u"Подытог:");
  edtChange = output("edtChange", u"Сдача");
  edtKPKStr = output("edtKPKStr", u"КПК:");
  // Only the two input columns take up extra width; the label columns 0 and 2 keep the width of
  // their text.
  fields->setColumnStretch(1, 1);
  fields->setColumnStretch(3, 1);

  auto* buttons = new QGridLayout;
  layout->addLayout(buttons);
  layout->addStretch(1);
  int b = 0;
  // Fills the grid three to a row in the order of the calls: the seventh button, btnCharge, has b
  // = 6 and so lands in row 2, column 0. A button inserted in the middle shifts all those after
  // it.
  auto add = [&](const char* name, std::u16string_view caption, void (TfmReceipt::*handler)()) {
    QPushButton* p = NewButton(this, name, Res(caption), handler);
    buttons->addWidget(p, b / 3, b % 3);
    ++b;
    return p;
  };
  btnSale = add("btnSale", u"Продажа", &TfmReceipt::btnSaleClick);
  btnSaleEx = add("btnSaleEx", u"Продажа (Точно)", &TfmReceipt::btnSaleExClick);
  btnBuy = add("btnBuy", u"Покупка", &TfmReceipt::btnBuyClick);
  btnReturnSale = add("btnReturnSale", u"Возврат продажи", &TfmReceipt::btnReturnSaleClick);
  btnReturnBuy = add("btnReturnBuy", u"Возврат покупки", &TfmReceipt::btnReturnBuyClick);
  btnStorno = add("btnStorno", u"Сторно", &TfmReceipt::btnStornoClick);
  btnCharge = add("btnCharge", u"Надбавка", &TfmReceipt::btnChargeClick);
  btnStornoCharge = add("btnStornoCharge", u"Сторно надбавки", &TfmReceipt::btnStornoChargeClick);
  btnDiscount = add("btnDiscount", u"Скидка", &TfmReceipt::btnDiscountClick);
  btnStornoDiscount = add("btnStornoDiscount", u"Сторно скидки", &TfmReceipt::btnStornoDiscountClick);
  btnCheckSubTotal = add("btnCheckSubTotal", u"Подытог чека", &TfmReceipt::btnCheckSubTotalClick);
  btnCashInCome = add("btnCashInCome", u"Внесение", &TfmReceipt::btnCashInComeClick);
  btnCashOutCome = add("btnCashOutCome", u"Выплата", &TfmReceipt::btnCashOutComeClick);
  btnOpenCheck = add("btnOpenCheck", u"Открыть чек", &TfmReceipt::btnOpenCheckClick);
  btnCloseCheck = add("btnCloseCheck", u"Закрыть чек", &TfmReceipt::btnCloseCheckClick);
  btnCloseCheckEx = add("btnCloseCheckEx", u"Закрыть чек расш.", &TfmReceipt::btnCloseCheckExClick);
  btnCloseCheckKPK = add("btnCloseCheckKPK", u"Закр. чека c КПК", &TfmReceipt::btnCloseCheckKPKClick);
  btnCloseCheckBel = add("btnCloseCheckBel", u"Закрыть чек Бел.", &TfmReceipt::btnCloseCheckBelClick);
  btnExciseOperation = add("btnExciseOperation", u"Подакцизн. операция", &TfmReceipt::btnExciseOperationClick);
  btnRepeatDocument = add("btnRepeatDocument", u"Печать копии чека", &TfmReceipt::btnRepeatDocumentClick);
  btnSysAdminCancelCheck =
      add("btnSysAdminCancelCheck", u"Адм. отмена чека", &TfmReceipt::btnSysAdminCancelCheckClick);
  btnCancelCheck = add("btnCancelCheck", u"Аннулировать", &TfmReceipt::btnCancelCheckClick);
  btnBeep = add("btnBeep", u"Гудок", &TfmReceipt::btnBeepClick);
  btnContinuePrint = add("btnContinuePrint", u"Продолжить печать", &TfmReceipt::btnContinuePrintClick);
  btnSummEx = add("btnSummEx", u"Сумма5 – Сумма16...", &TfmReceipt::btnSummExClick);

  // FormCreate
  FillCheckTypes();
  FillOperationTypes();
  // The number field's enabled state is set by a direct call, because the signal is connected only
  // afterwards and would not fire anyway while the index stays 0.
  cbNumber->setCurrentIndex(0);
  cbNumberChange();
  connect(cbNumber, &QComboBox::currentIndexChanged, this, qt::Guarded(this, &TfmReceipt::cbNumberChange));
}

// The second argument of each item is the code that btnOpenCheckClick sends as CheckType. The code
// travels with the item as its data, so captions may be translated or reordered without changing
// what is sent.
void TfmReceipt::FillCheckTypes() {
  cbCheckType->clear();
  cbCheckType->addItem(Res(u"Продажа"), 0);
  cbCheckType->addItem(Res(u"Покупка"), 1);
  cbCheckType->addItem(Res(u"Возврат продажи"), 2);
  cbCheckType->addItem(Res(u"Возврат покупки"), 3);
  cbCheckType->setCurrentIndex(0);
  SetComboDropDownWidth(cbCheckType);
}

// Here the code differs from the position, so readers must use currentData and not currentIndex.
// The storno entries are the four base codes plus 16: "Сторно покупки" is at index 5 but carries
// 17, which is 1 + 16.
void TfmReceipt::FillOperationTypes() {
  cbOperationType->clear();
  cbOperationType->addItem(Res(u"Продажа"), 0);
  cbOperationType->addItem(Res(u"Покупка"), 1);
  cbOperationType->addItem(Res(u"Возврат продажи"), 2);
  cbOperationType->addItem(Res(u"Возврат покупки"), 3);
  cbOperationType->addItem(Res(u"Сторно продажи"), 16);
  cbOperationType->addItem(Res(u"Сторно покупки"), 17);
  cbOperationType->addItem(Res(u"Сторно возврата продажи"), 18);
  cbOperationType->addItem(Res(u"Сторно возврата покупки"), 19);
  cbOperationType->setCurrentIndex(0);
  // Each list widens its own drop-down to its longest item.
  SetComboDropDownWidth(cbOperationType);
}

// Index 0 is "без номера", the one choice for which a number has no meaning.
void TfmReceipt::cbNumberChange() { seNumber->setEnabled(cbNumber->currentIndex() > 0); }

// Adapts four captions to the model selected in the driver. With no driver, model index 0, a
// failed read or a value that is no integer it returns early and leaves the captions as they were.
// Only the texts change: btnStorno runs Storno under either caption.
void TfmReceipt::UpdatePage() {
  TPage::UpdatePage();
  if (!DriverExists()) return;
  const auto d = Driver();
  if (d->ModelIndex() == 0) return;
  // The parameter number selects what ReadModelParamValue fetches, so it has to be set first;
  // ModelParamValue is then meaningful only after a zero return.
  d->set_ModelParamNumber(31);
  if (d->ReadModelParamValue() != 0) return;
  int32_t kind = 0;
  try {
    kind = d->ModelParamValue().ToInteger();
  } catch (const EConvertError&) {
    return;  // no integer: as if the read had failed
  }
  // Only the value 3 selects the correction wording. Both wordings are written out each time, so
  // switching back to another model restores the storno captions.
  const bool correction = kind == 3;
  btnStorno->setText(correction ? Res(u"Коррекция") : Res(u"Сторно"));
  btnStornoCharge->setText(correction ? Res(u"Коррекция надбавки") : Res(u"Сторно надбавки"));
  btnStornoDiscount->setText(correction ? Res(u"Коррекция скидки") : Res(u"Сторно скидки"));
  btnCancelCheck->setText(correction ? Res(u"Отменить чек") : Res(u"Аннулировать"));
}

// Receipt lines

void TfmReceipt::SetTaxes() {
  const auto d = Driver();
  d->set_Tax1(cbTax[0]->currentIndex());
  d->set_Tax2(cbTax[1]->currentIndex());
  d->set_Tax3(cbTax[2]->currentIndex());
  d->set_Tax4(cbTax[3]->currentIndex());
}

// Common path of the ten line buttons, from sale to discount storno; the argument is the driver
// method to run once the properties are set. It sends only the first sum and takes the printed
// text from edtName, whereas the closing handlers take theirs from edtStringForPrint.
void TfmReceipt::SaleLine(int32_t (TVelmor::*operation)()) {
  // The bracket must stay a named local at the top: its destructor then runs on every way out of
  // the handler, an exception included. Written as an unnamed temporary it would end at its own
  // semicolon, before the driver call.
  TButtonBracket bracket(*this);
  const auto d = Driver();
  CheckText(edtQuantity, u"Количество");
  // The sums, the price and the quantity are converted ahead of Connect, so an exception from a
  // conversion leaves the handler before the connection and the operation.
  d->set_Summ1(Summ(edtSumm[0], "Summ1"));
  d->set_Price(Summ(edtPrice, "Price"));
  d->set_Quantity(StrToFloatLocale(edtQuantity->text()));
  d->set_Department(seDepartment->value());
  SetTaxes();
  d->set_UseWareCode(cbUseWareCode->isChecked());
  d->set_WareCode(edtWareCode->value());
  d->Connect();
  d->set_StringForPrinting(U(edtName->text()));
  ((*d).*operation)();
}

// These handlers differ only in the driver method they hand over. A new line operation with the
// same inputs needs just such a one-line handler and a button in the constructor.
void TfmReceipt::btnSaleClick() { SaleLine(&TVelmor::Sale); }
void TfmReceipt::btnSaleExClick() { SaleLine(&TVelmor::SaleEx); }
void TfmReceipt::btnBuyClick() { SaleLine(&TVelmor::Buy); }
void TfmReceipt::btnReturnSaleClick() { SaleLine(&TVelmor::ReturnSale); }
void TfmReceipt::btnReturnBuyClick() { SaleLine(&TVelmor::ReturnBuy); }
void TfmReceipt::btnStornoClick() { SaleLine(&TVelmor::Storno); }
void TfmReceipt::btnChargeClick() { SaleLine(&TVelmor::Charge); }
void TfmReceipt::btnStornoChargeClick() { SaleLine(&TVelmor::StornoCharge); }
void TfmReceipt::btnDiscountClick() { SaleLine(&TVelmor::Discount); }
void TfmReceipt::btnStornoDiscountClick() { SaleLine(&TVelmor::StornoDiscount); }

void TfmReceipt::btnCheckSubTotalClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  // The subtotal comes back in Summ1, the same property that serves as input elsewhere. SaleLine,
  // CashOperation and SetCloseParams therefore write Summ1 anew from the field before their own
  // call.
  if (d->CheckSubTotal() == 0)
    edtCheckSubTotal->setText(Q(d->AmountToStr(d->Summ1())));
  else
    edtCheckSubTotal->clear();
}

// Cash in and cash out need nothing but an amount, taken from the first sum field, which is also
// the first payment when a receipt is closed.
void TfmReceipt::CashOperation(int32_t (TVelmor::*operation)()) {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  CheckText(edtSumm[0], u"Сумма 1");
  d->set_Summ1(Summ(edtSumm[0], "Summ1"));
  ((*d).*operation)();
}

void TfmReceipt::btnCashInComeClick() { CashOperation(&TVelmor::CashIncome); }
void TfmReceipt::btnCashOutComeClick() { CashOperation(&TVelmor::CashOutcome); }

void TfmReceipt::btnOpenCheckClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  d->set_CheckType(cbCheckType->currentData().toInt());
  d->OpenCheck();
}

// Closing

void TfmReceipt::SetCloseParams() {
  const auto d = Driver();
  d->set_Summ1(Summ(edtSumm[0], "Summ1"));
  d->set_Summ2(Summ(edtSumm[1], "Summ2"));
  d->set_Summ3(Summ(edtSumm[2], "Summ3"));
  d->set_Summ4(Summ(edtSumm[3], "Summ4"));
}

// Used by the extended and the Bel closing, which check all four payments and the discount; the
// other two closings check the discount text only.
void TfmReceipt::CheckCloseTexts() {
  CheckText(edtSumm[0], u"Сумма 1");
  CheckText(edtSumm[1], u"Сумма 2");
  CheckText(edtSumm[2], u"Сумма 3");
  CheckText(edtSumm[3], u"Сумма 4");
  CheckText(edtDiscountOnCheck, u"Скидка на чек");
}

void TfmReceipt::btnCloseCheckClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  CheckText(edtDiscountOnCheck, u"Скидка на чек");
  SetCloseParams();
  SetTaxes();
  d->set_DiscountOnCheck(StrToFloatLocale(edtDiscountOnCheck->text()));
  d->set_StringForPrinting(U(edtStringForPrint->text()));
  // The change is read only after a zero return. On failure the field is cleared, so the change of
  // an earlier receipt does not stay on screen as if it belonged to this one.
  if (d->CloseCheck() == 0)
    edtChange->setText(Q(d->AmountToStr(d->Change())));
  else
    edtChange->clear();
}

// Copies the dialog's amounts index for index; slot n holds payment n, which is why FSumm has 17
// elements and slots 0 to 4 stay idle. If the dialog does not exist, FSumm keeps its previous
// contents, initially the value-initialised ones.
void TfmReceipt::UpdateExPayments() {
  if (!fmExPayments2) return;
  for (int n = 5; n <= 16; ++n) FSumm[n] = fmExPayments2->Summ[n];
}

void TfmReceipt::btnCloseCheckExClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  // Fetched at the moment of closing, so the call sends what the dialog holds now.
  UpdateExPayments();
  CheckCloseTexts();
  SetCloseParams();
  d->set_Summ5(FSumm[5]);
  d->set_Summ6(FSumm[6]);
  d->set_Summ7(FSumm[7]);
  d->set_Summ8(FSumm[8]);
  d->set_Summ9(FSumm[9]);
  d->set_Summ10(FSumm[10]);
  d->set_Summ11(FSumm[11]);
  d->set_Summ12(FSumm[12]);
  d->set_Summ13(FSumm[13]);
  d->set_Summ14(FSumm[14]);
  d->set_Summ15(FSumm[15]);
  d->set_Summ16(FSumm[16]);
  SetTaxes();
  d->set_DiscountOnCheck(StrToFloatLocale(edtDiscountOnCheck->text()));
  d->set_StringForPrinting(U(edtStringForPrint->text()));
  if (d->CloseCheckEx() == 0)
    edtChange->setText(Q(d->AmountToStr(d->Change())));
  else
    edtChange->clear();
}

void TfmReceipt::btnCloseCheckKPKClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  CheckText(edtDiscountOnCheck, u"Скидка на чек");
  SetCloseParams();
  SetTaxes();
  d->set_DiscountOnCheck(StrToFloatLocale(edtDiscountOnCheck->text()));
  d->set_StringForPrinting(U(edtStringForPrint->text()));
  // This closing yields two results, the change and the KPK string; they are shown together or
  // cleared together so that the two fields always belong to the same attempt.
  if (d->CloseCheckWithKPK() == 0) {
    edtChange->setText(Q(d->AmountToStr(d->Change())));
    edtKPKStr->setText(Q(d->KPKStr()));
  } else {
    edtChange->clear();
    edtKPKStr->clear();
  }
}

// Unlike the other closings it writes neither taxes nor a text to print, but adds an absolute
// discount and an absolute charge next to the percentage discount.
void TfmReceipt::btnCloseCheckBelClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  CheckCloseTexts();
  SetCloseParams();
  d->set_DiscountValue(Summ(edtDiscountValue, "DiscountValue"));
  d->set_ChargeValue(Summ(edtChargeValue, "ChargeValue"));
  d->set_DiscountOnCheck(StrToFloatLocale(edtDiscountOnCheck->text()));
  if (d->CloseCheckBel() == 0)
    edtChange->setText(Q(d->AmountToStr(d->Change())));
  else
    edtChange->clear();
}

// Other operations

void TfmReceipt::btnExciseOperationClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  CheckText(edtPrice, u"Цена");
  // Takes the code stored with the item, so "Сторно продажи" at index 4 is sent as 16.
  d->set_OperationType(cbOperationType->currentData().toInt());
  d->set_ExciseCode(seExciseCode->value());
  d->set_Department(seDepartment->value());
  d->set_Price(Summ(edtPrice, "Price"));
  SetTaxes();
  d->set_StringForPrinting(U(edtStringForPrint->text()));
  d->set_BarCode(U(edtBarcode->text()));
  d->ExcisableOperation();
}

void TfmReceipt::btnRepeatDocumentClick() {
  TButtonBracket bracket(*this);
  Driver()->RepeatDocument();
}

void TfmReceipt::btnSysAdminCancelCheckClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  d->SysAdminCancelCheck();
  // OperationBlockFirstString goes back to 0 after either kind of cancelling, whatever the cancel
  // call returned.
  d->set_OperationBlockFirstString(0);
}

void TfmReceipt::btnCancelCheckClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  d->CancelCheck();
  d->set_OperationBlockFirstString(0);
}

void TfmReceipt::btnBeepClick() {
  TButtonBracket bracket(*this);
  Driver()->Beep();
}

void TfmReceipt::btnContinuePrintClick() {
  TButtonBracket bracket(*this);
  Driver()->ContinuePrint();
}

// Only opens the dialog and makes no driver call, hence no bracket. The amounts reach the driver
// later, through UpdateExPayments in btnCloseCheckExClick.
void TfmReceipt::btnSummExClick() {
  if (fmExPayments2) qt::ExecDialog(*fmExPayments2);
}

}  // namespace velmor
