// The product code page and the marking code page against the recording
// control: what each kind and mode writes, the strict reading of a
// hexadecimal serial, the enabled fields by item status, the separator typed
// and pasted, the check's TLV and its answer lines, the product code cut out
// of a marking code, and a notification read whole and confirmed.
#include "common/Cp1251.h"
#include "testprogram/fiscalstorage/fmuFNKTN.h"
#include "testprogram/fiscalstorage/fmuFNKTN2.h"
#include "tests/testprogram/FNPageTesting.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>

#include <algorithm>

namespace velmor::test {
namespace {

// Clicks the buttons of the product code page and the marking code page and compares the recorded
// puts and calls, or the lines of the result memo, with what is expected. Answers of the control
// are scripted before a click, either as outputs of a call or by a handler that sets properties
// while the call runs. On the marking page the group separator, a control character, is displayed
// as a readable mark and turned back into the character when the code is sent as text. Inputs stay
// on a page between clicks, so tests with several cases set again what matters.
const QString GS = QStringLiteral("\x1d");
// The fourteen digits that follow the leading 01 in the marking page's initial code.
const std::string G = "12345678901231";

class MarkingPages : public RussianPageTest {
 protected:
  // Splitting an empty string would give one empty line; an empty memo has to compare equal to an
  // empty list instead.
  static QStringList Lines(const QPlainTextEdit* memo) {
    const QString text = memo->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(u'\n');
  }
};

// The hexadecimal choice works differently by kind: a GS1 serial is converted, so 41 42 is sent as
// AB, while an EAN-13 goes into BarcodeHex exactly as typed. The serial number and the GTIN are
// put for the GS1 kind only.
TEST_F(MarkingPages, ProductCodeWritesByKindAndMode) {
  struct TCase {
    const char* name;
    int kind;  // list index
    bool hex;
    QString code;
    QString gtin;
    // The complete journal of the click, so an extra put fails the case as well.
    std::vector<std::string> steps;
  };
  const TCase Cases[] = {
      {"GS1 as typed", 4, false, "SER1", "04600000000000",
       {"put MarkingType = 17485", "put SerialNumber = \"SER1\"", "put GTIN = \"04600000000000\"",
        "call FNSendItemCodeData -> 0"}},
      {"GS1 serial in hexadecimal", 4, true, "41 42", "",
       {"put MarkingType = 17485", "put SerialNumber = \"AB\"", "put GTIN = \"\"", "call FNSendItemCodeData -> 0"}},
      {"EAN-13 in hexadecimal goes unconverted", 2, true, "34 36", "",
       {"put MarkingType = 17677", "put BarcodeHex = \"34 36\"", "call FNSendItemCodeData -> 0"}},
      {"unrecognised code as typed, two lines made one", 0, false, "12\n34", "",
       {"put MarkingType = 0", "put BarCode = \"1234\"", "call FNSendItemCodeData -> 0"}},
  };
  // One page serves all the cases, which is why each sets the kind, the mode and both texts.
  TfmFNKTN page;
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.name);
    page.cbMarkingType->setCurrentIndex(C.kind);
    (C.hex ? page.rbHEX : page.rbASCII)->setChecked(true);
    page.memBarcode->setPlainText(C.code);
    page.edtGTIN->setText(C.gtin);
    // Of the kinds tried here, just the one with index 4 uses the GTIN edit.
    EXPECT_EQ(page.edtGTIN->isEnabled(), C.kind == 4);
    Ctl().ClearJournal();
    Click(&page, "btnFNSendItemCodeData");
    EXPECT_EQ(Steps(), C.steps);
  }
  EXPECT_EQ(errors, QStringList());
  page.cbMarkingType->setCurrentIndex(4);
  EXPECT_EQ(page.lblDataInfo->text(), QString("Серийный номер (и GTIN)"));
}

// The first byte is valid and the second is not, and still nothing goes out: the whole text is
// converted before even MarkingType is put.
TEST_F(MarkingPages, AnInvalidHexadecimalSerialIsRefusedBeforeAnyWrite) {
  TfmFNKTN page;
  page.cbMarkingType->setCurrentIndex(4);
  page.rbHEX->setChecked(true);
  page.memBarcode->setPlainText("0A 0X");
  Ctl().ClearJournal();
  Click(&page, "btnFNSendItemCodeData");
  EXPECT_EQ(Steps(), std::vector<std::string>());
  EXPECT_EQ(errors, QStringList("Некорректное значение в поле\r\n\"Код товара\""));
}

// Goes through each status with and without the fraction box and works out the expected state by
// rule. List index n is status n + 1.
TEST_F(MarkingPages, FieldsEnabledByItemStatus) {
  TfmFNKTN2 page;
  for (int index = 0; index < 6; ++index) {
    for (bool fraction : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "status " << index + 1 << (fraction ? " fraction" : ""));
      // Index 4 leaves the box ticked and disabled, so both are reset before each pass.
      page.chkDivisionalQuantity->setEnabled(true);
      page.chkDivisionalQuantity->setChecked(fraction);
      page.cbItemStatus->setCurrentIndex(index);
      // Called directly because setting an index that is already current emits no change signal,
      // as in the second pass of each status.
      page.UpdateForm();
      // Index 4 forces the tick whatever was chosen before.
      const bool ticked = fraction || index == 4;
      const bool measured = index == 1 || index == 3;
      EXPECT_EQ(page.chkDivisionalQuantity->isChecked(), ticked);
      EXPECT_EQ(page.chkDivisionalQuantity->isEnabled(), index != 4);
      EXPECT_EQ(page.cbMeasureUnit->isEnabled(), measured);
      // A whole quantity and a fraction exclude each other: the quantity edit closes as soon as
      // the box is ticked.
      EXPECT_EQ(page.edtQuantity->isEnabled(), measured && !ticked);
      // Indexes 0 and 2 never open the two parts of the fraction, index 4 opens them in both
      // passes, and the others follow the box.
      const bool parts = index != 0 && index != 2 && ticked;
      EXPECT_EQ(page.edtNumerator->isEnabled(), parts);
      EXPECT_EQ(page.edtDenominator->isEnabled(), parts);
    }
  }
  EXPECT_EQ(page.cbMeasureUnit->count(), 24);
  // The product code alone only under the OSU sign.
  page.chkSeparateKT->setEnabled(true);
  // Starts from ticked and enabled, so that the handler has something to take back.
  page.chkSeparateKT->setChecked(true);
  page.chkOSUSign->setChecked(false);
  // setChecked does not emit clicked, so the handler is run by hand; click() below goes the normal
  // way.
  page.chkOSUSignClick();
  EXPECT_FALSE(page.chkSeparateKT->isEnabled());
  EXPECT_FALSE(page.chkSeparateKT->isChecked());
  page.chkOSUSign->click();
  EXPECT_TRUE(page.chkSeparateKT->isEnabled());
}

TEST_F(MarkingPages, TheSeparatorTypedOrPastedShowsAsItsMark) {
  TfmFNKTN2 page;
  EXPECT_EQ(page.memBarcode->toPlainText(),
            "0112345678901231" "21ABC123<0x1D>91EE06<0x1D>92" + QString(44, QChar('A')));
  page.memBarcode->clear();
  // Text without a key code, the way a scanner may deliver the character.
  QKeyEvent scanned(QEvent::KeyPress, 0, Qt::NoModifier, GS);
  QCoreApplication::sendEvent(page.memBarcode, &scanned);
  // Ctrl+] carries no text here, so the page has to recognise the key combination itself.
  QKeyEvent typed(QEvent::KeyPress, Qt::Key_BracketRight, Qt::ControlModifier, QString());
  QCoreApplication::sendEvent(page.memBarcode, &typed);
  EXPECT_EQ(page.memBarcode->toPlainText(), "<0x1D><0x1D>");

  page.memBarcode->clear();
  QGuiApplication::clipboard()->setText("a" + GS + "b");
  page.memBarcode->paste();
  EXPECT_EQ(page.memBarcode->toPlainText(), "a<0x1D>b");
  // Pasting converts a copy; the clipboard keeps the raw character for other programs.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "a" + GS + "b");

  // Status 1 needs no quantity, which keeps the check down to the code itself.
  page.cbItemStatus->setCurrentIndex(0);
  Ctl().ClearJournal();
  Click(&page, "btnFNCheckItemBarcode");
  const auto ascii = Steps();
  // The literal is split because b is a hexadecimal digit and would otherwise become part of the
  // escape.
  EXPECT_TRUE(Has(ascii, "put BarCode = \"a\x1d" "b\""));
  page.rbHEX->setChecked(true);
  Ctl().ClearJournal();
  Click(&page, "btnFNCheckItemBarcode");
  const auto hex = Steps();
  // In hexadecimal mode the text goes out unconverted, mark included.
  EXPECT_TRUE(Has(hex, "put BarcodeHex = \"a<0x1D>b\""));
}

TEST_F(MarkingPages, TheCheckOfAMeasuredItemSendsItsTLV) {
  TfmFNKTN2 page;
  page.memBarcode->setPlainText("0104600000000000" "21X");
  page.cbItemStatus->setCurrentIndex(1);
  page.chkDivisionalQuantity->setChecked(true);
  page.UpdateForm();
  // One answer for each GetTagAsTLV call of the first click. The page has to join them in call
  // order into the TLVDataHex that is put before the check.
  const char* answers[] = {"3C08010000", "FF0302000001", "0B05"};
  Ctl().OnCall("GetTagAsTLV", [&answers](RecordingControl& c, int n) {
    // Calls are counted from 1. Later clicks call this again, and the bound keeps them from
    // reading past the array.
    if (n <= 3) c.SetStr("TLVDataHex", QString(answers[n - 1]).toStdU16String());
  });
  Ctl().ClearJournal();
  Click(&page, "btnFNCheckItemBarcode");
  // TLVDataHex is emptied first, so an earlier value cannot leak into the check. The fraction is a
  // nested tag: 1291 is opened, 1293 and 1294 are added, and then 1291 is put once more, because
  // the two added tags have changed TagNumber and TagType.
  EXPECT_EQ(Steps(), (std::vector<std::string>{
                         "put ItemStatus = 2", "put TLVDataHex = \"\"", "put TagNumber = 2108", "put TagType = 0",
                         "put TagValueInt = 0", "call GetTagAsTLV -> 0", "put TagNumber = 1023", "put TagType = 11",
                         "put TagValueFVLND = 1 (dbl)", "call GetTagAsTLV -> 0", "put TagNumber = 1291",
                         "put TagType = 8", "call FNBeginSTLVTag -> 0", "put TagNumber = 1293", "put TagType = 3",
                         "put TagValueVLN = \"1\"", "call FNAddTag -> 0", "put TagNumber = 1294", "put TagType = 3",
                         "put TagValueVLN = \"1\"", "call FNAddTag -> 0", "put TagNumber = 1291", "put TagType = 8",
                         "call GetTagAsTLV -> 0", "put TLVDataHex = \"3C08010000FF03020000010B05\"",
                         "put MCCheckWithOSU = False", "put BarCode = \"0104600000000000" "21X\"",
                         "call FNCheckItemBarcode -> 0"}));

  // Status 5 ticks the fraction box and sends no TLV.
  page.cbItemStatus->setCurrentIndex(4);
  Ctl().ClearJournal();
  Click(&page, "btnFNCheckItemBarcode");
  EXPECT_EQ(Steps(), (std::vector<std::string>{"put ItemStatus = 5", "put TLVDataHex = \"\"",
                                               "put MCCheckWithOSU = False", "put BarCode = \"0104600000000000" "21X\"",
                                               "call FNCheckItemBarcode -> 0"}));
  // A quantity that is no number stops the check before the code is sent.
  page.cbItemStatus->setCurrentIndex(3);
  // Status 4 is measured too; without the tick the quantity comes from its edit, and that edit
  // gets the bad text.
  page.chkDivisionalQuantity->setChecked(false);
  page.edtQuantity->setText("1.5x");
  Ctl().ClearJournal();
  Click(&page, "btnFNCheckItemBarcode");
  // The unit tag is already done and the type of the quantity tag is put, but the conversion fails
  // before its value.
  EXPECT_EQ(Steps().back(), "put TagType = 11");
  EXPECT_EQ(errors.size(), 1);
}

// The same status property has two readings: with server error code 0 it is the result of the
// check, with another code it is the reason for the error.
TEST_F(MarkingPages, TheCheckShowsItsAnswer) {
  TfmFNKTN2 page;
  page.cbItemStatus->setCurrentIndex(0);
  Ctl().ScriptOutput("FNCheckItemBarcode", "CheckItemLocalResult", OleVariant::FromInteger(3));
  Ctl().ScriptOutput("FNCheckItemBarcode", "CheckItemLocalError", OleVariant::FromInteger(0));
  Ctl().ScriptOutput("FNCheckItemBarcode", "MarkingType2", OleVariant::FromInteger(4));
  Ctl().ScriptOutput("FNCheckItemBarcode", "KMServerErrorCode", OleVariant::FromInteger(0));
  Ctl().ScriptOutput("FNCheckItemBarcode", "KMServerCheckingStatus", OleVariant::FromInteger(15));
  Ctl().ScriptOutput("FNCheckItemBarcode", "TLVDataHex", OleVariant::FromString(u"320801000F"));
  Click(&page, "btnFNCheckItemBarcode");
  const QStringList lines = Lines(page.memResult);
  // Asserted, not just expected, because the indexes below reach up to 12.
  ASSERT_EQ(lines.size(), 13) << lines.join("\n").toStdString();
  EXPECT_EQ(lines[0], "Статус локальной проверки    : 3");
  EXPECT_EQ(lines[3], "Результат локальной проверки : 0, КМ проверен в ФН");
  EXPECT_EQ(lines[4], "Распознанный тип КМ          : 4, КМ со значением кода проверки длиной 44 символа, подлежащим "
                      "проверке в ФН");
  EXPECT_EQ(lines[5], "Код ответа ФН на команду онлайн-проверки: 0, Ошибок нет");
  EXPECT_EQ(lines[6], "Результат проверки КМ        : 15");
  EXPECT_EQ(lines[7], "  \"код маркировки проверен\"");
  EXPECT_EQ(lines[12], "Реквизиты ответа сервера     : 320801000F");

  Ctl().ScriptOutput("FNCheckItemBarcode", "KMServerErrorCode", OleVariant::FromInteger(32));
  Ctl().ScriptOutput("FNCheckItemBarcode", "KMServerCheckingStatus", OleVariant::FromInteger(5));
  Click(&page, "btnFNCheckItemBarcode");
  const QStringList failed = Lines(page.memResult);
  // Shorter than before: the error branch prints the reason in place of the result with its
  // details and the server's reply.
  ASSERT_EQ(failed.size(), 7);
  // Code 32 gets no description, so the line ends after the comma.
  EXPECT_EQ(failed[5], "Код ответа ФН на команду онлайн-проверки: 32, ");
  EXPECT_EQ(failed[6], "Причина ошибки             : 5, Неверный CRC блока данных");

  // Not checked locally: nothing is shown.
  Ctl().ScriptOutput("FNCheckItemBarcode", "CheckItemLocalResult", OleVariant::FromInteger(-1));
  Click(&page, "btnFNCheckItemBarcode");
  EXPECT_EQ(Lines(page.memResult), QStringList());
}

TEST_F(MarkingPages, SendingUnderTheOSUSignCanTakeTheProductCodeAlone) {
  TfmFNKTN2 page;
  // A real click, since its handler is what enables the box for the product code alone.
  page.chkOSUSign->click();
  page.chkSeparateKT->setChecked(true);
  Ctl().ScriptOutput("FNSendItemBarcode", "MarkingType", OleVariant::FromInteger(17485));
  Ctl().ScriptOutput("FNSendItemBarcode", "MarkingTypeEx", OleVariant::FromInteger(3));
  // -1 means not checked locally, so the type line is all the memo shows.
  Ctl().ScriptOutput("FNSendItemBarcode", "CheckItemLocalResult", OleVariant::FromInteger(-1));
  const struct {
    const char* name;
    QString code;
    QString sent;  // BarCode at the send
  } Cases[] = {
      {"a full code gives its product code", page.memBarcode->toPlainText(), QString::fromStdString(G)},
      {"a code without AI 01 goes as it is", "21SERIAL<0x1D>91EE06<0x1D>92" + QString(44, QChar('x')),
       "21SERIAL" + GS + "91EE06" + GS + "92" + QString(44, QChar('x'))},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.name);
    page.memBarcode->setPlainText(C.code);
    Ctl().ClearJournal();
    Click(&page, "btnFNSendItemBarcode");
    // Read back as the property's last value: the first case is cut to the fourteen digits, the
    // second keeps its full length with the marks turned into separators.
    EXPECT_EQ(Ctl().Value("BarCode").ToString(), C.sent.toStdU16String());
    EXPECT_EQ(Lines(page.memResult), QStringList("Распознанный тип КТ: Код GS1 Data Matrix: КМ-44"));
  }
  // A refused code leaves the results empty.
  Ctl().ScriptResults("FNSendItemBarcode", {2});
  Click(&page, "btnFNSendItemBarcode");
  // The line left by the previous click is gone, and the refusal adds nothing to the errors.
  EXPECT_EQ(Lines(page.memResult), QStringList());
  EXPECT_EQ(errors, QStringList());
}

// The page collects blocks until the announced size is reached. The check value is the third and
// fourth byte, low byte first: 92 47 gives 0x4792, which is 18322.
TEST_F(MarkingPages, ANotificationReadWholeFillsTheConfirmation) {
  TfmFNKTN2 page;
  const std::string data("\x01\x02\x92\x47\x03\x04\x05\x06\x07\x08", 10);
  Ctl().OnCall("FNReadNotificationBlock", [data](RecordingControl& c, int n) {
    c.SetInt("NotificationNumber", 3);
    c.SetInt("NotificationSize", 10);
    // Six bytes at offset 0 and four at offset 6 make up the announced ten.
    c.SetInt("DataOffset", n == 1 ? 0 : 6);
    const std::string block = n == 1 ? data.substr(0, 6) : data.substr(6);
    // Bytes travel as Windows-1251 text, so 0x92 arrives as another Unicode character and must be
    // converted back to show as 92.
    c.SetStr("DataBlock", Cp1251::ToUnicode(block));
  });
  Click(&page, "btnReadNotification");
  EXPECT_EQ(Lines(page.memResult),
            (QStringList{"Уведомление: 3", "CRC: 18322", "Данные:", "01 02 92 47 03 04 05 06 07 08"}));
  // Reading fills both edits, and the confirmation takes its two values from there.
  EXPECT_EQ(page.edtNotificationNumber->text(), "3");
  EXPECT_EQ(page.edtCheckSum->text(), "18322");
  Ctl().ClearJournal();
  Click(&page, "btnFNConfirmNotificationRead");
  EXPECT_EQ(Steps(), (std::vector<std::string>{"put NotificationNumber = 3", "put CheckSum = 18322",
                                               "call FNConfirmNotificationRead -> 0"}));
  // A check value that is no number is refused with nothing sent.
  page.edtCheckSum->setText("x1");
  Ctl().ClearJournal();
  Click(&page, "btnFNConfirmNotificationRead");
  // The number 3 is valid and still not put: both edits are read before the first write.
  EXPECT_EQ(Steps(), std::vector<std::string>());
  EXPECT_EQ(errors.size(), 1);

  // The first block not at offset 0: nothing is shown, the edits stay.
  page.edtCheckSum->setText("1");
  // Replaces the earlier handler. A first block at offset 4 means the beginning is lacking, so the
  // data cannot be put together.
  Ctl().OnCall("FNReadNotificationBlock", [](RecordingControl& c, int) {
    c.SetInt("DataOffset", 4);
    c.SetStr("DataBlock", u"abcd");
  });
  Click(&page, "btnReadNotification");
  EXPECT_EQ(Lines(page.memResult), QStringList());
  // The 1 entered above is still there; a failed read must not replace it.
  EXPECT_EQ(page.edtCheckSum->text(), "1");
}

TEST_F(MarkingPages, TheExchangeStatusBlock) {
  TfmFNKTN2 page;
  Ctl().ScriptOutput("FNGetKMServerExchangeStatus", "MessageState", OleVariant::FromInteger(2));
  Ctl().ScriptOutput("FNGetKMServerExchangeStatus", "MessageCount", OleVariant::FromInteger(1));
  Ctl().ScriptOutput("FNGetKMServerExchangeStatus", "MessageNumber", OleVariant::FromInteger(4));
  // A zero date and time means that no notification is waiting, and a sentence takes the place of
  // the date.
  Ctl().ScriptOutput("FNGetKMServerExchangeStatus", "Date", OleVariant::FromDateTime(0));
  Ctl().ScriptOutput("FNGetKMServerExchangeStatus", "Time", OleVariant::FromDateTime(0));
  Ctl().ScriptOutput("FNGetKMServerExchangeStatus", "FreeMemorySize", OleVariant::FromInteger(12));
  Click(&page, "btnFNGetKMServerExchangeStatus");
  EXPECT_EQ(Lines(page.memResult),
            (QStringList{"Состояние передачи уведомлений   : 2, ожидание квитанции на уведомление",
                         "Количество уведомлений в очереди : 1", "Номер текущего уведомления       : 4",
                         "Дата и время текущего уведомления: на все уведомления получена квитанция",
                         "Заполн. обл. хранения уведомлений  : 12%"}));
  Ctl().ScriptOutput("FNGetKMServerExchangeStatus", "Date", OleVariant::FromDateTime(Day(2026, 12, 26)));
  Ctl().ScriptOutput("FNGetKMServerExchangeStatus", "Time", OleVariant::FromDateTime(TimeOfDay(10, 5, 7)));
  Click(&page, "btnFNGetKMServerExchangeStatus");
  // The day comes from Date and the clock time from Time, joined in one line.
  EXPECT_EQ(Lines(page.memResult)[3], "Дата и время текущего уведомления: 26.12.2026 10:05:07");
}

}  // namespace
}  // namespace velmor::test
