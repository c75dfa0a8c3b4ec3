/*
 * Reads the operation registers one after another into a listing that can be stopped between
 * registers. The button handler leaves the running to RunListing, which is given the stop flag and
 * the memo, and supplies the loop that fills the listing. Some counters are split over two
 * registers; the loop remembers the low half and adds the joined total to the line of the high
 * half.
 */
#include "testprogram/receipts/fmuWorkTotalizer.h"

#include "driver/untDriver.h"
#include "testprogram/LongRun.h"
#include "testprogram/PageSupport.h"
#include "testprogram/receipts/untRegisterListing.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <array>
#include <utility>

namespace velmor {

namespace {

constexpr int kLastRegister = 255;
// The device has no register of that number.
constexpr int kNoRegister = 51;

// Register pairs (low half, high half) of one 32-bit counter.
using TPairs = std::array<std::pair<int, int>, 3>;
// The tables differ in the last two pairs, which lie one number lower on the older layout.
// Register 196 is therefore a low half in the first table and a high half in the second.
constexpr TPairs kPairsFN = {{{185, 186}, {196, 197}, {198, 199}}};
constexpr TPairs kPairsOld = {{{185, 186}, {195, 196}, {197, 198}}};

// The number is padded to 3 places and the name to 50 so that the values line up; a longer name is
// not cut and shifts its value to the right.
QString RegisterLine(int Number, const QString& Name, int32_t Value) {
  return QString(" %1.%2 : %3").arg(Number, 3).arg(Name.leftJustified(50)).arg(Value);
}

}  // namespace

TfmWorkTotalizer::TfmWorkTotalizer(QWidget* parent) : TPage(parent), Memo(CreateListingMemo(this)) {
  setObjectName("fmWorkTotalizer");
  setWindowTitle(Res(u"Операционные регистры"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Memo, 1);
  auto* buttons = new QHBoxLayout;
  layout->addLayout(buttons);
  buttons->addStretch(1);
  btnReadAll = NewButton(this, "btnReadAll", Res(u"Прочитать все"), &TfmWorkTotalizer::btnReadAllClick);
  btnStop = NewButton(this, "btnStop", Res(u"Прервать"), &TfmWorkTotalizer::btnStopClick);
  btnStop->setEnabled(false);
  buttons->addWidget(btnReadAll);
  buttons->addWidget(btnStop);
}

// Stopping makes sense only during a run, so the button is switched off again after the others are
// enabled.
void TfmWorkTotalizer::AfterEnableButtons() { btnStop->setEnabled(false); }

// Each half is masked before joining, so a sign extension in the input does not reach the other
// half. Low 5 and High 2 give 5 + 2 * 65536 = 131077; two halves of 0xFFFF give -1.
int32_t TfmWorkTotalizer::PairTotal(int32_t Low, int32_t High) {
  const uint32_t total = (static_cast<uint32_t>(Low) & 0xFFFFu) + ((static_cast<uint32_t>(High) & 0xFFFFu) << 16);
  return static_cast<int32_t>(total);
}

void TfmWorkTotalizer::btnReadAllClick() {
  RunListing(*this, btnStop, FStopFlag, Memo, [this](LongRun& run) { AddAllRegisters(run); });
}

void TfmWorkTotalizer::AddAllRegisters(LongRun& Run) {
  Memo->clear();
  AddCaption(Memo, Res(u" ОПЕРАЦИОННЫЕ РЕГИСТРЫ:"));
  // Low halves wait here for their partners. This relies on ascending reading and on each low
  // number being smaller than its high number.
  std::array<int32_t, 3> lows{};
  for (int i = 0; i <= kLastRegister; ++i) {
    CheckListingStop(Run);
    Driver()->set_RegisterNumber(i);
    if (Driver()->GetOperationReg() != 0) {
      // Taken as the end of the register range: the listing finishes normally and keeps its lines,
      // while any other code goes to AbortOnDriverError.
      if (Driver()->ResultCode() == kNoRegister) return;
      AbortOnDriverError();
    }
    Run.step();
    // Asked for every register: the driver may have been changed meanwhile.
    const auto d = Driver();
    const TPairs& pairs = d->CapFN() ? kPairsFN : kPairsOld;
    const int32_t value = d->ContentsOfOperationRegister();
    const QString name = Q(d->NameOperationReg());
    QString line = RegisterLine(i, name, value);
    for (size_t p = 0; p < pairs.size(); ++p) {
      if (i == pairs[p].first) lows[p] = value;
      if (i == pairs[p].second) line += QString(" (Total: %1)").arg(PairTotal(lows[p], value));
    }
    Memo->appendPlainText(line);
  }
}

}  // namespace velmor
