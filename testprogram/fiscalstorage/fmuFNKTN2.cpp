/*
 * Checks marking codes, hands them to the current receipt item and works through the queue of
 * marking notifications. The handlers share one pattern: clear the result memo, set driver
 * properties from the controls, run one driver command, then print the properties that the command
 * filled in. A code usually goes through check, then accept or decline, then sending, while
 * notifications go through begin, read and confirm. The driver carries the state between these
 * steps, so properties must be set before the command and read after it. The form logic only opens
 * the fields that suit the chosen item status.
 */
#include "testprogram/fiscalstorage/fmuFNKTN2.h"

#include "common/BinUtils.h"
#include "common/Cp1251.h"
#include "common/gs1_parser.h"
#include "driver/Types.h"
#include "driver/untDriver.h"
#include "testprogram/PageSupport.h"
#include "testprogram/ReportLines.h"
#include "testprogram/fiscalstorage/fmuFNKTN.h"
#include "testprogram/fiscalstorage/untFNLists.h"
#include "testprogram/fiscalstorage/untFNMarking.h"
#include "testprogram/fiscalstorage/untPageControls.h"
#include "testprogram/receipts/untLocaleNumber.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QVBoxLayout>

namespace velmor {

namespace {

// Values for TagType, each used with its own way of giving the value: the byte with TagValueInt,
// VLN with TagValueVLN, FVLN with TagValueFVLND. STLV has no value of its own and is made of the
// tags added to it.
constexpr int32_t kTagTypeByte = 0;
constexpr int32_t kTagTypeVLN = 3;
constexpr int32_t kTagTypeSTLV = 8;
constexpr int32_t kTagTypeFVLN = 11;

// A code of the GS1 form whose product code has a valid check digit; no
// real product's.
const QString kSampleCode = QStringLiteral("0112345678901231") + "21ABC123" + "<0x1D>" + "91EE06" + "<0x1D>" + "92" +
                            QString(44, QChar('A'));

QString N(int32_t Value) { return QString::number(Value); }

}  // namespace

void TMarkingCodeMemo::keyPressEvent(QKeyEvent* Event) {
  // The separator is recognised either by the character the event carries or by the key
  // combination, so it is enough that one of the two arrives.
  const bool Separator = Event->text() == QStringLiteral("\x1d") ||
                         (Event->key() == Qt::Key_BracketRight && (Event->modifiers() & Qt::ControlModifier));
  if (!Separator) {
    QPlainTextEdit::keyPressEvent(Event);
    return;
  }
  // The visible mark is inserted in place of the control character, and it replaces a selection as
  // ordinary typing would. The base class does not see the event, so nothing else is inserted for
  // it.
  insertPlainText(Q(GSMark));
  Event->accept();
}

void TMarkingCodeMemo::insertFromMimeData(const QMimeData* Source) {
  // Content without text is left to the base class. Text goes in as plain text after its
  // separators are escaped, so SendCode can later turn the marks back.
  if (!Source->hasText()) {
    QPlainTextEdit::insertFromMimeData(Source);
    return;
  }
  insertPlainText(Q(EscapeGS(U(Source->text()))));
}

// Reads driver properties only and runs no command, so both this page and the OFD page can call it
// with their own memo.
void AddKMServerExchangeStatus(TDriver& Driver, QPlainTextEdit* Memo) {
  const int32_t state = Driver.MessageState();
  Memo->appendPlainText(Res(u"Состояние передачи уведомлений   : ") + N(state) + ", " + Q(MessageStateToStr(state)));
  Memo->appendPlainText(Res(u"Количество уведомлений в очереди : ") + N(Driver.MessageCount()));
  Memo->appendPlainText(Res(u"Номер текущего уведомления       : ") + N(Driver.MessageNumber()));
  const TDateTime date = Driver.Date();
  const TDateTime time = Driver.Time();
  // A date and time that add up to zero mean there is no current notification, and the line then
  // says that all of them have been receipted.
  if (date + time != 0)
    Memo->appendPlainText(Res(u"Дата и время текущего уведомления: ") + DateTimeText(date, time));
  else
    Memo->appendPlainText(Res(u"Дата и время текущего уведомления: на все уведомления получена квитанция"));
  Memo->appendPlainText(Res(u"Заполн. обл. хранения уведомлений  : ") + N(Driver.FreeMemorySize()) + "%");
}

TfmFNKTN2::TfmFNKTN2(QWidget* parent) : TPage(parent) {
  setObjectName("fmFNKTN2");
  setWindowTitle(Res(u"КТ 2"));

  auto* page = new QVBoxLayout(this);
  auto* codeLabel =
      new QLabel(Res(u"Данные штрихкода. Символ 0x1D следует записать как <0x1D>. При вставке в поле ввода "
                     u"заменяется автоматически"),
                 this);
  codeLabel->setWordWrap(true);
  page->addWidget(codeLabel);
  memBarcode = new TMarkingCodeMemo(this);
  memBarcode->setObjectName("memBarcode");
  memBarcode->setFont(FixedPitchFont(10));
  memBarcode->setPlainText(kSampleCode);
  // Room for four lines of text plus 12 pixels for the frame and margins. The rest of the height
  // goes to the controls and the result memo.
  memBarcode->setMaximumHeight(memBarcode->fontMetrics().lineSpacing() * 4 + 12);
  page->addWidget(memBarcode);
  page->addLayout(NewCodeModes(this, rbASCII, rbHEX));

  auto* body = new QHBoxLayout;
  page->addLayout(body, 1);
  // The controls sit in a widget of their own so that they can scroll as one column beside the
  // result memo.
  auto* column = new QWidget;
  auto* fields = new QGridLayout(column);
  fields->setContentsMargins(0, 0, 0, 0);
  int row = 0;
  auto edit = [this](const char* name, const QString& text) {
    auto* e = new QLineEdit(text, this);
    e->setObjectName(name);
    e->setMaxLength(25);
    return e;
  };
  // The label and the control share a row: the counter moves on only when the second one is added.
  // Widgets that span both columns advance the same counter.
  auto fieldRow = [&](std::u16string_view label, QWidget* w) {
    fields->addWidget(new QLabel(Res(label), column), row, 0);
    fields->addWidget(w, row++, 1);
  };
  cbItemStatus = new QComboBox(column);
  cbItemStatus->setObjectName("cbItemStatus");
  for (const char16_t* s : {u"1. Штучный товар, реализован", u"2. Мерный товар, в стадии реализации",
                            u"3. Штучный товар, возвращен", u"4. Часть товара, возвращена",
                            u"5. Штучный товар, в стадии реализации", u"6. Мерный товар, реализован"})
    cbItemStatus->addItem(Res(s));
  // No status is chosen at the start. A check made in this state sends item status 0, because the
  // handler adds one to the index.
  cbItemStatus->setCurrentIndex(-1);
  SetComboDropDownWidth(cbItemStatus);
  // The status list is wide: it sits below its label.
  fields->addWidget(new QLabel(Res(u"Планируемый статус:"), column), row++, 0, 1, 2);
  fields->addWidget(cbItemStatus, row++, 0, 1, 2);
  cbMeasureUnit = new QComboBox(column);
  cbMeasureUnit->setObjectName("cbMeasureUnit");
  fieldRow(u"Мера количества:", cbMeasureUnit);
  edtQuantity = edit("edtQuantity", "1");
  fieldRow(u"Количество:", edtQuantity);
  chkDivisionalQuantity = new QCheckBox(Res(u"Дробное кол-во (ФФД 1.2):"), column);
  chkDivisionalQuantity->setObjectName("chkDivisionalQuantity");
  fields->addWidget(chkDivisionalQuantity, row++, 0, 1, 2);
  edtNumerator = edit("edtNumerator", "1");
  fieldRow(u"Числитель:", edtNumerator);
  edtDenominator = edit("edtDenominator", "1");
  fieldRow(u"Знаменатель:", edtDenominator);
  chkOSUSign = new QCheckBox(Res(u"Признак ОСУ"), column);
  chkOSUSign->setObjectName("chkOSUSign");
  fields->addWidget(chkOSUSign, row++, 0, 1, 2);
  chkSeparateKT = new QCheckBox(Res(u"Выделять КТ из КМ"), column);
  chkSeparateKT->setObjectName("chkSeparateKT");
  fields->addWidget(chkSeparateKT, row++, 0, 1, 2);

  btnFNCheckItemBarcode = NewButton(this, "btnFNCheckItemBarcode", Res(u"Проверить код маркировки"),
                                    &TfmFNKTN2::btnFNCheckItemBarcodeClick);
  btnFNAcceptMakringCode =
      NewButton(this, "btnFNAcceptMakringCode", Res(u"Принять КМ"), &TfmFNKTN2::btnFNAcceptMakringCodeClick);
  btnFNDeclineMarkingCode =
      NewButton(this, "btnFNDeclineMarkingCode", Res(u"Отвергнуть КМ"), &TfmFNKTN2::btnFNDeclineMarkingCodeClick);
  btnFNSendItemBarcode = NewButton(this, "btnFNSendItemBarcode", Res(u"Передать и распознать КТ"),
                                   &TfmFNKTN2::btnFNSendItemBarcodeClick);
  btnFNGetMarkingCodeWorkStatus = NewButton(this, "btnFNGetMarkingCodeWorkStatus", Res(u"Запрос статуса по работе с КМ"),
                                            &TfmFNKTN2::btnFNGetMarkingCodeWorkStatusClick);
  btnFNMarkingClearBuffer = NewButton(this, "btnFNMarkingClearBuffer", Res(u"Очистить рез-ты проверок КМ"),
                                      &TfmFNKTN2::btnFNMarkingClearBufferClick);
  btnFNGetKMServerExchangeStatus = NewButton(this, "btnFNGetKMServerExchangeStatus",
                                             Res(u"Получить сост. передачи увед."),
                                             &TfmFNKTN2::btnFNGetKMServerExchangeStatusClick);
  btnFNBeginReadNotifications = NewButton(this, "btnFNBeginReadNotifications", Res(u"Начать чтение уведомлений"),
                                          &TfmFNKTN2::btnFNBeginReadNotificationsClick);
  btnFNReadNotificationBlock = NewButton(this, "btnFNReadNotificationBlock", Res(u"Прочитать блок уведомления"),
                                         &TfmFNKTN2::btnFNReadNotificationBlockClick);
  btnReadNotification =
      NewButton(this, "btnReadNotification", Res(u"Прочитать уведомление"), &TfmFNKTN2::btnReadNotificationClick);
  btnFNConfirmNotificationRead = NewButton(this, "btnFNConfirmNotificationRead", Res(u"Подтвердить выгрузку"),
                                           &TfmFNKTN2::btnFNConfirmNotificationReadClick);
  // The confirm button is left out of this list because the notification number and CRC fields
  // must come between it and the others. The buttons were created on the page and move to the
  // scrolling column here.
  for (QPushButton* b : {btnFNCheckItemBarcode, btnFNAcceptMakringCode, btnFNDeclineMarkingCode, btnFNSendItemBarcode,
                         btnFNGetMarkingCodeWorkStatus, btnFNMarkingClearBuffer, btnFNGetKMServerExchangeStatus,
                         btnFNBeginReadNotifications, btnFNReadNotificationBlock, btnReadNotification}) {
    b->setParent(column);
    fields->addWidget(b, row++, 0, 1, 2);
  }
  auto* confirm = new QHBoxLayout;
  edtNotificationNumber = edit("edtNotificationNumber", "1");
  edtCheckSum = edit("edtCheckSum", "1");
  confirm->addWidget(new QLabel(Res(u"№"), column));
  confirm->addWidget(edtNotificationNumber);
  confirm->addWidget(new QLabel(Res(u"CRC"), column));
  confirm->addWidget(edtCheckSum);
  fields->addLayout(confirm, row++, 0, 1, 2);
  btnFNConfirmNotificationRead->setParent(column);
  fields->addWidget(btnFNConfirmNotificationRead, row++, 0, 1, 2);
  auto* archive = new QLabel(Res(u"Выгрузка уведомлений на закладке \"Архив ФН\""), column);
  archive->setWordWrap(true);
  fields->addWidget(archive, row++, 0, 1, 2);
  // The counter now points past the last used row. Stretching that empty row keeps the controls
  // together at the top.
  fields->setRowStretch(row, 1);
  body->addWidget(VerticalScroller(column));

  memResult = CreateReportMemo(this);
  memResult->setObjectName("memResult");
  body->addWidget(memResult, 1);

  CreateMeasureUnit();
  // The check boxes are connected by clicked, which setChecked does not emit, so UpdateForm can
  // tick a box without being called again by it.
  connect(cbItemStatus, &QComboBox::currentIndexChanged, this, qt::Guarded(this, &TfmFNKTN2::UpdateForm));
  connect(chkDivisionalQuantity, &QCheckBox::clicked, this, qt::Guarded(this, &TfmFNKTN2::UpdateForm));
  connect(chkOSUSign, &QCheckBox::clicked, this, qt::Guarded(this, &TfmFNKTN2::chkOSUSignClick));
  // Brings the fields in line with the unchosen status before the page is first shown: measure,
  // quantity, numerator and denominator all start disabled.
  UpdateForm();
}

// The data stored with each item is what the check later sends as tag 2108.
void TfmFNKTN2::CreateMeasureUnit() { FillValueList(cbMeasureUnit, kMeasureUnits); }

void TfmFNKTN2::UpdatePage() { UpdateForm(); }

// Derives the enabled state of the fields from the status and the fraction tick. Indexes are one
// less than the numbers in the list, so index 1 is status 2. For that status without the tick,
// measure and quantity are open; with it, measure, numerator and denominator are.
void TfmFNKTN2::UpdateForm() {
  const int index = cbItemStatus->currentIndex();
  const bool measured = index == 1 || index == 3;
  // Status 5, a piece item being sold, forces the fraction tick and locks it. Moving to another
  // status unlocks the box but leaves it ticked.
  if (index == 4) chkDivisionalQuantity->setChecked(true);
  chkDivisionalQuantity->setEnabled(index != 4);
  const bool fraction = chkDivisionalQuantity->isChecked();
  cbMeasureUnit->setEnabled(measured);
  edtQuantity->setEnabled(measured && !fraction);
  // Numerator and denominator are open for statuses 2, 4, 5 and 6, but only while the fraction is
  // ticked.
  const bool parts = index == 1 || index == 3 || index == 4 || index == 5;
  edtNumerator->setEnabled(parts && fraction);
  edtDenominator->setEnabled(parts && fraction);
  chkOSUSignClick();
}

void TfmFNKTN2::chkOSUSignClick() {
  chkSeparateKT->setEnabled(chkOSUSign->isChecked());
  // Separating the product code has a meaning only together with the OSU sign, so the tick is
  // dropped when the sign goes and does not come back with it.
  if (!chkSeparateKT->isEnabled()) chkSeparateKT->setChecked(false);
}

void TfmFNKTN2::AddLine(const QString& Line) { memResult->appendPlainText(Line); }

// The lines are joined before the marks are turned back, so a "<0x1D>" broken across two lines is
// still recognised. In HEX mode no marks are looked for: a separator is written there as its
// digits 1D.
void TfmFNKTN2::SendCode(TDriver& Driver) {
  const std::u16string text = CodeText(memBarcode);
  if (rbHEX->isChecked())
    Driver.set_BarcodeHex(text);
  else
    Driver.set_BarCode(UnescapeGS(text));
}

// Prints as much as the check has produced; a check or send command must have run before. A local
// result of -1 prints nothing, and a server code of -1 stops after the local part.
void TfmFNKTN2::AddCheckResult(TDriver& Driver, const QString& ReasonLabel) {
  const int32_t local = Driver.CheckItemLocalResult();
  if (local == -1) return;
  AddLine(Res(u"Статус локальной проверки    : ") + N(local));
  AddLine(Q(CheckItemLocalResultToStr(local)));
  const int32_t error = Driver.CheckItemLocalError();
  AddLine(Res(u"Результат локальной проверки : ") + N(error) + ", " + Q(CheckItemLocalErrorToStr(error)));
  const int32_t kind = Driver.MarkingType2();
  AddLine(Res(u"Распознанный тип КМ          : ") + N(kind) + ", " + Q(MarkingTypeToStr2(kind)));
  const int32_t server = Driver.KMServerErrorCode();
  if (server == -1) return;
  AddLine(Res(u"Код ответа ФН на команду онлайн-проверки: ") + N(server) + ", " + Q(KMServerErrorCodeToStr(server)));
  // The meaning of this value depends on the server code: with 0 it is the outcome of the check,
  // with 32 it is the reason of the error. With other codes it is not printed.
  const int32_t status = Driver.KMServerCheckingStatus();
  if (server == 0) {
    AddLine(Res(u"Результат проверки КМ        : ") + N(status));
    AddLine(Q(KMServerCheckingStatusToStr(status)));
    AddLine(Res(u"Реквизиты ответа сервера     : ") + Q(Driver.TLVDataHex()));
  } else if (server == 32) {
    AddLine(ReasonLabel + N(status) + ", " + Q(ReasonErrorToStr(status)));
  }
}

// Sends a code for checking with its planned status. The TLV is built first because building it
// uses the driver's tag properties and TLVDataHex, and the latter must hold the finished data when
// the check command runs.
void TfmFNKTN2::btnFNCheckItemBarcodeClick() {
  TButtonBracket bracket(*this);
  memResult->clear();
  const auto d = Driver();
  const int32_t status = cbItemStatus->currentIndex() + 1;
  d->set_ItemStatus(status);
  // Emptied for the statuses that carry no quantity, so that they do not go out with whatever the
  // property held before.
  d->set_TLVDataHex(u"");
  // Status 2 (measured goods being sold) and status 4 (part of an item returned) are the two for
  // which UpdateForm opens the measure list.
  if (status == 2 || status == 4) {
    std::u16string tlv;
    const bool fraction = chkDivisionalQuantity->isChecked();
    d->set_TagNumber(2108);
    d->set_TagType(kTagTypeByte);
    d->set_TagValueInt(cbMeasureUnit->currentData().toInt());
    Check(d->GetTagAsTLV());
    // GetTagAsTLV leaves its result in TLVDataHex, so each piece is collected before the next tag
    // is built.
    tlv += d->TLVDataHex();
    d->set_TagNumber(1023);
    d->set_TagType(kTagTypeFVLN);
    // With a fraction the quantity is sent as 1 and the real share goes in tag 1291. The quantity
    // field is disabled then and its text is not read.
    d->set_TagValueFVLND(fraction ? 1.0 : StrToFloatLocale(edtQuantity->text()));
    Check(d->GetTagAsTLV());
    tlv += d->TLVDataHex();
    // Tag 1291 is a container for the numerator 1293 and the denominator 1294. For one half the
    // fields hold 1 and 2, and the container gets 1293 with "1" followed by 1294 with "2".
    if (fraction) {
      d->set_TagNumber(1291);
      d->set_TagType(kTagTypeSTLV);
      d->FNBeginSTLVTag();
      d->set_TagNumber(1293);
      d->set_TagType(kTagTypeVLN);
      d->set_TagValueVLN(U(edtNumerator->text()));
      d->FNAddTag();
      d->set_TagNumber(1294);
      d->set_TagType(kTagTypeVLN);
      d->set_TagValueVLN(U(edtDenominator->text()));
      d->FNAddTag();
      // Adding the inner tags has changed TagNumber and TagType, so the container must be named
      // again. Otherwise the call below would be made for tag 1294.
      d->set_TagNumber(1291);
      d->set_TagType(kTagTypeSTLV);
      Check(d->GetTagAsTLV());
      tlv += d->TLVDataHex();
    }
    // At this point the property holds only the last tag built. The joined string puts 2108, 1023
    // and, for a fraction, 1291 back in that order.
    d->set_TLVDataHex(tlv);
  }
  d->set_MCCheckWithOSU(chkOSUSign->isChecked());
  SendCode(*d);
  Check(d->FNCheckItemBarcode());
  AddCheckResult(*d, Res(u"Причина ошибки             : "));
}

// Shared by accepting and declining, which differ only in the driver method passed in as a member
// pointer. Both work on the code checked before, so the memo's code is not sent again.
void TfmFNKTN2::SavedResult(int32_t (TDriver::*Operation)()) {
  TButtonBracket bracket(*this);
  memResult->clear();
  const auto d = Driver();
  Check(((*d).*Operation)());
  const int32_t status = d->KMServerCheckingStatus();
  AddLine(Res(u"Сохраненный результат проверки КМ: ") + N(status));
  AddLine(Q(KMServerCheckingStatusToStr(status)));
}

void TfmFNKTN2::btnFNAcceptMakringCodeClick() { SavedResult(&TDriver::FNAcceptMakringCode); }
void TfmFNKTN2::btnFNDeclineMarkingCodeClick() { SavedResult(&TDriver::FNDeclineMarkingCode); }

void TfmFNKTN2::btnFNSendItemBarcodeClick() {
  TButtonBracket bracket(*this);
  memResult->clear();
  const auto d = Driver();
  const bool osu = chkOSUSign->isChecked();
  // The sign is set on each send, ticked or not, so an earlier choice does not linger in the
  // driver.
  d->set_MCOSUSign(osu);
  SendCode(*d);
  // SendCode must come first: the product code is cut from the driver's BarCode, and the result
  // then replaces the whole code there.
  if (osu && chkSeparateKT->isChecked()) {
    std::u16string gtin;
    try {
      gtin = GetGTIN(std::u16string_view(d->BarCode()));
    } catch (const std::exception&) {
      gtin.clear();  // no product code: the code goes as it is
    }
    if (!gtin.empty()) d->set_BarCode(gtin);
  }
  // Any result but zero ends here with the memo empty, because the type and check properties would
  // not describe this code.
  if (d->FNSendItemBarcode() != 0) return;
  AddLine(Res(u"Распознанный тип КТ: ") + Q(MarkingTypeToStr(d->MarkingType(), d->MarkingTypeEx())));
  AddCheckResult(*d, Res(u"Причина ошибки               : "));
}

// Shows where the storage stands in the marking work. States are printed as the number with its
// text, so a value the text does not explain can still be read.
void TfmFNKTN2::btnFNGetMarkingCodeWorkStatusClick() {
  TButtonBracket bracket(*this);
  memResult->clear();
  const auto d = Driver();
  Check(d->FNGetMarkingCodeWorkStatus());
  const int32_t check = d->MCCheckStatus();
  AddLine(Res(u"Состояние проверки КМ               : ") + N(check) + ", " + Q(MCCheckStatusToStr(check)));
  const int32_t notification = d->MCNotificationStatus();
  AddLine(Res(u"Сост. по форм. уведомления          : ") + N(notification) + ", " +
          Q(MCNotificationStatusToStr(notification)));
  AddLine(Res(u"Флаги разрешения команд работы с КМ : ") + N(d->MCCommandFlags()));
  AddLine(Res(u"Кол-во сохр. результатов проверки КМ: ") + N(d->MCCheckResultSavedCount()));
  AddLine(Res(u"Кол-во КМ, вкл. в уведомление о реализации: ") + N(d->MCRealizationCount()));
  const int32_t storage = d->MCStorageSize();
  AddLine(Res(u"Заполнение области хранения уведомлений   : ") + N(storage) + ", " + Q(MCStorageSizeToStr(storage)));
  AddLine(Res(u"Количество уведомлений в очереди: ") + N(d->MessageCount()));
}

void TfmFNKTN2::btnFNMarkingClearBufferClick() {
  TButtonBracket bracket(*this);
  memResult->clear();
  Check(Driver()->FNMarkingClearBuffer());
}

void TfmFNKTN2::btnFNGetKMServerExchangeStatusClick() {
  TButtonBracket bracket(*this);
  memResult->clear();
  const auto d = Driver();
  Check(d->FNGetKMServerExchangeStatus());
  // The writer only reads properties, so the status command above has to run first.
  AddKMServerExchangeStatus(*d, memResult);
}

// Starts a reading session and shows the size of the queue and its first notification. The block
// handler goes on from here, one block for each press.
void TfmFNKTN2::btnFNBeginReadNotificationsClick() {
  TButtonBracket bracket(*this);
  memResult->clear();
  const auto d = Driver();
  Check(d->FNBeginReadNotifications());
  AddLine(Res(u"Количество уведомлений    : ") + N(d->NotificationCount()));
  AddLine(Res(u"Номер первого уведомления : ") + N(d->NotificationNumber()));
  AddLine(Res(u"Размер первого уведомления: ") + N(d->NotificationSize()));
}

void TfmFNKTN2::btnFNReadNotificationBlockClick() {
  TButtonBracket bracket(*this);
  memResult->clear();
  const auto d = Driver();
  Check(d->FNReadNotificationBlock());
  AddLine(Res(u"Номер текущего уведомления   : ") + N(d->NotificationNumber()));
  AddLine(Res(u"Смещение текущего уведомления: ") + N(d->DataOffset()));
  AddLine(Res(u"Размер текущего уведомления  : ") + N(d->NotificationSize()));
  // DataBlock carries raw bytes in a string. Going through CP1251 gives the bytes back before they
  // are printed as hexadecimal.
  AddLine(Res(u"Блок данных                  : ") + "\n" +
          QString::fromStdString(BinUtils::StrToHex(Cp1251::FromUnicode(d->DataBlock()))));
}

// Reads one notification whole, in place of the begin and block steps done by hand. A false answer
// leaves the memo empty and the confirmation fields as they were.
void TfmFNKTN2::btnReadNotificationClick() {
  TButtonBracket bracket(*this);
  memResult->clear();
  TNotification notification;
  if (!ReadNotification(*Driver(), notification)) return;
  AddLine(Res(u"Уведомление: ") + N(notification.Number));
  AddLine(Res(u"CRC: ") + N(notification.GetCRC()));
  AddLine(Res(u"Данные:"));
  AddLine(QString::fromStdString(BinUtils::StrToHex(notification.Data)));
  // The number and CRC are copied to the confirmation fields so that the notification just shown
  // can be confirmed at once. Reading block by block does not fill them; they have to be typed
  // then.
  edtNotificationNumber->setText(N(notification.Number));
  edtCheckSum->setText(N(notification.GetCRC()));
}

void TfmFNKTN2::btnFNConfirmNotificationReadClick() {
  TButtonBracket bracket(*this);
  memResult->clear();
  const auto d = Driver();
  // Both texts are converted before the driver is given either number.
  const int32_t number = StrToInt(U(edtNotificationNumber->text()));
  const int32_t checkSum = StrToInt(U(edtCheckSum->text()));
  d->set_NotificationNumber(number);
  d->set_CheckSum(checkSum);
  Check(d->FNConfirmNotificationRead());
}

}  // namespace velmor
