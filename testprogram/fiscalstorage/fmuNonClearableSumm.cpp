/*
 * Asks the driver for running totals and prints them in a memo, either four totals by operation or
 * a detailed block for one operation type. The detailed block is produced by one routine that
 * writes through a ReportLines object; one button uses it for the selected type with lines
 * appearing at once, another loops over types 1 to 4 and shows the text in one go. Results are
 * read from the driver's numbered sums straight after each checked request, before the next
 * request is made. Clearing the memo is left to the click handlers.
 */
#include "testprogram/fiscalstorage/fmuNonClearableSumm.h"

#include "driver/Exceptions.h"
#include "driver/untDriver.h"
#include "testprogram/PageSupport.h"
#include "testprogram/ReportLines.h"
#include "testprogram/fiscalstorage/untFNReport.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <array>

namespace velmor {

namespace {

const QString kDashes = QString(25, u'-');
// The type code of the fifth list item; its reply is laid out as four totals instead of sixteen.
constexpr int kCorrectionType = 5;
constexpr int kPayments = 16;

// The lines go to the memo at once, or (the "all" reading) gathered and set
// together, the memo's repainting held back meanwhile.
ReportLines Lines(QPlainTextEdit* Memo, ReportLines::TMode Mode) { return ReportLines(Memo, {0, 0, 0}, Mode); }

}  // namespace

TfmNonClearableSumm::TfmNonClearableSumm(QWidget* parent) : TPage(parent) {
  setObjectName("fmNonClearableSumm");
  setWindowTitle(Res(u"Необнуляемые суммы"));
  auto* layout = new QVBoxLayout(this);
  auto* typeRow = new QHBoxLayout;
  cbCheckType = new QComboBox(this);
  cbCheckType->setObjectName("cbCheckType");
  // The order is fixed by the codes: the handler sends position plus one, so the first item is
  // type 1 and the last is type 5.
  for (const char16_t* item : {u"Приход", u"Возврат прихода", u"Расход", u"Возврат расхода", u"Коррекция"})
    cbCheckType->addItem(Res(item));
  cbCheckType->setCurrentIndex(0);
  auto* label = new QLabel(Res(u"Тип:"), this);
  label->setBuddy(cbCheckType);
  typeRow->addWidget(label);
  typeRow->addWidget(cbCheckType);
  typeRow->addStretch(1);
  layout->addLayout(typeRow);

  auto* body = new QHBoxLayout;
  layout->addLayout(body, 1);
  Memo = CreateReportMemo(this);
  // The amounts line up in a column only with equal character widths and without wrapping, since
  // names are padded with spaces.
  Memo->setFont(FixedPitchFont(10));
  Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  body->addWidget(Memo, 1);
  auto* buttons = new QVBoxLayout;
  body->addLayout(buttons);
  btnFNGetNonClearableSumm = NewButton(this, "btnFNGetNonClearableSumm", Res(u"Запрос необнуляемых сумм"),
                                       &TfmNonClearableSumm::btnFNGetNonClearableSummClick);
  btnFNGetNonClearableSummEx = NewButton(this, "btnFNGetNonClearableSummEx", Res(u"Запрос необнуляемых сумм (расш.)"),
                                         &TfmNonClearableSumm::btnFNGetNonClearableSummExClick);
  btnReadAllNonClearableSumm = NewButton(this, "btnReadAllNonClearableSumm", Res(u"Запрос всех необн. сумм (расш.)"),
                                         &TfmNonClearableSumm::btnReadAllNonClearableSummClick);
  for (QPushButton* b : {btnFNGetNonClearableSumm, btnFNGetNonClearableSummEx, btnReadAllNonClearableSumm})
    buttons->addWidget(b);
  buttons->addStretch(1);
}

QString TfmNonClearableSumm::CheckTypeToStr(int Type) {
  switch (Type) {
    case 1: return Res(u"прихода");
    case 2: return Res(u"возврата прихода");
    case 3: return Res(u"расхода");
    case 4: return Res(u"возврата расхода");
    case 5: return Res(u"коррекции");
    default: return {};
  }
}

// Adds the raw integers, so no rounding enters the total. The builtin reports overflow through its
// return value, and the exception is thrown before a wrapped total could be used. A Count of 0
// gives zero.
Currency TfmNonClearableSumm::SumAmounts(const Currency* Amounts, int Count) {
  int64_t Total = 0;
  for (int i = 0; i < Count; ++i)
    if (__builtin_add_overflow(Total, Amounts[i].Raw(), &Total))
      throw Exception(U(Res(u"Сумма необнуляемых сумм не помещается в денежный тип")));
  return Currency::FromRaw(Total);
}

// Appends to whatever the memo holds; the caller clears it first.
void TfmNonClearableSumm::ReadNonClearableSummEx(int Type) {
  ReportLines lines = Lines(Memo, ReportLines::TMode::Immediate);
  AddNonClearableSummEx(lines, Type);
}

// Writes one block through Lines, whichever mode it was made with, so both the single and the full
// reading share the layout. A failed request ends it before the heading is written.
void TfmNonClearableSumm::AddNonClearableSummEx(ReportLines& Lines, int Type) {
  const auto amount = [&Lines](const QString& Name, Currency Amount) {
    Lines.AddDirect(Name + ": " + AmountText(Amount));
  };
  const auto d = Driver();
  d->set_CheckType(Type);
  Check(d->FNGetNonClearableSummEx());
  Lines.AddDirect(Res(u"Необн. суммы") + " " + CheckTypeToStr(d->CheckType()) + ":");
  if (Type == kCorrectionType) {
    // The names are padded to 26 characters, the length of the longest, to align the amounts.
    const std::array<const char16_t*, 4> names = {u"Коррекция прихода         ", u"Коррекция возврата прихода",
                                                  u"Коррекция расхода         ", u"Коррекция возврата расхода"};
    // Sums are numbered from 1 in the driver, hence i + 1 beside the zero-based name index.
    for (int i = 0; i < 4; ++i) amount(Res(names[static_cast<std::size_t>(i)]), d->GetSumm(i + 1));
    return;
  }
  // The amounts are kept as well as printed, so the total is computed from the same values the
  // reader sees.
  std::array<Currency, kPayments> amounts;
  for (int i = 0; i < kPayments; ++i) {
    amounts[static_cast<std::size_t>(i)] = d->GetSumm(i + 1);
    // The negative width pads on the right to two characters: "Summ1 " is as wide as "Summ10".
    amount(QString("Summ%1").arg(i + 1, -2), amounts[static_cast<std::size_t>(i)]);
  }
  Lines.AddDirect(kDashes);
  // The trailing space makes the name six characters, the width of the sum names above.
  amount("Total ", SumAmounts(amounts.data(), kPayments));
}

// One request returns all four operation totals as sums 1 to 4, so the selected type is not used
// here.
void TfmNonClearableSumm::btnFNGetNonClearableSummClick() {
  TButtonBracket bracket(*this);
  Memo->clear();
  const auto d = Driver();
  Check(d->FNGetNonClearableSumm());
  const std::array<const char16_t*, 4> names = {u"Приход", u"Возврат прихода", u"Расход", u"Возврат расхода"};
  for (int i = 0; i < 4; ++i)
    Memo->appendPlainText(Res(names[static_cast<std::size_t>(i)]) + ": " + AmountText(d->GetSumm(i + 1)));
}

void TfmNonClearableSumm::btnFNGetNonClearableSummExClick() {
  TButtonBracket bracket(*this);
  Memo->clear();
  ReadNonClearableSummEx(cbCheckType->currentIndex() + 1);
}

void TfmNonClearableSumm::btnReadAllNonClearableSummClick() {
  TButtonBracket bracket(*this);
  // The scope clears the memo and, however the reading ends, shows what was
  // read with the caret at the start.
  ReportLines lines = Lines(Memo, ReportLines::TMode::SetOnce);
  // Declared after lines, so it is destroyed first, while the object it refers to still exists.
  TReportScope scope(lines);
  // Stops at 4: correction totals are read only through the single-type button.
  for (int type = 1; type <= 4; ++type) {
    AddNonClearableSummEx(lines, type);
    // Closes each block, so the line after a block's total separates it from the next heading.
    lines.AddDirect(kDashes);
  }
}

}  // namespace velmor
