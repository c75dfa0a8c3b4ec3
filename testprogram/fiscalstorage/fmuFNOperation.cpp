/*
 * Builds and runs a test page that takes a fiscal receipt from opening through items to closing.
 * The constructor creates the widgets and fills the lists, and the click methods copy the field
 * values into the driver's properties and then call one driver operation, which reads them from
 * there. The receipt itself lives behind the driver, so the page doesn't track whether one is
 * open, and the user chooses the order of the steps. Payment sums 3 to 13 take a detour: they are
 * typed in a separate dialog and copied into FSumm just before closing. Results that the driver
 * leaves in its properties are read back and appended to memResult.
 */
#include "testprogram/fiscalstorage/fmuFNOperation.h"

#include "common/qt/Dialogs.h"
#include "common/qt/untUtilQt.h"
#include "driver/Exceptions.h"
#include "testprogram/PageSupport.h"
#include "testprogram/fiscalstorage/fmuFNAgent.h"
#include "testprogram/fiscalstorage/untFNLists.h"
#include "testprogram/receipts/fmuExPayments.h"
#include "testprogram/receipts/untLocaleNumber.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

namespace velmor {

namespace {

// The second argument is the name of the driver property the sum is meant for, the same text the
// field carries as its tooltip.
Currency Summ(const QLineEdit* edit, const char* field) { return qt::GetSumm(edit->text(), QString::fromLatin1(field)); }

// The values don't follow the list positions: after 27 the codes jump to 30, so "30. АТНМ" stands
// at index 27 but has the value 30. The selection must therefore be read through the item's data,
// as SendItem and UpdateStatusList do, and not as index + 1.
constexpr TFNListItem kItemSigns[] = {
    {u"1. Товар", 1},
    {u"2. Подакцизный товар", 2},
    {u"3. Работа", 3},
    {u"4. Услуга", 4},
    {u"5. Ставка азартной игры", 5},
    {u"6. Выигрыш азартной игры", 6},
    {u"7. Лотерейный билет", 7},
    {u"8. Выигрыш лотереи", 8},
    {u"9. Предоставление РИД", 9},
    {u"10. Платеж", 10},
    {u"11. Агентское вознаграждение", 11},
    {u"12. Выплата", 12},
    {u"13. Иной предмет расчета", 13},
    {u"14. Имущественное право", 14},
    {u"15. Внереализационный доход", 15},
    {u"16. Страховые взносы", 16},
    {u"17. Торговый сбор", 17},
    {u"18. Туристический налог", 18},
    {u"19. Залог", 19},
    {u"20. Расход", 20},
    {u"21. Взносы на ОПС ИП", 21},
    {u"22. Взносы на ОПС", 22},
    {u"23. Взносы на ОМС ИП", 23},
    {u"24. Взносы на ОМС", 24},
    {u"25. Взносы на ОСС", 25},
    {u"26. Платеж казино", 26},
    {u"27. Выдача ДС", 27},
    {u"30. АТНМ", 30},
    {u"31. АТМ", 31},
    {u"32. ТНМ", 32},
    {u"33. ТМ", 33},
};
// 27 codes from 1 to 27 plus the four from 30 to 33 make 31; a row lost or added by accident stops
// the build here.
static_assert(std::size(kItemSigns) == 31);

// Here too the value is separate from the position: 255 stands at index 7. The value 0 is also
// what SendItem sends while the status list is disabled.
constexpr TFNListItem kProductStatuses[] = {
    {u"0. Автоматический выбор", 0},
    {u"1. Штучный товар реализован", 1},
    {u"2. Мерный товар в стадии реализации", 2},
    {u"3. Штучный товар возвращен", 3},
    {u"4. Часть товара возвращена", 4},
    {u"5. Штучный товар, в стадии реализации", 5},
    {u"6. Мерный товар, реализован", 6},
    {u"255. Статус товара не изменился", 255},
};
static_assert(std::size(kProductStatuses) == 8);

// Tax systems as bit masks (no 8); their texts are resource texts.
constexpr TFNListItem kTaxSystems[] = {{u"ОСН", 1}, {u"УСНД", 2}, {u"УСНДМР", 4}, {u"ЕСХН", 16}, {u"ПСН", 32}};

// These texts carry no values: SendItem sends index + 1, so the order is the code. "4. Полный
// расчет" at index 3 goes out as 4, and a row put in the middle would shift the ones after it.
const char16_t* const kPaymentTypeSigns[] = {u"1. Предоплата 100%",
                                             u"2. Частичная предоплата",
                                             u"3. Аванс",
                                             u"4. Полный расчет",
                                             u"5. Частичный расчет и кредит",
                                             u"6. Передача в кредит",
                                             u"7. Оплата кредита"};

// The order is the code here as well: index 0 is sent as Tax1 = 1 and index 9 as Tax1 = 10.
const char16_t* const kTaxes[] = {u"1. НДС 22%",    u"2. НДС 10%",    u"3. НДС 0%",  u"4. БЕЗ НДС",
                                  u"5. НДС 22/122", u"6. НДС 10/110", u"7. НДС 5%",  u"8. НДС 7%",
                                  u"9. НДС 5/105",  u"10.НДС 7/107"};

// Same order as kTaxes. The label at n - 1 belongs to edtTaxValues[n] and to the driver's tax sum
// n, so the two tables must change together.
const char16_t* const kTaxSumLabels[] = {
    u"НДС 22%, сумма:",    u"НДС 10%, сумма:", u"НДС 0%, сумма:",    u"БЕЗ НДС, сумма:",  u"НДС 22/122, сумма:",
    u"НДС 10/110, сумма:", u"НДС 5%, сумма:",  u"НДС 7%, сумма:",    u"НДС 5/105, сумма:", u"НДС 7/107, сумма:"};

// The driver returns these numbers as signed 32-bit values. The cast keeps the upper half of the
// range from printing as negative: -1 becomes 4294967295.
QString Unsigned(int32_t v) { return QString::number(static_cast<quint32>(v)); }

}  // namespace

// The lambdas capture the layouts and the row counters by reference and are used only while the
// constructor runs. Widgets are created with the page as parent, which owns and deletes them.
TfmFNOperation::TfmFNOperation(QWidget* parent) : TPage(parent) {
  setObjectName("fmFNOperation");
  setWindowTitle(Res(u"Операции ФН"));

  // The item's fields, the close's fields, the buttons and the results at
  // the bottom, one below the other; the page scrolls in its sheet.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  auto* item = new QGridLayout;
  auto* close = new QGridLayout;
  layout->addLayout(item);
  layout->addLayout(close);

  // The property name only becomes a tooltip; it binds nothing. A new field reaches the driver
  // only if a click method also copies its value there.
  auto edit = [&](const char* name, const QString& text, int maxLength, const char* property) {
    auto* e = new QLineEdit(text, this);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    e->setToolTip(QString::fromLatin1(property));
    return e;
  };
  auto combo = [&](const char* name, const char* property) {
    auto* c = new QComboBox(this);
    c->setObjectName(name);
    c->setToolTip(QString::fromLatin1(property));
    return c;
  };
  auto check = [&](const char* name, std::u16string_view caption, const char* property) {
    auto* c = new QCheckBox(Res(caption), this);
    c->setObjectName(name);
    c->setToolTip(QString::fromLatin1(property));
    return c;
  };
  int row = 0;
  // The counter moves on in the second addWidget, so label and field share a row. Rows laid out by
  // hand below follow the same pattern: row for the left cell, row++ for the right one.
  auto itemRow = [&](std::u16string_view label, QWidget* w) {
    item->addWidget(new QLabel(Res(label), this), row, 0);
    item->addWidget(w, row++, 1);
  };

  edtName = edit("edtName", Res(u"Товар"), 4096, "StringForPrinting");
  itemRow(u"Наименование:", edtName);
  edtPrice = edit("edtPrice", "100", 16, "Price");
  itemRow(u"Цена:", edtPrice);
  edtQuantity = edit("edtQuantity", "1", 25, "Quantity");
  itemRow(u"Количество:", edtQuantity);
  chkDivisionalQuantity = check("chkDivisionalQuantity", u"Дробное кол-во (ФФД 1.2):", "DivisionalQuantity");
  item->addWidget(chkDivisionalQuantity, row, 0);
  auto* fraction = new QHBoxLayout;
  edtNumerator = edit("edtNumerator", "1", 25, "Numerator");
  DigitsOnly(edtNumerator);
  edtDenominator = edit("edtDenominator", "1", 25, "Denominator");
  DigitsOnly(edtDenominator);
  fraction->addWidget(edtNumerator);
  fraction->addWidget(new QLabel(QStringLiteral("/"), this));
  fraction->addWidget(edtDenominator);
  item->addLayout(fraction, row++, 1);
  cbCheckType = combo("cbCheckType", "CheckType");
  // GetItemCheckType and GetCheckType both decode this list by position, so reordering it changes
  // the receipt type in both codings.
  for (const char16_t* t : {u"Приход", u"Возврат прихода", u"Расход", u"Возврат расхода"}) cbCheckType->addItem(Res(t));
  itemRow(u"Тип чека:", cbCheckType);
  chkSumm1EnabledPosition = check("chkSumm1EnabledPosition", u"Сумма:", "Summ1Enabled");
  edtSumm1Position = edit("edtSumm1Position", "0", 16, "Summ1");
  item->addWidget(chkSumm1EnabledPosition, row, 0);
  item->addWidget(edtSumm1Position, row++, 1);
  chbTaxValue = check("chbTaxValue", u"Налог:", "TaxValueEnabled");
  edtTaxValue = edit("edtTaxValue", "0", 16, "TaxValue");
  item->addWidget(chbTaxValue, row, 0);
  item->addWidget(edtTaxValue, row++, 1);
  cbPaymentTypeSign = combo("cbPaymentTypeSign", "PaymentTypeSign");
  for (const char16_t* t : kPaymentTypeSigns) cbPaymentTypeSign->addItem(QString::fromUtf16(t));
  itemRow(u"Способ расчета:", cbPaymentTypeSign);
  cbPaymentItemSign = combo("cbPaymentItemSign", "PaymentItemSign");
  FillValueList(cbPaymentItemSign, kItemSigns);
  itemRow(u"Предмет расчета:", cbPaymentItemSign);
  cbMeasureUnit = combo("cbMeasureUnit", "MeasureUnit");
  FillValueList(cbMeasureUnit, kMeasureUnits);
  itemRow(u"Ед. измерения:", cbMeasureUnit);
  cbTax1 = combo("cbTax1", "Tax1");
  for (const char16_t* t : kTaxes) cbTax1->addItem(QString::fromUtf16(t));
  itemRow(u"Ставка НДС:", cbTax1);
  cbDepartment = combo("cbDepartment", "Department");
  // Seventeen entries, 0 to 16; the index is the department number itself, with no + 1 when it is
  // sent.
  for (int i = 0; i <= 16; ++i) cbDepartment->addItem(QString::number(i) + QStringLiteral(" отдел"));
  itemRow(u"Отдел:", cbDepartment);
  cbProductAssignedStatus = combo("cbProductAssignedStatus", "ProductAssignedStatus");
  FillValueList(cbProductAssignedStatus, kProductStatuses);
  itemRow(u"Статус товара:", cbProductAssignedStatus);

  // Two fields a row.
  row = 0;
  int column = 0;
  // Puts label and field in columns 0 and 1, then the next pair in columns 2 and 3. The column
  // toggles between 0 and 2, and the row advances when it returns to 0.
  auto closeRow = [&](std::u16string_view label, QWidget* w) {
    close->addWidget(new QLabel(Res(label), this), row, column);
    close->addWidget(w, row, column + 1);
    column = column == 0 ? 2 : 0;
    if (column == 0) ++row;
  };
  // Ends a half-filled row. After the five payment fields the column is 2, so the row advances;
  // after the ten tax sums the column is already 0 and nothing is skipped.
  auto nextRow = [&] {
    if (column != 0) ++row;
    column = 0;
  };
  edtStringForPrint = edit("edtStringForPrint", Res(u"Строка для печати"), 4096, "StringForPrinting");
  close->addWidget(new QLabel(Res(u"Строка:"), this), row, 0);
  close->addWidget(edtStringForPrint, row++, 1, 1, 3);
  edtSumm1 = edit("edtSumm1", "0", 16, "Summ1");
  closeRow(u"Наличн.:", edtSumm1);
  edtSumm2 = edit("edtSumm2", "0", 16, "Summ2");
  closeRow(u"Безнал.:", edtSumm2);
  edtSumm14 = edit("edtSumm14", "0", 16, "Summ14");
  closeRow(u"Аванс:", edtSumm14);
  edtSumm15 = edit("edtSumm15", "0", 16, "Summ15");
  closeRow(u"Кредит:", edtSumm15);
  edtSumm16 = edit("edtSumm16", "0", 16, "Summ16");
  closeRow(u"ВП:", edtSumm16);
  nextRow();
  // Counts from 1 so that the array index equals the number in the driver's property name. Element
  // 0 stays null and must not be dereferenced.
  for (int n = 1; n <= 10; ++n) {
    const QByteArray name = QString("edtTaxValue%1").arg(n).toLatin1();
    const QByteArray property = QString("TaxValue%1").arg(n).toLatin1();
    edtTaxValues[n] = edit(name.constData(), "0", 16, property.constData());
    closeRow(kTaxSumLabels[n - 1], edtTaxValues[n]);
  }
  nextRow();
  chkAddTaxes = check("chkAddTaxes", u"Передавать НДС: 5%, 7%, 5/105, 7/107  ", "AddTaxesEnabled");
  close->addWidget(chkAddTaxes, row++, 0, 1, 4);
  edtRoundingSumm = edit("edtRoundingSumm", "0", 100, "RoundingSumm");
  close->addWidget(new QLabel(Res(u"Округление до рубля, коп.:"), this), row, 0, 1, 2);
  close->addWidget(edtRoundingSumm, row++, 2, 1, 2);
  cbTaxSystem = combo("cbTaxSystem", "TaxType");
  // The mask is stored as the item's data because it can't be derived from the position: "ЕСХН" is
  // at index 3 but has the value 16.
  for (const TFNListItem& t : kTaxSystems) cbTaxSystem->addItem(Res(t.Text), t.Value);
  close->addWidget(new QLabel(Res(u"СНО:"), this), row, 0);
  close->addWidget(cbTaxSystem, row++, 1);

  auto* buttons = new QGridLayout;
  layout->addLayout(buttons);
  int b = 0;
  // Fills two buttons a row in the order of the calls: b / 2 is the row and b % 2 the column, so
  // the third button (b = 2) lands in row 1, column 0.
  auto add = [&](const char* name, std::u16string_view caption, void (TfmFNOperation::*handler)()) {
    QPushButton* button = NewButton(this, name, Res(caption), handler);
    buttons->addWidget(button, b / 2, b % 2);
    ++b;
    return button;
  };
  btnOpenCheck = add("btnOpenCheck", u"Открыть чек", &TfmFNOperation::btnOpenCheckClick);
  btnOpenCheckNDS20 = add("btnOpenCheckNDS20", u"Открыть чек с НДС 20", &TfmFNOperation::btnOpenCheckNDS20Click);
  btnFNOpenCorrectionReceipt = add("btnFNOpenCorrectionReceipt", u"Открыть чек коррекции",
                                   &TfmFNOperation::btnFNOpenCorrectionReceiptClick);
  btnFNOpenCorrectionReceiptNDS20 = add("btnFNOpenCorrectionReceiptNDS20", u"Открыть чек коррекции с НДС 20",
                                        &TfmFNOperation::btnFNOpenCorrectionReceiptNDS20Click);
  btnFNOperation = add("btnFNOperation", u"Добавить позицию v2", &TfmFNOperation::btnFNOperationClick);
  btnFNOperationAgent =
      add("btnFNOperationAgent", u"Добавить позицию v2 + Агент*", &TfmFNOperation::btnFNOperationAgentClick);
  btnFNCloseCheckEx =
      add("btnFNCloseCheckEx", u"Закрытие чека расширенное v2", &TfmFNOperation::btnFNCloseCheckExClick);
  btnFNGetClearableSumm =
      add("btnFNGetClearableSumm", u"Запрос необнуляемых сумм", &TfmFNOperation::btnFNGetClearableSummClick);
  btnCancelCheck = add("btnCancelCheck", u"Адм. отмена чека", &TfmFNOperation::btnCancelCheckClick);
  btnCashIncome = add("btnCashIncome", u"Внесение", &TfmFNOperation::btnCashIncomeClick);
  btnCashOutcome = add("btnCashOutcome", u"Выплата", &TfmFNOperation::btnCashOutcomeClick);
  btnContinuePrint = add("btnContinuePrint", u"Продолжить печать", &TfmFNOperation::btnContinuePrintClick);
  btnSubtotal = add("btnSubtotal", u"Подытог чека", &TfmFNOperation::btnSubtotalClick);
  btnRepeatDocument =
      add("btnRepeatDocument", u"Печать копии последнего документа", &TfmFNOperation::btnRepeatDocumentClick);
  btnSummEx = add("btnSummEx", u"Расширен. типы оплат...", &TfmFNOperation::btnSummExClick);
  auto* agentNote = new QLabel(Res(u"*Данные агента указываются на закладке \"Агент\""), this);
  agentNote->setWordWrap(true);
  // With 15 buttons the last one is in row 7, and b / 2 + 1 = 8 puts the note below it. The extra
  // 1 keeps the note clear of a half-filled last row.
  buttons->addWidget(agentNote, b / 2 + 1, 0, 1, 2);

  memResult = new QPlainTextEdit(this);
  memResult->setObjectName("memResult");
  memResult->setReadOnly(true);
  memResult->setFont(FixedPitchFont(10));
  memResult->setMinimumHeight(120);
  layout->addWidget(memResult, 1);

  // The clicked signal comes from a click and not from setChecked, so code that changes the box
  // must call UpdateForm itself. The signal of the combo box below also follows changes made by
  // code.
  connect(chkDivisionalQuantity, &QCheckBox::clicked, this, qt::Guarded(this, &TfmFNOperation::UpdateForm));
  connect(cbPaymentItemSign, &QComboBox::currentIndexChanged, this,
          qt::Guarded(this, &TfmFNOperation::UpdateStatusList));
  // Brings the fields into line with the initial selection, since the signals were connected only
  // after the lists had been filled.
  UpdateForm();
}

void TfmFNOperation::UpdatePage() { UpdateForm(); }

// Only enables and disables; the texts stay. SendItem still reads the quantity as well as the
// numerator and denominator, so a disabled field must hold text that can be converted.
void TfmFNOperation::UpdateForm() {
  const bool fraction = chkDivisionalQuantity->isChecked();
  edtQuantity->setEnabled(!fraction);
  edtNumerator->setEnabled(fraction);
  edtDenominator->setEnabled(fraction);
  UpdateStatusList();
}

// The enabled state is more than looks: SendItem tests it to decide whether a status is sent. With
// nothing selected the data converts to 0, which disables the list. A disabled parent widget also
// makes isEnabled false.
void TfmFNOperation::UpdateStatusList() {
  const int sign = cbPaymentItemSign->currentData().toInt();
  cbProductAssignedStatus->setEnabled(sign >= 30 && sign <= 33);
}

// Gives 0 with nothing selected, as the index is then -1. This coding differs from GetCheckType's:
// "Расход" is 3 here and 1 there, while "Возврат прихода" is 2 in both.
int TfmFNOperation::GetItemCheckType() const { return cbCheckType->currentIndex() + 1; }

// The list goes income, return of income, expense, return of expense, while an opening counts
// expense before return of income. Hence indexes 1 and 2 change places and 0 and 3 stay as they
// are.
int TfmFNOperation::GetCheckType() const {
  switch (cbCheckType->currentIndex()) {
    case 1: return 2;
    case 2: return 1;
    case 3: return 3;
    default: return 0;
  }
}

void TfmFNOperation::AddLine(const QString& Line) { memResult->appendPlainText(Line); }

// The common path of the four opening buttons, which differ only in the driver method passed in.
// The receipt type has to be in the driver before that method is called.
void TfmFNOperation::OpenReceipt(int32_t (TVelmor::*Operation)()) {
  TButtonBracket bracket(*this);
  memResult->clear();
  const auto d = Driver();
  d->set_CheckType(GetCheckType());
  ((*d).*Operation)();
}

void TfmFNOperation::btnOpenCheckClick() { OpenReceipt(&TVelmor::OpenCheck); }
void TfmFNOperation::btnOpenCheckNDS20Click() { OpenReceipt(&TVelmor::OpenCheckNDS20); }
void TfmFNOperation::btnFNOpenCorrectionReceiptClick() { OpenReceipt(&TVelmor::FNOpenCheckCorrection); }
void TfmFNOperation::btnFNOpenCorrectionReceiptNDS20Click() { OpenReceipt(&TVelmor::FNOpenCheckCorrectionNDS20); }

// Copies the item's fields into the driver and calls FNOperation last, as it works on the
// properties set before it. An exception from a conversion on the way would leave the earlier
// properties set and FNOperation uncalled. The result goes to the caller: the agent button passes
// it to Check before it goes on.
int32_t TfmFNOperation::SendItem() {
  memResult->clear();
  const auto d = Driver();
  d->set_TaxValueEnabled(chbTaxValue->isChecked());
  d->set_Summ1Enabled(chkSumm1EnabledPosition->isChecked());
  // Overwrites the CheckType left by the opening, and in the item's coding: for "Расход" the
  // opening sets 1 and the item 3.
  d->set_CheckType(GetItemCheckType());
  qt::CheckIntStr(edtQuantity->text(), Res(u"Количество"));
  d->set_TaxValue(Summ(edtTaxValue, "TaxValue"));
  d->set_Tax1(cbTax1->currentIndex() + 1);
  d->set_Summ1(Summ(edtSumm1Position, "Summ1"));
  d->set_PaymentTypeSign(cbPaymentTypeSign->currentIndex() + 1);
  d->set_PaymentItemSign(cbPaymentItemSign->currentData().toInt());
  // Outside the item signs 30 to 33 the list is disabled and 0 is sent, even if it still shows an
  // earlier choice such as 255.
  d->set_ProductAssignedStatus(cbProductAssignedStatus->isEnabled() ? cbProductAssignedStatus->currentData().toInt()
                                                                    : 0);
  d->set_Department(cbDepartment->currentIndex());
  d->set_Price(Summ(edtPrice, "Price"));
  d->set_Quantity(StrToFloatLocale(edtQuantity->text()));
  d->set_StringForPrinting(U(edtName->text()));
  d->set_MeasureUnit(cbMeasureUnit->currentData().toInt());
  // The flag goes out together with both forms of the quantity, the number above and the fraction
  // below, whichever of them the page has enabled.
  d->set_DivisionalQuantity(chkDivisionalQuantity->isChecked());
  d->set_Numerator(U(edtNumerator->text()));
  d->set_Denominator(U(edtDenominator->text()));
  return d->FNOperation();
}

void TfmFNOperation::btnFNOperationClick() {
  TButtonBracket bracket(*this);
  SendItem();
}

// The agent's data refers to the item just added, so the item is sent first and its result goes
// through Check before anything else. The four calls on the agent page then send what is entered
// there.
void TfmFNOperation::btnFNOperationAgentClick() {
  TButtonBracket bracket(*this);
  Check(SendItem());
  // The agent page is found through the owner by its class. Without an owner or without that page
  // an exception ends the handler; by then the item has already been sent.
  TfmFNAgent* agent = Owner() ? Owner()->PageByClass<TfmFNAgent>() : nullptr;
  if (!agent) throw Exception(u"Cannot find Agent page");
  agent->SendAgentSignPosition();
  agent->SendAgentDataPosition();
  agent->SendSupplierINN();
  agent->SendSupplierDataPosition();
}

// Copies the eleven sums 3 to 13 from the dialog under the same indexes. Without a dialog FSumm
// keeps what it held.
void TfmFNOperation::UpdateExPayments() {
  if (!fmExPayments) return;
  for (int n = 3; n <= 13; ++n) FSumm[n] = fmExPayments->Summ[n];
}

// Sets the payments, tax sums and remaining close fields, and only then calls FNCloseCheckEx. The
// sixteen payments come from two places: 1, 2 and 14 to 16 from this page, 3 to 13 from the
// dialog.
void TfmFNOperation::btnFNCloseCheckExClick() {
  TButtonBracket bracket(*this);
  memResult->clear();
  // Must run before the loop that sends FSumm; otherwise sums changed in the dialog since the last
  // close would be missed.
  UpdateExPayments();
  const auto d = Driver();
  d->set_Summ1(Summ(edtSumm1, "Summ1"));
  d->set_Summ2(Summ(edtSumm2, "Summ2"));
  for (int n = 3; n <= 13; ++n) d->SetSumm(n, FSumm[n]);
  d->set_Summ14(Summ(edtSumm14, "Summ14"));
  d->set_Summ15(Summ(edtSumm15, "Summ15"));
  d->set_Summ16(Summ(edtSumm16, "Summ16"));
  for (int n = 1; n <= 10; ++n) {
    const QByteArray name = QString("TaxValue%1").arg(n).toLatin1();
    d->SetTaxValue(n, Summ(edtTaxValues[n], name.constData()));
  }
  d->set_AddTaxesEnabled(chkAddTaxes->isChecked());
  // Read as a whole number, in kopecks according to its label, and not through Summ like the
  // payment and tax fields.
  d->set_RoundingSumm(StrToInt(U(edtRoundingSumm->text())));
  d->set_TaxType(cbTaxSystem->currentData().toInt());
  d->set_StringForPrinting(U(edtStringForPrint->text()));
  // The change, document number and fiscal sign are read only after a result of 0; on any other
  // result the memo stays empty.
  if (d->FNCloseCheckEx() != 0) return;
  AddLine(Res(u"Сдача: ") + Q(d->AmountToStr(d->Change())));
  AddLine(Res(u"№ ФД : ") + Unsigned(d->DocumentNumber()));
  AddLine(Res(u"ФП   : ") + Unsigned(d->FiscalSign()));
}

void TfmFNOperation::btnFNGetClearableSummClick() {
  TButtonBracket bracket(*this);
  memResult->clear();
  const auto d = Driver();
  if (d->FNGetNonClearableSumm() != 0) return;
  // Takes the decimal sign of the application's default locale, so the sums print with a comma
  // where the locale uses one.
  const char16_t separator = QLocale().decimalPoint().at(0).unicode();
  // The answer arrives in Summ1 to Summ4, the same properties that closing a receipt fills as
  // payments, so they are read straight after the call.
  const Currency sums[4] = {d->Summ1(), d->Summ2(), d->Summ3(), d->Summ4()};
  for (int i = 0; i < 4; ++i) AddLine(Res(u"Сумма %1: ").arg(i + 1) + Q(CurrToStr(sums[i], separator)));
}

void TfmFNOperation::btnCancelCheckClick() {
  TButtonBracket bracket(*this);
  memResult->clear();
  const auto d = Driver();
  d->SysAdminCancelCheck();
  // Reset whatever the cancel returned, as the result isn't tested.
  d->set_OperationBlockFirstString(0);
}

// Cash in and cash out share the field "Наличн." with the closing of a receipt, so an amount left
// there also counts as the cash payment at the next close. The memo isn't cleared, and earlier
// results stay visible.
void TfmFNOperation::CashOperation(int32_t (TVelmor::*Operation)()) {
  TButtonBracket bracket(*this);
  qt::CheckIntStr(edtSumm1->text(), QStringLiteral("Сумма 1"));
  const auto d = Driver();
  d->set_Summ1(Summ(edtSumm1, "Summ1"));
  ((*d).*Operation)();
}

void TfmFNOperation::btnCashIncomeClick() { CashOperation(&TVelmor::CashIncome); }
void TfmFNOperation::btnCashOutcomeClick() { CashOperation(&TVelmor::CashOutcome); }

void TfmFNOperation::btnContinuePrintClick() {
  TButtonBracket bracket(*this);
  Driver()->ContinuePrint();
}

void TfmFNOperation::btnSubtotalClick() {
  TButtonBracket bracket(*this);
  memResult->clear();
  const auto d = Driver();
  // The subtotal comes back in Summ1, so the result has to pass Check before that property is
  // read.
  Check(d->CheckSubTotal());
  AddLine(Res(u"Подытог чека: ") + Q(d->AmountToStr(d->Summ1())));
}

void TfmFNOperation::btnRepeatDocumentClick() {
  TButtonBracket bracket(*this);
  Driver()->RepeatDocument();
}

// Only shows the dialog and sends nothing to the driver; the sums entered are picked up at the
// next close by UpdateExPayments. Without a dialog the button does nothing.
void TfmFNOperation::btnSummExClick() {
  if (fmExPayments) qt::ExecDialog(*fmExPayments);
}

}  // namespace velmor
