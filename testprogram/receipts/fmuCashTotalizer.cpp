/*
 * Reads cash registers from the driver one at a time and appends a line for each to the memo. Both
 * listings run through RunListing, which gets the Stop button, the stop flag and the reading loop;
 * the loop checks for a stop before each register. Extended registers that hold counts are rounded
 * to whole numbers, the others are printed as amounts. Synchronizing with the storage counters is
 * a single driver call that leaves the memo alone.
 */
#include "testprogram/receipts/fmuCashTotalizer.h"

#include "driver/untDriver.h"
#include "testprogram/LongRun.h"
#include "testprogram/PageSupport.h"
#include "testprogram/receipts/untRegisterListing.h"

#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace velmor {

namespace {

constexpr int kLastRegister = 255;
constexpr int kFirstExRegister = 4096;
// Both ends are read, so the extended listing covers 427 numbers.
constexpr int kLastExRegister = 4522;

// The extended registers that hold counts, sorted.
constexpr std::array<int, 27> kCountRegisters = {4228, 4229, 4230, 4243, 4256, 4269, 4282, 4283, 4285,
                                                 4287, 4289, 4291, 4292, 4293, 4306, 4319, 4332, 4345,
                                                 4346, 4348, 4350, 4352, 4354, 4355, 4357, 4359, 4361};
// IsCountRegister uses a binary search, which gives wrong answers on unsorted data; a number
// inserted out of order stops the build here.
static_assert(std::is_sorted(kCountRegisters.begin(), kCountRegisters.end()));

// The widths are minimums: register 7 is padded to three places, while 4096 takes four, and a name
// longer than 56 characters is not cut but pushes the value to the right.
QString RegisterLine(int Number, const QString& Name, const QString& Value) {
  return QString(" %1.%2 : %3").arg(Number, 3).arg(Name.leftJustified(56)).arg(Value);
}

}  // namespace

TfmCashTotalizer::TfmCashTotalizer(QWidget* parent) : TPage(parent), Memo(CreateListingMemo(this)) {
  setObjectName("fmCashTotalizer");
  setWindowTitle(Res(u"Денежные регистры"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Memo, 1);
  // One button a row: side by side they would not fit the page's width.
  auto* buttons = new QVBoxLayout;
  layout->addLayout(buttons);
  auto add = [&](const char* name, std::u16string_view caption, void (TfmCashTotalizer::*handler)()) {
    QPushButton* b = NewButton(this, name, Res(caption), handler);
    buttons->addWidget(b, 0, Qt::AlignRight);
    return b;
  };
  btnReadAll = add("btnReadAll", u"Прочитать денежные регистры", &TfmCashTotalizer::btnReadAllClick);
  btnReadExCashReg =
      add("btnReadExCashReg", u"Прочитать расширенные регистры (К)", &TfmCashTotalizer::btnReadExCashRegClick);
  btnReadFNCounters =
      add("btnReadFNCounters", u"Синхронизировать регистры с счетчиками ФН", &TfmCashTotalizer::btnReadFNCountersClick);
  btnStop = add("btnStop", u"Прервать", &TfmCashTotalizer::btnStopClick);
  // Stop starts disabled, as no listing is running yet.
  btnStop->setEnabled(false);
}

void TfmCashTotalizer::AfterEnableButtons() { btnStop->setEnabled(false); }

// For example, 4283 is in the table and counts as a count, while 4284 is not and is shown as an
// amount.
bool TfmCashTotalizer::IsCountRegister(int Number) {
  return std::binary_search(kCountRegisters.begin(), kCountRegisters.end(), Number);
}

int64_t TfmCashTotalizer::RoundToWhole(Currency Value) {
  const int64_t raw = Value.Raw();
  const int64_t scale = Currency::kScale;
  // Division truncates toward zero, and doubling the remainder compares it with one half without
  // fractions. An exact half moves only an odd whole: 2.5 stays 2, 3.5 becomes 4, and -3.5 gives
  // -3 and then -4.
  int64_t whole = raw / scale;
  const int64_t rest = raw % scale;  // the sign of raw
  const int64_t twice = 2 * (rest < 0 ? -rest : rest);
  // The direction comes from raw because whole can be 0 and has then lost the sign: -0.7 must step
  // to -1.
  const int step = raw < 0 ? -1 : 1;
  if (twice > scale || (twice == scale && whole % 2 != 0)) whole += step;
  return whole;
}

void TfmCashTotalizer::btnReadAllClick() {
  RunListing(*this, btnStop, FStopFlag, Memo, [this](LongRun& run) { AddAllRegisters(run); });
}

void TfmCashTotalizer::btnReadExCashRegClick() {
  RunListing(*this, btnStop, FStopFlag, Memo, [this](LongRun& run) { AddExRegisters(run); });
}

void TfmCashTotalizer::btnReadFNCountersClick() {
  TButtonBracket bracket(*this);
  Check(Driver()->FNCountersSync());
}

void TfmCashTotalizer::AddAllRegisters(LongRun& Run) {
  Memo->clear();
  AddCaption(Memo, Res(u" ДЕНЕЖНЫЕ РЕГИСТРЫ:"));
  for (int i = 0; i <= kLastRegister; ++i) {
    CheckListingStop(Run);
    const auto d = Driver();
    // The number selects the register for GetCashReg; name and contents are read only after that
    // call returned zero.
    d->set_RegisterNumber(i);
    if (d->GetCashReg() != 0) AbortOnDriverError();
    Memo->appendPlainText(RegisterLine(i, Q(d->NameCashReg()), Q(d->AmountToStr(d->ContentsOfCashRegister()))));
    Run.step();
  }
}

void TfmCashTotalizer::AddExRegisters(LongRun& Run) {
  Memo->clear();
  AddCaption(Memo, Res(u" ДЕНЕЖНЫЕ РЕГИСТРЫ (К):"));
  for (int i = kFirstExRegister; i <= kLastExRegister; ++i) {
    CheckListingStop(Run);
    const auto d = Driver();
    d->set_RegisterNumber(i);
    if (d->GetCashRegEx() != 0) AbortOnDriverError();
    const Currency value = d->ContentsOfCashRegister();
    // Counts arrive in the same currency property as amounts, so they are rounded to print without
    // a fraction.
    const QString text = IsCountRegister(i) ? QString::number(RoundToWhole(value)) : Q(d->AmountToStr(value));
    Memo->appendPlainText(RegisterLine(i, Q(d->NameCashRegEx()), text));
    Run.step();
  }
}

}  // namespace velmor
