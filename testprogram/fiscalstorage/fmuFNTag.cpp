/*
 * Sends a single tag of a chosen type through the driver and can ask the driver to describe a tag
 * by its number. The selected type decides which value fields are enabled, and that enabled state
 * in turn decides which driver properties are filled before sending. UpdateControls therefore has
 * to run after each change of type; the combo box signals see to it, and the code calls it
 * directly where a signal may not come. A description request works the other way round, taking
 * the type from the driver and selecting it in the list.
 */
#include "testprogram/fiscalstorage/fmuFNTag.h"

#include "common/BinUtils.h"
#include "common/Cp1251.h"
#include "common/qt/untUtilQt.h"
#include "driver/Exceptions.h"
#include "testprogram/PageSupport.h"
#include "testprogram/fiscalstorage/untPageControls.h"
#include "testprogram/receipts/untLocaleNumber.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velmor {

namespace {

// A list entry whose code is stored as item data. Position and code are different things: the
// entry at position 4 carries 11, so the code is always read from the data and not from the index.
struct TypeItem {
  const char16_t* text;
  int32_t value;
};
// The texts stand as the list has always shown them, stray quotes included.
constexpr TypeItem kTypes[] = {
    {u"0. Тип Byte", 0},          {u"1. Тип Uint16", 1},           {u"2. Тип UInt32", 2},
    {u"3. Тип VLN", 3},           {u"11. Тип FVLN", 11},           {u"5. Тип \"битовое поле\"", 5},
    {u"6. Тип UnixTime\"", 6},    {u"7. Тип \"строка\"\"", 7},     {u"8. Тип STLV", 8},
    {u"9. Тип ByteArray", 9},
};

std::u16string Text(const QLineEdit* Edit) { return Edit->text().toStdU16String(); }

}  // namespace

TfmFNTag::TfmFNTag(QWidget* parent) : TPage(parent) {
  setObjectName("fmFNTag");
  setWindowTitle(Res(u"Теги ОФД"));

  auto* page = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  page->addLayout(grid);
  int row = 0;
  auto edit = [&](const char* name, std::u16string_view label, const QString& text) {
    grid->addWidget(new QLabel(Res(label), this), row, 0);
    auto* e = new QLineEdit(text, this);
    e->setObjectName(name);
    // Fields span two columns because the date row below splits the same width between a date box
    // and a time box.
    grid->addWidget(e, row++, 1, 1, 2);
    return e;
  };
  edtTagNumber = edit("edtTagNumber", u"Номер тега:", "0");
  grid->addWidget(new QLabel(Res(u"Тип тега:"), this), row, 0);
  cbTagType = new QComboBox(this);
  cbTagType->setObjectName("cbTagType");
  for (const auto& t : kTypes) cbTagType->addItem(QString::fromStdU16String(t.text), t.value);
  cbTagType->setCurrentIndex(0);
  grid->addWidget(cbTagType, row++, 1, 1, 2);
  edtTagValueInt = edit("edtTagValueInt", u"Значение тега целое:", "0");
  edtTagValueStr = edit("edtTagValueStr", u"Значение тега строка:", " ");
  edtTagVAlueFVLN = edit("edtTagVAlueFVLN", u"Значение тега FVLN:", "0");
  edtTagValueBin = edit("edtTagValueBin", u"Значение тега BIN:", "0");
  edtTagValueLength = edit("edtTagValueLength", u"Длина значеня тега, байт:", "0");
  grid->addWidget(new QLabel(Res(u"Значение тега дата и время:"), this), row, 0);
  dtPickerDate = new QDateEdit(QDate::currentDate(), this);
  dtPickerDate->setObjectName("dtPickerDate");
  dtPickerDate->setCalendarPopup(true);
  dtPickerTime = new QTimeEdit(QTime::currentTime(), this);
  dtPickerTime->setObjectName("dtPickerTime");
  // Seconds are shown because they are sent as part of the value.
  dtPickerTime->setDisplayFormat("HH:mm:ss");
  grid->addWidget(dtPickerDate, row, 1);
  grid->addWidget(dtPickerTime, row++, 2);
  edtTagDescription = edit("edtTagDescription", u"Описание:", QString());
  edtTagDescription->setReadOnly(true);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(2, 1);

  auto* buttons = new QGridLayout;
  page->addLayout(buttons);
  btnFNSendTag = NewButton(this, "btnFNSendTag", Res(u"Отправить тег"), &TfmFNTag::btnFNSendTagClick);
  btnSendTagOperation = NewButton(this, "btnSendTagOperation", Res(u"Отпр. тег привязанный к операции"),
                                  &TfmFNTag::btnSendTagOperationClick);
  btnFNGetTagDescription = NewButton(this, "btnFNGetTagDescription", Res(u"Получить описание тега"),
                                     &TfmFNTag::btnFNGetTagDescriptionClick);
  btnSetCurrent = NewButton(this, "btnSetCurrent", Res(u"Текущие дата и время"), &TfmFNTag::btnSetCurrentClick);
  buttons->addWidget(btnFNSendTag, 0, 0);
  buttons->addWidget(btnSendTagOperation, 0, 1);
  buttons->addWidget(btnFNGetTagDescription, 1, 0);
  buttons->addWidget(btnSetCurrent, 1, 1);
  page->addStretch(1);

  // This signal also fires when code changes the selection, as SetTagType does. The activated
  // signal below adds the case of the user picking the item that is already selected.
  connect(cbTagType, &QComboBox::currentIndexChanged, this, qt::Guarded(this, &TfmFNTag::UpdateControls));
  connect(cbTagType, &QComboBox::activated, this, qt::Guarded(this, &TfmFNTag::UpdateControls));
  // The first item was selected before the signals were connected, so the initial state has to be
  // set by hand.
  UpdateControls();
}

void TfmFNTag::UpdatePage() { UpdateControls(); }

int32_t TfmFNTag::GetTagType() const {
  // An empty selection would otherwise read as 0, which is the code of the Byte type.
  if (cbTagType->currentIndex() < 0) throw EConvertError(u"Тип тега не выбран");
  return cbTagType->currentData().toInt();
}

// findData returns -1 for an unknown code, and setting that index clears the selection. The
// description handler relies on this to detect a type missing from the list.
void TfmFNTag::SetTagType(int32_t Value) { cbTagType->setCurrentIndex(cbTagType->findData(Value)); }

void TfmFNTag::UpdateControls() {
  // With nothing selected, -1 matches no group and every value field is disabled. Types 8 and 9
  // match no group either.
  const int32_t type = cbTagType->currentIndex() < 0 ? -1 : cbTagType->currentData().toInt();
  const bool isInt = type == 0 || type == 1 || type == 2;
  const bool isBin = type == 3 || type == 5;
  const bool isFvln = type == 4 || type == 11;
  EnableEdtControl(edtTagValueInt, isInt);
  EnableEdtControl(edtTagValueBin, isBin);
  EnableEdtControl(edtTagVAlueFVLN, isFvln);
  // The length accompanies the binary and FVLN groups; other types are sent without setting it.
  EnableEdtControl(edtTagValueLength, isBin || isFvln);
  EnableEdtControl(dtPickerDate, type == 6);
  EnableEdtControl(dtPickerTime, type == 6);
  EnableEdtControl(edtTagValueStr, type == 7);
}

// Goes by the enabled state and not by the type, so UpdateControls must have run for the current
// selection. The number and the type are set first; GetTagType ends the call if no type is
// selected.
void TfmFNTag::UpdateDrvObject() {
  const auto d = Driver();
  d->set_TagNumber(StrToInt(Text(edtTagNumber)));
  d->set_TagType(GetTagType());
  // Parsed as 64 bits and narrowed through uint32_t so that the upper half of the unsigned range
  // can be entered: 4294967295 is passed as -1, the same 32 bits.
  if (edtTagValueInt->isEnabled())
    d->set_TagValueInt(static_cast<int32_t>(static_cast<uint32_t>(StrToInt64(Text(edtTagValueInt)))));
  if (edtTagValueStr->isEnabled()) d->set_TagValueStr(Text(edtTagValueStr));
  if (edtTagVAlueFVLN->isEnabled()) d->set_TagValueFVLND(StrToFloatLocale(edtTagVAlueFVLN->text()));
  // The number is turned into as many bytes as the length field says. The property takes text, so
  // the bytes are then mapped to characters through code page 1251.
  if (edtTagValueBin->isEnabled()) {
    const int64_t value = StrToInt64(Text(edtTagValueBin));
    const int32_t count = StrToInt(Text(edtTagValueLength));
    d->set_TagValueBin(Cp1251::ToUnicode(BinUtils::IntToBin(value, count)));
  }
  if (dtPickerDate->isEnabled()) {
    const QTime t = dtPickerTime->time();
    // Rebuilding the time from hours, minutes and seconds drops the milliseconds that currentTime
    // put into the picker.
    d->set_TagValueDateTime(qt::ToTDateTime(QDateTime(dtPickerDate->date(), QTime(t.hour(), t.minute(), t.second()))));
  }
  if (edtTagValueLength->isEnabled()) d->set_TagValueLength(StrToInt(Text(edtTagValueLength)));
}

void TfmFNTag::btnFNSendTagClick() {
  TButtonBracket bracket(*this);
  UpdateDrvObject();
  Driver()->FNSendTag();
}

void TfmFNTag::btnSendTagOperationClick() {
  TButtonBracket bracket(*this);
  UpdateDrvObject();
  Driver()->FNSendTagOperation();
}

// Only the tag number is taken from the form, so the value fields need not be valid for this
// request.
void TfmFNTag::btnFNGetTagDescriptionClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  d->set_TagNumber(StrToInt(Text(edtTagNumber)));
  Check(d->FNGetTagDescription());
  // A code missing from the list clears the selection here. UpdateControls then disables the value
  // fields, and GetTagType raises before the length and description are replaced.
  SetTagType(d->TagType());
  UpdateControls();
  // A type the list does not hold ends here, the fields as they were.
  GetTagType();
  edtTagValueLength->setText(QString::number(d->TagValueLength()));
  // setText leaves the caret at the end; moving it to 0 shows the start of a long text.
  edtTagValueLength->setCursorPosition(0);
  edtTagDescription->setText(QString::fromStdU16String(d->TagDescription()));
  edtTagDescription->setCursorPosition(0);
}

// Both pickers are filled from one clock reading, so the date and time cannot fall on different
// sides of midnight.
void TfmFNTag::btnSetCurrentClick() {
  const QDateTime now = QDateTime::currentDateTime();
  dtPickerDate->setDate(now.date());
  dtPickerTime->setTime(now.time());
}

}  // namespace velmor
