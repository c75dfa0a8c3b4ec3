/*
 * Drives a correction receipt from one form: the handlers copy the fields into driver properties,
 * call a driver method and print the numbers it leaves behind. The full path is begin, send the
 * basis tags, build; the buttons run single steps, the whole chain, or the older build that uses
 * only one sum. Every driver call goes through Check, which ends the handler on a non-zero result,
 * so a later step relies on the earlier ones having succeeded. The table of sums ties the form to
 * the driver, giving each field its label, object name and sum number.
 */
#include "testprogram/fiscalstorage/fmuFNOperation2.h"

#include "common/BinUtils.h"
#include "common/qt/untUtilQt.h"
#include "driver/Exceptions.h"
#include "driver/untDriver.h"
#include "testprogram/PageSupport.h"
#include "testprogram/fiscalstorage/untFNReport.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velmor {

namespace {

constexpr int32_t kTagTypeUnixTime = 6;
constexpr int32_t kTagTypeString = 7;

// The sum fields: their labels and the Summ numbers they feed.
struct SumField {
  // The number given to SetSumm and used in the field's object name. It is not the position in the
  // table, because the numbering jumps from 12 to 17.
  int number;
  const char16_t* label;
};
// Table order is row order and also the index into edtSumm: entry 11 is number 12, entry 12 is
// number 17, entry 15 is number 20. The loops take their length from this table and index edtSumm
// with it, so the two sizes must change together.
constexpr SumField kSums[16] = {
    {1, u"Сумма расчета:"},
    {2, u"Сумма по чеку нал:"},
    {3, u"Сумма по чеку безналичн.:"},
    {4, u"Сумма по чеку предопл:"},
    {5, u"Сумма по чеку постопл.:"},
    {6, u"Сумма по чеку встречн. предост.:"},
    {7, u"Сумма НДС 22%:"},
    {8, u"Сумма НДС 10%:"},
    {9, u"Сумма расч. по ставке 0%:"},
    {10, u"Сумма расч. по чеку без НДС:"},
    {11, u"Сумма расч. по расч. ст.22/122:"},
    {12, u"Сумма расч. по расч. ст.10/110:"},
    {17, u"Сумма НДС 5%"},
    {18, u"Сумма НДС 7%"},
    {19, u"Сумма  рас. рпл расч. ст. 5/105"},
    {20, u"Сумма  рас. рпл расч. ст. 7/107"},
};

}  // namespace

// Both tags travel through the same driver properties, so number, type and value are set anew
// before each FNSendTag. A refused 1179 ends the call before 1178 is sent.
void SendCorrectionBasis(TDriver& Driver, const QString* Number, const QDate& Date) {
  if (Number) {
    Driver.set_TagNumber(1179);
    Driver.set_TagType(kTagTypeString);
    Driver.set_TagValueStr(Number->toStdU16String());
    TPage::Check(Driver.FNSendTag());
  }
  Driver.set_TagNumber(1178);
  Driver.set_TagType(kTagTypeUnixTime);
  // Midnight is spelled out because a default QTime is invalid, not 00:00:00.
  Driver.set_TagValueDateTime(qt::ToTDateTime(QDateTime(Date, QTime(0, 0, 0))));
  TPage::Check(Driver.FNSendTag());
}

TfmFNOperation2::TfmFNOperation2(QWidget* parent) : TPage(parent) {
  setObjectName("fmFNOperation2");
  setWindowTitle(Res(u"Чек коррекции (ФФД 1.05)"));

  // The fields, the buttons under them and the results below all.
  auto* page = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  page->addLayout(grid);
  // One counter runs through the lambda, the loop and the single fields, so the order of the
  // statements decides the order of the rows. It advances when the field is added, after the label
  // has taken the same row.
  int row = 0;
  auto combo = [&](const char* name, std::u16string_view label, std::initializer_list<const char16_t*> items) {
    grid->addWidget(new QLabel(Res(label), this), row, 0);
    auto* c = new QComboBox(this);
    c->setObjectName(name);
    for (const char16_t* i : items) c->addItem(Res(i));
    c->setCurrentIndex(0);
    grid->addWidget(c, row++, 1);
    return c;
  };
  // The item's position is sent as the correction type, so the order must keep matching the digits
  // in the texts.
  cbCorrectionType = combo("cbCorrectionType", u"Тип коррекции:", {u"0. Cамостоятельно ", u"1. По предписанию"});
  cbCalculationSign =
      combo("cbCalculationSign", u"Признак расчета:", {u"1. Коррекция прихода", u"3. Коррекция расхода"});
  for (size_t i = 0; i < std::size(kSums); ++i) {
    grid->addWidget(new QLabel(Res(kSums[i].label), this), row, 0);
    edtSumm[i] = new QLineEdit("0", this);
    edtSumm[i]->setObjectName(QString("edtSumm%1").arg(kSums[i].number));
    edtSumm[i]->setMaxLength(16);
    grid->addWidget(edtSumm[i], row++, 1);
  }
  chkAddTaxes = new QCheckBox(Res(u"Передавать суммы НДС: 5%, 7%, 5/105, 7/107  "), this);
  chkAddTaxes->setObjectName("chkAddTaxes");
  grid->addWidget(chkAddTaxes, row++, 0, 1, 2);
  cbTaxSystem = combo("cbTaxSystem", u"Сист. налогообл.:", {u"Общая", u"УСН доход", u"УСН доход - расход", u"ЕСН", u"ПСН"});
  // These values differ from the positions from the fourth item on: position 3 carries 4 and
  // position 4 carries 5. BuildCorrection2 reads them back from the item data, so a reordered list
  // must keep each value with its text.
  constexpr int kTaxBits[5] = {0, 1, 2, 4, 5};
  for (int i = 0; i < 5; ++i) cbTaxSystem->setItemData(i, kTaxBits[i]);
  grid->addWidget(new QLabel(Res(u"Номер док-та основания:"), this), row, 0);
  edtDocNumber = new QLineEdit("0", this);
  edtDocNumber->setObjectName("edtDocNumber");
  edtDocNumber->setMaxLength(32);
  grid->addWidget(edtDocNumber, row++, 1);
  grid->addWidget(new QLabel(Res(u"Дата док-та основания корр.:"), this), row, 0);
  dtpDate = new QDateEdit(QDate::currentDate(), this);
  dtpDate->setObjectName("dtpDate");
  dtpDate->setCalendarPopup(true);
  grid->addWidget(dtpDate, row++, 1);
  grid->setColumnStretch(1, 1);

  auto* buttons = new QGridLayout;
  page->addLayout(buttons);
  int at = 0;
  auto add = [&](const char* name, std::u16string_view caption, void (TfmFNOperation2::*handler)()) {
    QPushButton* b = NewButton(this, name, Res(caption), handler);
    buttons->addWidget(b, at, 0);
    ++at;
    return b;
  };
  btnFNBeginCorrectionReceipt = add("btnFNBeginCorrectionReceipt", u"Начать форм. чека коррекции (ФФД 1.05)",
                                    &TfmFNOperation2::btnFNBeginCorrectionReceiptClick);
  btnFNBuildCorrectionReceipt2 = add("btnFNBuildCorrectionReceipt2", u"Сформировать чек коррекции v2 (ФФД 1.05)",
                                     &TfmFNOperation2::btnFNBuildCorrectionReceipt2Click);
  btnCorrectionReceiptWithTags =
      add("btnCorrectionReceiptWithTags", u"Сформировать чек коррекции с основанием (ФФД 1.05)",
          &TfmFNOperation2::btnCorrectionReceiptWithTagsClick);
  btnFNBuildCorrectionReceipt = add("btnFNBuildCorrectionReceipt", u"Сформировать чек коррекции v1 (устаревш.)",
                                    &TfmFNOperation2::btnFNBuildCorrectionReceiptClick);
  // The memo has to exist before FReport, which is built on it.
  Memo = CreateReportMemo(this);
  Memo->setObjectName("Memo");
  Memo->setMinimumHeight(100);
  page->addWidget(Memo, 1);
  FReport = std::make_unique<TFNReport>(Memo);
}

// Defined here because the header only forward-declares TFNReport, and unique_ptr needs the
// complete type to delete it.
TfmFNOperation2::~TfmFNOperation2() = default;

// Maps position 1 to 3 and anything else, an empty selection included, to 1.
int32_t TfmFNOperation2::CalculationSign() const { return cbCalculationSign->currentIndex() == 1 ? 3 : 1; }

// Takes no button bracket of its own, as do SendTags and BuildCorrection2; the handler holds one
// bracket around the whole chain.
void TfmFNOperation2::BeginCorrection() { Check(Driver()->FNBeginCorrectionReceipt()); }

// The pointer is never null here, so 1179 is sent even when the number field is empty.
void TfmFNOperation2::SendTags() {
  const QString number = edtDocNumber->text();
  SendCorrectionBasis(*Driver(), &number, dtpDate->date());
}

// Fills all the inputs, then builds and reports. The sums 17 to 20 are set whether or not the box
// is ticked; the tick itself only travels as AddTaxesEnabled.
void TfmFNOperation2::BuildCorrection2() {
  const auto d = Driver();
  for (size_t i = 0; i < std::size(kSums); ++i)
    d->SetSumm(kSums[i].number, qt::GetSumm(edtSumm[i]->text(), QString("Summ%1").arg(kSums[i].number)));
  d->set_AddTaxesEnabled(chkAddTaxes->isChecked());
  d->set_CorrectionType(cbCorrectionType->currentIndex());
  d->set_CalculationSign(CalculationSign());
  // Without this test an empty selection would yield an invalid item value, which toInt turns into
  // 0, the value of the first tax system.
  if (cbTaxSystem->currentIndex() < 0) throw EConvertError(u"Система налогообложения не выбрана");
  uint8_t tax = 0;
  // The driver takes the tax system as a mask with one bit set: item value 2 gives 4, item value 5
  // gives 32.
  BinUtils::SetBit(tax, static_cast<uint8_t>(cbTaxSystem->currentData().toInt()));
  d->set_TaxType(tax);
  Check(d->FNBuildCorrectionReceipt2());
  AddResult();
}

// Reads what the last build left in the driver, so it may follow only a build that passed Check.
void TfmFNOperation2::AddResult() {
  const auto d = Driver();
  FReport->AddLine(Res(u"Номер чека"), UnsignedText(d->ReceiptNumber()));
  FReport->AddLine(Res(u"Номер ФД"), UnsignedText(d->DocumentNumber()));
  FReport->AddLine(Res(u"Фискальный признак"), UnsignedText(d->FiscalSign()));
}

void TfmFNOperation2::btnFNBeginCorrectionReceiptClick() {
  TButtonBracket bracket(*this);
  FReport->Clear();
  BeginCorrection();
}

void TfmFNOperation2::btnFNBuildCorrectionReceipt2Click() {
  TButtonBracket bracket(*this);
  FReport->Clear();
  BuildCorrection2();
}

// The build is reached only after the receipt was begun and both tags were accepted.
void TfmFNOperation2::btnCorrectionReceiptWithTagsClick() {
  TButtonBracket bracket(*this);
  FReport->Clear();
  BeginCorrection();
  SendTags();
  BuildCorrection2();
}

// Uses just the first sum and the calculation sign, and here the sign goes into CheckType instead
// of CalculationSign. The tax, basis and correction type fields play no part.
void TfmFNOperation2::btnFNBuildCorrectionReceiptClick() {
  TButtonBracket bracket(*this);
  FReport->Clear();
  const auto d = Driver();
  d->set_Summ1(qt::GetSumm(edtSumm[0]->text(), "Summ1"));
  d->set_CheckType(CalculationSign());
  Check(d->FNBuildCorrectionReceipt());
  AddResult();
}

}  // namespace velmor
