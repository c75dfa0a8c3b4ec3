/*
 * Prints series of test receipts, day by day, with values that are fixed, random or cycled. Start
 * takes the guards and calls Run, which copies the page's settings into FParams, locks the port,
 * prepares the register and then loops over PrintDay, PrintReceipt and PrintReceiptItem. FState
 * holds the progress shown on the page, and FStopFlag is polled between steps to end the run with
 * EAbort. Settings are read and checked before the port is locked, and the guards in btnStartClick
 * undo everything however the run ends.
 */
#include "testprogram/receipts/fmuTestMultiReceipt.h"

#include "common/qt/HandlerGuard.h"
#include "driver/Exceptions.h"
#include "driver/untDriver.h"
#include "testprogram/LongRun.h"
#include "testprogram/PageSupport.h"
#include "testprogram/receipts/untLocaleNumber.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

#include <array>
#include <cmath>
#include <limits>

namespace velmor {

namespace {

// The two busy codes are result values handed to RepeatWhile: closing a receipt is repeated on 50,
// the other repeated commands on 80.
constexpr int32_t kBusy = 80;
constexpr int32_t kCloseBusy = 50;
// Compared with ECRMode before the run, to find a register that is still inside a receipt.
constexpr int32_t kReceiptMode = 8;
// Limits both the name field and the finished position text, number included.
constexpr int kMaxName = 128;

struct TItemSign {
  const char16_t* Text;
  int Value;
};
// Value is what goes to the driver, and it is not always the position plus one: the numbering
// jumps from 27 to 30, so index 27 carries 30. Random and cycled choices therefore pick an index
// in this table and send its Value.
constexpr TItemSign kItemSigns[] = {
    {u"1. Товар", 1}, {u"2. Подакцизный товар", 2}, {u"3. Работа", 3}, {u"4. Услуга", 4},
    {u"5. Ставка азартной игры", 5}, {u"6. Выигрыш азартной игры", 6}, {u"7. Лотерейный билет", 7},
    {u"8. Выигрыш лотереи", 8}, {u"9. Предоставление РИД", 9}, {u"10. Платеж", 10},
    {u"11. Агентское вознаграждение", 11}, {u"12. Выплата", 12}, {u"13. Иной предмет расчета", 13},
    {u"14. Имущественное право", 14}, {u"15. Внереализационный доход", 15}, {u"16. Страховые взносы", 16},
    {u"17. Торговый сбор", 17}, {u"18. Курортный сбор", 18}, {u"19. Залог", 19}, {u"20. Расход", 20},
    {u"21. Взносы на ОПС ИП", 21}, {u"22. Взносы на ОПС", 22}, {u"23. Взносы на ОМС ИП", 23},
    {u"24. Взносы на ОМС", 24}, {u"25. Взносы на ОСС", 25}, {u"26. Платеж казино", 26}, {u"27. Выдача ДС", 27},
    {u"30. АТНМ", 30}, {u"31. АТМ", 31}, {u"32. ТНМ", 32}, {u"33. ТМ", 33},
};
static_assert(std::size(kItemSigns) == 31);

QComboBox* NewCombo(QWidget* parent, const char* name, const QStringList& items) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  box->addItems(items);
  return box;
}

// The order matters: the index of the chosen entry is itself the apply type, compared with
// atRandom and atCycle.
QStringList ApplyTypes() {
  return {Res(u"Точное значение"), Res(u"Случайное значение"), Res(u"Перебирать до")};
}

}  // namespace

// Maps a counter starting at 1 onto 1..Count, over and over: with Count 3, the values 1, 2, 3, 4,
// 5 give 1, 2, 3, 1, 2. A Count below 1 raises EConvertError before the remainder could divide by
// zero.
int GetCycleValue(int Value, int Count) {
  if (Count < 1) throw EConvertError(u"Division by zero");
  return ((Value - 1) % Count) + 1;
}

// OpenCheck is given a numbering from 0 in which the middle two types change places: 1, 2, 3, 4
// become 0, 2, 1, 3. Anything else counts as type 1 and gives 0.
int CheckTypeToOldType(int Type) {
  switch (Type) {
    case 2: return 2;
    case 3: return 1;
    case 4: return 3;
    default: return 0;
  }
}

// Hours are neither padded nor wrapped at 24: 3725000 ms gives "1:02:05". A negative span,
// possible when the system clock is set back during a run, shows as "0:00:00".
QString ElapsedText(qint64 Ms) {
  const qint64 s = Ms < 0 ? 0 : Ms / 1000;
  return QString("%1:%2:%3").arg(s / 3600).arg((s / 60) % 60, 2, 10, QChar('0')).arg(s % 60, 2, 10, QChar('0'));
}

TfmTestMultiReceipt::TfmTestMultiReceipt(QWidget* parent) : TPage(parent) {
  setObjectName("fmTestMultiReceipt");
  setWindowTitle(Res(u"Тестовые чеки"));
  auto* grid = new QGridLayout(this);
  int row = 0;
  auto label = [&](std::u16string_view text, int r, int column = 0) {
    grid->addWidget(new QLabel(Res(text), this), r, column);
  };
  // The value, and under it how it is applied: side by side they would not
  // fit the page's width.
  auto pair = [&](std::u16string_view text, QWidget* value, QWidget* apply) {
    // The row counter moves on by one for the value and by another only if there is an apply
    // control, so later pairs never share a row.
    label(text, row);
    grid->addWidget(value, row++, 1);
    if (apply) grid->addWidget(apply, row++, 1);
  };
  auto check = [&](const char* name, std::u16string_view text, bool value = false) {
    auto* box = new QCheckBox(Res(text), this);
    box->setObjectName(name);
    box->setChecked(value);
    // The clicked signal comes from the user and not from setChecked, so OnUpdatePage is not run
    // while the page is still being built.
    connect(box, &QCheckBox::clicked, this, [this] { qt::RunGuarded([this] { OnUpdatePage(); }); });
    return box;
  };
  auto apply = [&](const char* name) {
    QComboBox* box = NewCombo(this, name, ApplyTypes());
    // The index is set before the signal is connected, because OnUpdatePage touches controls that
    // are created further down.
    box->setCurrentIndex(0);
    connect(box, &QComboBox::currentIndexChanged, this, [this] { qt::RunGuarded([this] { OnUpdatePage(); }); });
    return box;
  };
  auto spin = [&](const char* name) {
    auto* box = new QSpinBox(this);
    box->setObjectName(name);
    // The lower bound of 1 keeps zero free for Run, where a limit of 0 stands for days without
    // end.
    box->setRange(1, std::numeric_limits<int>::max());
    box->setValue(1);
    return box;
  };
  auto edit = [&](const char* name, bool readOnly) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    e->setReadOnly(readOnly);
    return e;
  };

  cbReceiptType = NewCombo(this, "cbReceiptType", {Res(u"приход"), Res(u"возврат прихода"), Res(u"расход"),
                                                   Res(u"возврат расхода")});
  cbReceipTypeApplyType = apply("cbReceipTypeApplyType");
  pair(u"Тип чека:", cbReceiptType, cbReceipTypeApplyType);
  QStringList departments;
  // Departments start at 0, so here the index equals the value; most of the other lists start at 1
  // and need one added.
  for (int i = 0; i <= 15; ++i) departments << QString::number(i);
  cbDepartment = NewCombo(this, "cbDepartment", departments);
  cbDepartmentApplyType = apply("cbDepartmentApplyType");
  pair(u"Отдел:", cbDepartment, cbDepartmentApplyType);
  edtQuantity = edit("edtQuantity", false);
  chbRandomQuantity = check("chbRandomQuantity", u"Случайное количество");
  pair(u"Количество:", edtQuantity, chbRandomQuantity);
  edtPrice = edit("edtPrice", false);
  chbRandomPrice = check("chbRandomPrice", u"Случайная цена");
  pair(u"Цена:", edtPrice, chbRandomPrice);
  seOperationCount = spin("seOperationCount");
  chbRandomOperationCount = check("chbRandomOperationCount", u"Случайное количество операций");
  pair(u"Операций в чеке:", seOperationCount, chbRandomOperationCount);
  seReceiptCount = spin("seReceiptCount");
  chbRandomReceiptCount = check("chbRandomReceiptCount", u"Случайное количество чеков");
  pair(u"Количество чеков:", seReceiptCount, chbRandomReceiptCount);
  chbCloseDay = check("chbCloseDay", u"Закрывать смену");
  grid->addWidget(chbCloseDay, row++, 1);
  seDayCount = spin("seDayCount");
  chbUnlimitedDayCount = check("chbUnlimitedDayCount", u"Бесконечное количество смен");
  pair(u"Количество смен:", seDayCount, chbUnlimitedDayCount);
  QStringList payments = {Res(u"1 - наличные"), Res(u"2 - безналичные")};
  for (int i = 3; i <= 13; ++i) payments << QString::number(i) + Res(u" - иной тип оплаты");
  payments << Res(u"14 - аванс") << Res(u"15 - кредит") << Res(u"16 - встречн. предост.");
  cbPaymentType = NewCombo(this, "cbPaymentType", payments);
  cbPaymentApplyType = apply("cbPaymentApplyType");
  pair(u"Тип оплаты:", cbPaymentType, cbPaymentApplyType);
  cbSNO = NewCombo(this, "cbSNO", {Res(u"ОСН"), Res(u"УСН доход"), Res(u"УСН доход - расход"), Res(u"ЕНВД"),
                                   Res(u"ЕСХН"), Res(u"Патент")});
  cbSNOApplyType = apply("cbSNOApplyType");
  pair(u"СНО:", cbSNO, cbSNOApplyType);
  edtPositionName = edit("edtPositionName", false);
  edtPositionName->setMaxLength(kMaxName);
  edtPositionName->setText(Res(u"Товар"));
  chkPositionAddNumber = check("chkPositionAddNumber", u"Добавить номер", true);
  pair(u"Наименов. позиции:", edtPositionName, chkPositionAddNumber);
  cbTax = NewCombo(this, "cbTax", {Res(u"НДС 20%"), Res(u"НДС 10%"), Res(u"НДС 0%"), Res(u"БЕЗ НДС"),
                                   Res(u"НДС 20/120"), Res(u"НДС 10/110")});
  cbTaxApplyType = apply("cbTaxApplyType");
  pair(u"Налог:", cbTax, cbTaxApplyType);
  cbItemType = NewCombo(this, "cbItemType",
                        {Res(u"1. Предоплата 100%"), Res(u"2. Частичная предоплата"), Res(u"3. Аванс"),
                         Res(u"4. Полный расчет"), Res(u"5. Частичный расчет и кредит"), Res(u"6. Передача в кредит"),
                         Res(u"7. Оплата кредита")});
  cbItemTypeApplyType = apply("cbItemTypeApplyType");
  pair(u"Способ. расч.:", cbItemType, cbItemTypeApplyType);
  // Created empty and filled at the end of the constructor, because each entry also carries its
  // code as item data.
  cbItemSign = NewCombo(this, "cbItemSign", {});
  cbItemSignApplyType = apply("cbItemSignApplyType");
  pair(u"Предм. расч.:", cbItemSign, cbItemSignApplyType);
  chbQueryDocStatus = check("chbQueryDocStatus", u"Запрашивать док. и статус обмена");
  grid->addWidget(chbQueryDocStatus, row++, 1);
  for (QComboBox* box : {cbReceiptType, cbDepartment, cbPaymentType, cbSNO, cbTax, cbItemType})
    box->setCurrentIndex(0);

  edtDayCount = edit("edtDayCount", true);
  pair(u"Количество смен:", edtDayCount, nullptr);
  edtRecCount = edit("edtRecCount", true);
  pair(u"Количество чеков:", edtRecCount, nullptr);
  edtTimeLeft = edit("edtTimeLeft", true);
  pair(u"Прошло:", edtTimeLeft, nullptr);

  auto* buttons = new QHBoxLayout;
  btnStart = NewButton(this, "btnStart", Res(u"Начать"), &TfmTestMultiReceipt::btnStartClick);
  btnStop = NewButton(this, "btnStop", Res(u"Прервать"), &TfmTestMultiReceipt::btnStopClick);
  btnStop->setEnabled(false);
  buttons->addWidget(btnStart);
  buttons->addWidget(btnStop);
  buttons->addStretch(1);
  grid->addLayout(buttons, row++, 1);
  grid->setColumnStretch(2, 1);
  grid->setRowStretch(row, 1);

  // FormCreate.
  edtDayCount->clear();
  edtRecCount->clear();
  edtTimeLeft->clear();
  edtQuantity->setText("1");
  edtPrice->setText("1");
  // The code goes in as item data, which ReadParams reads back with currentData.
  for (const TItemSign& s : kItemSigns) cbItemSign->addItem(Res(s.Text), s.Value);
  cbItemSign->setCurrentIndex(0);
  // Brings the enabled states into line with the initial choices once every control exists.
  OnUpdatePage();
}

// Start and Stop follow FRunning instead of the common state of the buttons, so that exactly one
// of the two is enabled.
void TfmTestMultiReceipt::AfterEnableButtons() {
  btnStop->setEnabled(FRunning);
  btnStart->setEnabled(!FRunning);
}

// A value is locked only when it is drawn at random. In cycle mode it stays editable, because
// there it is the upper bound of the cycle. The number of days matters only when shifts are closed
// and the count is limited.
void TfmTestMultiReceipt::OnUpdatePage() {
  auto notRandom = [](QComboBox* apply) { return apply->currentIndex() != atRandom; };
  cbReceiptType->setEnabled(notRandom(cbReceipTypeApplyType));
  cbDepartment->setEnabled(notRandom(cbDepartmentApplyType));
  cbSNO->setEnabled(notRandom(cbSNOApplyType));
  cbTax->setEnabled(notRandom(cbTaxApplyType));
  cbItemType->setEnabled(notRandom(cbItemTypeApplyType));
  cbItemSign->setEnabled(notRandom(cbItemSignApplyType));
  cbPaymentType->setEnabled(notRandom(cbPaymentApplyType));
  edtQuantity->setEnabled(!chbRandomQuantity->isChecked());
  edtPrice->setEnabled(!chbRandomPrice->isChecked());
  seOperationCount->setEnabled(!chbRandomOperationCount->isChecked());
  seReceiptCount->setEnabled(!chbRandomReceiptCount->isChecked());
  seDayCount->setEnabled(chbCloseDay->isChecked() && !chbUnlimitedDayCount->isChecked());
  chbUnlimitedDayCount->setEnabled(chbCloseDay->isChecked());
}

void TfmTestMultiReceipt::ShowProgress() {
  // A zero StartTime means no run has begun on this page yet, and the elapsed time then shows as
  // zero instead of the time since the epoch.
  const qint64 elapsed = FState.StartTime == 0 ? 0 : QDateTime::currentMSecsSinceEpoch() - FState.StartTime;
  edtTimeLeft->setText(ElapsedText(elapsed));
  edtDayCount->setText(QString::number(FState.DayCount));
  edtRecCount->setText(QString::number(FState.RecCount));
}

void TfmTestMultiReceipt::UpdatePage() {
  OnUpdatePage();
  ShowProgress();
}

void TfmTestMultiReceipt::Step(LongRun& Run) {
  // A true answer from step ends the run by exception, which unwinds through the guards in
  // btnStartClick.
  if (Run.step()) throw EAbort();
}

// Takes one snapshot of the page, so changes made in the controls during a run have no effect
// until the next start. List positions are turned into driver values here, and where a cycle needs
// the position itself, the index is kept as well.
TTestReceiptParams TfmTestMultiReceipt::ReadParams() const {
  TTestReceiptParams p;
  p.ReceiptType = cbReceiptType->currentIndex() + 1;
  p.Department = cbDepartment->currentIndex();
  p.DepartmentApplyType = cbDepartmentApplyType->currentIndex();
  p.Quantity = StrToFloatLocale(edtQuantity->text());
  p.RandomQuantity = chbRandomQuantity->isChecked();
  p.Price = StrToCurrencyLocale(edtPrice->text());
  p.RandomPrice = chbRandomPrice->isChecked();
  p.OperationCount = seOperationCount->value();
  p.RandomOperationCount = chbRandomOperationCount->isChecked();
  p.ReceiptCount = seReceiptCount->value();
  p.RandomReceiptCount = chbRandomReceiptCount->isChecked();
  p.CloseDay = chbCloseDay->isChecked();
  p.DayCount = seDayCount->value();
  p.UnlimitedDayCount = chbUnlimitedDayCount->isChecked();
  p.PaymentApplyType = cbPaymentApplyType->currentIndex();
  p.PaymentType = cbPaymentType->currentIndex() + 1;
  // The tax system is sent as a single bit: the third entry, index 2, gives 4. The maximum guards
  // against shifting by -1 when nothing is selected.
  p.SNO = static_cast<uint8_t>(1u << std::max(0, cbSNO->currentIndex()));
  p.SNOApplyType = cbSNOApplyType->currentIndex();
  p.PositionName = edtPositionName->text();
  p.PositionAddNumber = chkPositionAddNumber->isChecked();
  p.Tax = cbTax->currentIndex() + 1;
  p.TaxApplyType = cbTaxApplyType->currentIndex();
  p.ReceiptTypeApplyType = cbReceipTypeApplyType->currentIndex();
  p.ItemType = cbItemType->currentIndex() + 1;
  p.ItemSign = cbItemSign->currentData().toInt();
  p.ItemTypeApplyType = cbItemTypeApplyType->currentIndex();
  p.ItemSignApplyType = cbItemSignApplyType->currentIndex();
  p.PaymentTypeIndex = cbPaymentType->currentIndex();
  p.SNOIndex = cbSNO->currentIndex();
  p.ItemSignIndex = cbItemSign->currentIndex();
  p.QueryDocStatus = chbQueryDocStatus->isChecked();
  return p;
}

// Tries every cycled setting once, so an empty cycle is refused before the port is locked and not
// in the middle of a receipt. The case that occurs in practice is department 0 with cycling: its
// count is 0 and GetCycleValue raises.
void TfmTestMultiReceipt::CheckCycleBounds() const {
  const TTestReceiptParams& p = FParams;
  const std::pair<int, int> cycles[] = {
      {p.ReceiptTypeApplyType, p.ReceiptType}, {p.DepartmentApplyType, p.Department},
      {p.TaxApplyType, p.Tax},                 {p.ItemTypeApplyType, p.ItemType},
      {p.ItemSignApplyType, p.ItemSignIndex + 1}, {p.PaymentApplyType, p.PaymentType},
      {p.SNOApplyType, p.SNOIndex + 1},
  };
  for (const auto& [applyType, count] : cycles)
    if (applyType == atCycle) GetCycleValue(1, count);
}

// Gives 0 to N - 1, both included, so N has to be at least 1. Callers that need values from 1 add
// one to it.
int TfmTestMultiReceipt::Random(int N) { return std::uniform_int_distribution<int>(0, N - 1)(FRandom); }

double TfmTestMultiReceipt::Fraction() { return std::uniform_real_distribution<double>(0.0, 1.0)(FRandom); }

// Chooses for settings numbered from 1. With Exact 4 and R 6, cycling gives 2, random gives 1 to
// RandomCount, and any other apply type gives Exact itself.
int TfmTestMultiReceipt::Choose(int ApplyType, int Exact, int RandomCount, int R) {
  switch (ApplyType) {
    case atRandom: return Random(RandomCount) + 1;
    case atCycle: return GetCycleValue(R, Exact);
    default: return Exact;
  }
}

// The local guards are destroyed in reverse order: the run, the running flag, the button bracket,
// the port. This holds on success, on error and on EAbort alike, so no step of the run needs its
// own cleanup.
void TfmTestMultiReceipt::btnStartClick() {
  if (FRunning) return;  // a second start of the same run
  // Comes before the unlock guard exists, so an exception here leaves the port untouched.
  TDriverLease::CheckFree();
  // The port is unlocked last, after the buttons are back.
  struct TUnlock {
    ~TUnlock() { Driver()->UnlockPort(); }
  } unlock;
  TButtonBracket bracket(*this);
  // Declared after the bracket so that the flag is already down when the bracket ends;
  // AfterEnableButtons then sees an idle page and enables Start.
  struct TRunning {
    bool& Flag;
    explicit TRunning(bool& flag) : Flag(flag) { Flag = true; }
    ~TRunning() { Flag = false; }
  } running(FRunning);
  LongRun run(this, FStopFlag);
  // Stop has to be enabled by hand, since the flag went up only after the bracket had dealt with
  // the buttons.
  btnStop->setEnabled(true);
  Run(run);
}

void TfmTestMultiReceipt::Run(LongRun& Run) {
  FState = TReceiptTestState{};
  FState.StartTime = QDateTime::currentMSecsSinceEpoch();
  // A set FSeed makes the sequence of random choices repeatable for the same settings; otherwise
  // the clock supplies the seed.
  FRandom.seed(FSeed ? *FSeed : static_cast<uint32_t>(QDateTime::currentMSecsSinceEpoch()));
  FParams = ReadParams();
  CheckCycleBounds();
  // Without closing of shifts the run is a single pass; zero stands for no limit.
  int limit = 1;
  if (FParams.CloseDay) limit = FParams.UnlimitedDayCount ? 0 : FParams.DayCount;

  Check(Driver()->LockPort());
  Check(Driver()->GetECRStatus());
  // A register still inside a receipt is taken out of it first, since each test receipt begins
  // with OpenCheck.
  if (Driver()->ECRMode() == kReceiptMode) Check(Driver()->SysAdminCancelCheck());
  Check(Driver()->WaitForPrinting());
  // The number of the last document is read once here and then counted up locally for each receipt
  // and each shift closing.
  if (FParams.QueryDocStatus) {
    Check(Driver()->FNGetStatus());
    FCurrentDocumentNumber = Driver()->DocumentNumber();
  }
  FStopFlag = false;
  for (;;) {
    if (FStopFlag) throw EAbort();
    // With a limit of 3 the loop prints days while DayCount is 0, 1 and 2. An unlimited run leaves
    // the loop only by exception, through a stop or an error.
    if (limit != 0 && FState.DayCount >= limit) break;
    PrintDay(Run);
    FState.DayCount += 1;
    ShowProgress();
  }
}

void TfmTestMultiReceipt::PrintDay(LongRun& Run) {
  if (FStopFlag) throw EAbort();
  // A random count is drawn anew for each day and lies between 1 and 100.
  const int receipts = FParams.RandomReceiptCount ? Random(100) + 1 : FParams.ReceiptCount;
  for (int r = 1; r <= receipts; ++r) {
    int t = FParams.ReceiptType;
    if (FParams.ReceiptTypeApplyType == atRandom) t = Random(3) + 1;
    // The receipt number restarts at 1 every day, so the cycle does too: with type 4 as the bound,
    // receipt 6 gets type 2.
    if (FParams.ReceiptTypeApplyType == atCycle) t = GetCycleValue(r, FParams.ReceiptType);
    PrintReceipt(Run, r, t);
    FState.RecCount += 1;
    ShowProgress();
    // The step comes after the receipt is complete and counted, so a stop taken here leaves no
    // receipt open.
    Step(Run);
  }
  if (FParams.CloseDay) {
    Run.RepeatWhile(kBusy, [] { return Driver()->PrintReportWithCleaning(); });
    // The closing report is a document as well, so the local number has to move past it for later
    // lookups to hit the right receipts.
    FCurrentDocumentNumber += 1;
  }
  Check(Driver()->WaitForPrinting());
}

// R is the number of the receipt within the day and drives the cycles; T is its type from 1 to 4.
// The order is fixed: open, items, subtotal, payment, close, because the payment needs the
// subtotal's result.
void TfmTestMultiReceipt::PrintReceipt(LongRun& Run, int R, int T) {
  // Opening uses the older numbering, while the items set CheckType again to T itself.
  Driver()->set_CheckType(CheckTypeToOldType(T));
  Check(Driver()->OpenCheck());
  // A random number of items lies between 1 and 20.
  const int items = FParams.RandomOperationCount ? Random(20) + 1 : FParams.OperationCount;
  for (int k = 1; k <= items; ++k) {
    if (FStopFlag) throw EAbort();
    PrintReceiptItem(Run, k, R, T);
  }
  Driver()->set_StringForPrinting(U(QString("%1 #%2 ").arg(Res(u"Чек")).arg(R)));
  Run.RepeatWhile(kBusy, [] { return Driver()->CheckSubTotal(); });
  // Summ1 holds the subtotal just calculated and is read straight away, before any later call can
  // replace it. The whole amount is then paid by one payment type.
  SetPaymentType(Driver()->Summ1(), R);
  {
    const auto d = Driver();
    // Tax1 still carries the tax group of the last item, so the tax fields are reset before they
    // take part in closing the receipt.
    d->set_Tax1(0);
    d->set_Tax2(0);
    d->set_Tax3(0);
    d->set_Tax4(0);
    d->set_RoundingSumm(0);
    d->set_TaxValue1(Currency());
    d->set_TaxValue2(Currency());
    d->set_TaxValue3(Currency());
    d->set_TaxValue4(Currency());
    d->set_TaxValue5(Currency());
    d->set_TaxValue6(Currency());
    d->set_TaxValue7(Currency());
    d->set_TaxValue8(Currency());
    d->set_TaxValue9(Currency());
    d->set_TaxValue10(Currency());
    d->set_DiscountOnCheck(0);
    int taxType = FParams.SNO;
    if (FParams.SNOApplyType == atRandom) taxType = 1 << Random(5);
    // The cycle runs over list positions, which are then shifted into a bit: with the third system
    // as the bound, receipt 5 gets position 2 and sends 2.
    if (FParams.SNOApplyType == atCycle) taxType = 1 << (GetCycleValue(R, FParams.SNOIndex + 1) - 1);
    d->set_TaxType(taxType);
  }
  // The driver is obtained afresh inside the call; the d of the block above is already gone by
  // then.
  Run.RepeatWhile(kCloseBusy, [] { return Driver()->FNCloseCheckEx(); });
  if (FParams.QueryDocStatus) {
    // The receipt just closed is taken to have the next number, and that document is looked up
    // before its exchange status is requested.
    FCurrentDocumentNumber += 1;
    Driver()->set_DocumentNumber(FCurrentDocumentNumber);
    Check(Driver()->FNFindDocument());
    Check(Driver()->FNGetInfoExchangeStatus());
  }
  Check(Driver()->WaitForPrinting());
}

// K is the item's number in the receipt and only goes into its name. Cycles follow the receipt
// number R, so all items of one receipt share the cycled values, while random values are drawn for
// each item separately.
void TfmTestMultiReceipt::PrintReceiptItem(LongRun& Run, int K, int R, int T) {
  {
    const auto d = Driver();
    Currency price = FParams.Price;
    if (FParams.RandomPrice) {
      // The nearest four decimals, kept below 1001 when the fraction is a hair under 1.
      const int64_t raw = std::llround((Fraction() * 1000 + 1) * Currency::kScale);
      // A fraction of 0.5 gives a price of 501, and the range runs from 1 to just under 1001.
      price = Currency::FromRaw(std::min<int64_t>(raw, 1001 * Currency::kScale - 1));
    }
    d->set_Price(price);
    // A random quantity starts at 1 and stays around 11 at most.
    d->set_Quantity(FParams.RandomQuantity ? Fraction() * 10 + 1 : FParams.Quantity);
    int department = FParams.Department;
    // Choose does not fit here, because departments start at 0: random gives 0 to 15, while
    // cycling gives 1 up to the chosen department.
    if (FParams.DepartmentApplyType == atRandom) department = Random(16);
    if (FParams.DepartmentApplyType == atCycle) department = GetCycleValue(R, FParams.Department);
    d->set_Department(department);
    d->set_Tax1(Choose(FParams.TaxApplyType, FParams.Tax, 6, R));
    d->set_PaymentTypeSign(Choose(FParams.ItemTypeApplyType, FParams.ItemType, 7, R));
    int sign = FParams.ItemSign;
    if (FParams.ItemSignApplyType == atRandom) sign = kItemSigns[Random(static_cast<int>(std::size(kItemSigns)))].Value;
    // The cycled position is turned back into a table index by subtracting one. With the bound at
    // index 27, receipt 28 gets position 28 and sends the code 30.
    if (FParams.ItemSignApplyType == atCycle) sign = kItemSigns[GetCycleValue(R, FParams.ItemSignIndex + 1) - 1].Value;
    d->set_PaymentItemSign(sign);
    d->set_Tax2(0);
    d->set_Tax3(0);
    d->set_Tax4(0);
    // The sums are zeroed and Summ1 is switched off, so neither the previous receipt's subtotal
    // nor its payments are carried into this item.
    d->set_Summ1(Currency());
    d->set_Summ2(Currency());
    // The bar code is drawn for every item whatever the settings, so it also uses up one step of
    // the random sequence.
    d->set_BarCode(U(QString::number(Random(1234567890))));
    d->set_Summ1Enabled(false);
    d->set_TaxValueEnabled(false);
    d->set_CheckType(T);
    const QString name = FParams.PositionAddNumber ? QString::number(K) + " " + FParams.PositionName
                                                   : FParams.PositionName;
    // The field's limit applies to the name alone; a number in front can push the text past it. A
    // name of 128 characters with "1 " added has 130, and the last two are cut off.
    d->set_StringForPrinting(U(name.left(kMaxName)));
  }
  Run.RepeatWhile(kBusy, [] { return Driver()->FNOperation(); });
  // Gives the stop a chance after each item, so a run can also end inside a receipt; the next
  // start then finds the register in that state and cancels the receipt.
  Step(Run);
}

void TfmTestMultiReceipt::SetPaymentType(Currency Amount, int R) {
  const auto d = Driver();
  // The driver keeps its sums between receipts, so an amount left under another payment type would
  // be added to this one if the sums were not cleared first.
  for (int n = 1; n <= 20; ++n) d->SetSumm(n, Currency());
  int p = FParams.PaymentTypeIndex + 1;
  if (FParams.PaymentApplyType == atRandom) p = Random(16) + 1;
  // With payment type 3 as the bound, receipts 1 to 4 are paid by types 1, 2, 3 and 1.
  if (FParams.PaymentApplyType == atCycle) p = GetCycleValue(R, FParams.PaymentType);
  d->SetSumm(p, Amount);
}

}  // namespace velmor
