// The receipt attributes page: the tags of each button in their order with
// the use boxes, the correction data by its type, the industry requisite on
// both kinds of register, the cashless sum read whatever the locale and
// refused when it does not fit, and the scroll box's wheel.
#include "driver/Types.h"
#include "driver/untDriver.h"
#include "testprogram/fiscalstorage/fmuFNCheckAttributes.h"
#include "tests/testprogram/FNPageTesting.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>

#include <clocale>
#include <cstring>

namespace velmor::test {
namespace {

class FNCheckAttributesPage : public RussianPageTest {
 protected:
  // The steps without the model-parameter reads of the capability.
  std::vector<std::string> TagSteps() {
    // Asking for the capability writes ModelParamNumber and calls ReadModelParamValue. Those lines
    // are removed so that a test can compare the tag steps alone.
    std::vector<std::string> lines = Steps();
    std::erase_if(lines, [](const std::string& l) {
      return l.rfind("put ModelParamNumber", 0) == 0 || l.rfind("call ReadModelParamValue", 0) == 0;
    });
    return lines;
  }
  // The numbers written to TagNumber, in order.
  std::vector<std::string> TagNumbers() {
    std::vector<std::string> numbers;
    // The prefix is 16 characters long, which is where the number starts. Parent tags of a
    // composite are listed too, once for its beginning and once for its sending.
    for (const auto& l : Steps())
      if (l.rfind("put TagNumber = ", 0) == 0) numbers.push_back(l.substr(16));
    return numbers;
  }
  // Reaches every check box at any depth of the page, so a test that uses it sets afterwards
  // whatever it needs differently.
  void SetAllUseBoxes(bool on) {
    for (QCheckBox* c : page.findChildren<QCheckBox*>()) c->setChecked(on);
  }

  TfmFNCheckAttributes page;
};

TEST_F(FNCheckAttributesPage, AFirstStartShowsTheSampleContactsAndTheFirstDocumentType) {
  EXPECT_EQ(page.edtCustomerEmail->text(), "+79990000000");
  EXPECT_EQ(page.edtSenderEmail->text(), "test@example.com");
  EXPECT_EQ(page.edtCustomerOrigin->text(), "643");
  EXPECT_EQ(page.edtFOIV->text(), "001");
  EXPECT_EQ(page.edtOperationID->text(), "0");
  EXPECT_FALSE(page.chCashlessDet->isChecked());
  EXPECT_TRUE(page.chkCustomerAddress->isChecked());
  ASSERT_EQ(page.cbCustomerDocumentType->count(), 14);
  EXPECT_EQ(page.cbCustomerDocumentType->currentIndex(), 0);
  // The codes have gaps, with 23 to 25, 29, 30 and 39 absent, so a list position can't be turned
  // into a code by adding to it. Position 2 is already 26, and the code has to be taken from the
  // item's data.
  const int codes[14] = {21, 22, 26, 27, 28, 31, 32, 33, 34, 35, 36, 37, 38, 40};
  for (int i = 0; i < 14; ++i) {
    EXPECT_EQ(page.cbCustomerDocumentType->itemData(i).toInt(), codes[i]);
    EXPECT_TRUE(page.cbCustomerDocumentType->itemText(i).startsWith(QString::number(codes[i]) + ". "));
  }
  EXPECT_EQ(page.cbCustomerDocumentType->view()->minimumWidth(), 1600);
  // The number of the order only for a correction by order.
  EXPECT_FALSE(page.edtDocNumber->isEnabled());
  // The edit must follow the choice both ways, so the type is switched on and back again.
  page.cbCorrectionType->setCurrentIndex(1);
  EXPECT_TRUE(page.edtDocNumber->isEnabled());
  page.cbCorrectionType->setCurrentIndex(0);
  EXPECT_FALSE(page.edtDocNumber->isEnabled());
}

TEST_F(FNCheckAttributesPage, TheContactButtonsWriteTheirPropertiesAndCall) {
  // The steps are compared as a whole list, so an extra property written by a button fails the row
  // just as a missing one does.
  struct Row {
    const char* button;
    std::vector<std::string> steps;
  };
  page.edtUserAttributeName->setText("Имя");
  page.edtUserAttributeValue->setText("Значение");
  const Row rows[] = {
      {"btnFnSendCustomerEmail", {"put CustomerEmail = \"+79990000000\"", "call FNSendCustomerEmail -> 0"}},
      {"btnSendSenderEmail", {"put EmailAddress = \"test@example.com\"", "call FNSendSenderEmail -> 0"}},
      {"btnSendUserAttribute",
       {"put UserAttributeName = \"Имя\"", "put UserAttributeValue = \"Значение\"", "call FNSendUserAttribute -> 0"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.button);
    Ctl().ClearJournal();
    Click(&page, row.button);
    EXPECT_EQ(Steps(), row.steps);
  }
  EXPECT_EQ(errors, QStringList());
}

TEST_F(FNCheckAttributesPage, TheCorrectionDataSendTheBasisNumberOnlyForACorrectionByOrder) {
  page.edtDocNumber->setText("42");
  page.dtpDate->setDate(QDate(2015, 7, 9));
  // The date is a count of days from 30 December 1899, so 9 July 2015 is 42194. A number stands in
  // the edit, but for type 0 tag 1179 must not appear.
  const std::vector<std::string> type0{"put TagNumber = 1173",
                                       "put TagType = 0",
                                       "put TagValueInt = 0",
                                       "call FNSendTag -> 0",
                                       "put TagNumber = 1178",
                                       "put TagType = 6",
                                       "put TagValueDateTime = 42194 (date)",
                                       "call FNSendTag -> 0"};
  Click(&page, "btnSendCorrectionData");
  EXPECT_EQ(Steps(), type0);

  page.cbCorrectionType->setCurrentIndex(1);
  Ctl().ClearJournal();
  Click(&page, "btnSendCorrectionData");
  // For type 1 the number goes between the type and the date, and the order of the three tags is
  // part of what is checked.
  const std::vector<std::string> type1{"put TagNumber = 1173",
                                       "put TagType = 0",
                                       "put TagValueInt = 1",
                                       "call FNSendTag -> 0",
                                       "put TagNumber = 1179",
                                       "put TagType = 7",
                                       "put TagValueStr = \"42\"",
                                       "call FNSendTag -> 0",
                                       "put TagNumber = 1178",
                                       "put TagType = 6",
                                       "put TagValueDateTime = 42194 (date)",
                                       "call FNSendTag -> 0"};
  EXPECT_EQ(Steps(), type1);

  // A refused 1173 ends the handler.
  Ctl().ClearJournal();
  // The first tag is refused with code 1, so neither the number nor the date may follow.
  Ctl().ScriptResults("FNSendTag", {1});
  Click(&page, "btnSendCorrectionData");
  EXPECT_EQ(TagNumbers(), std::vector<std::string>{"1173"});
  EXPECT_EQ(errors, QStringList());
}

TEST_F(FNCheckAttributesPage, TheBuyerDataGoAsOneCompositeOfTheTickedFieldsInTheirOrder) {
  // With nothing ticked the composite is still begun and sent, just empty. Its number is written
  // twice because the fields added in between would each overwrite TagNumber, and the send needs
  // the parent's number again.
  SetAllUseBoxes(false);
  Click(&page, "btnSendCustomerData");
  EXPECT_EQ(Steps(), (std::vector<std::string>{"put TagNumber = 1256", "call FNBeginSTLVTag -> 0",
                                               "put TagNumber = 1256", "call FNSendSTLVTag -> 0"}));

  SetAllUseBoxes(true);
  page.edtCustomer->setText("Покупатель");
  page.edtCustomerINN->setText("500100732259");
  page.edtCustomerAddress->setText("Адрес");
  page.dtCustomerBirthday->setDate(QDate(1990, 3, 5));
  page.edtCustomerDocumentData->setText("4500 123456");
  Ctl().ClearJournal();
  Click(&page, "btnSendCustomerData");
  // The address, 1254, comes after the document data rather than next to the name, and the number
  // of the composite closes the list.
  EXPECT_EQ(TagNumbers(),
            (std::vector<std::string>{"1256", "1227", "1228", "1243", "1244", "1245", "1246", "1254", "1256"}));
  const auto lines = Steps();
  // Every field goes as text: the birthday as day.month.year, and the document type as the code of
  // the chosen item, 21 for the first, not as its list position.
  for (const char* value : {"\"Покупатель\"", "\"500100732259\"", "\"05.03.1990\"", "\"643\"", "\"21\"",
                            "\"4500 123456\"", "\"Адрес\""})
    EXPECT_TRUE(Has(lines, std::string("put TagValueStr = ") + value)) << value;
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "call FNAddTag -> 0"), 7);
  EXPECT_EQ(errors, QStringList());
}

TEST_F(FNCheckAttributesPage, TheOperationRequisiteTakesTheIdsLowBitsAndTheDateWithItsTime) {
  // 300 doesn't fit in one byte. Its low eight bits are 300 - 256 = 44, and that is the value
  // expected for tag 1271.
  page.edtOperationID->setText("300");
  page.edtOperationData->setText("данные");
  page.dtOperationDate->setDate(QDate(1990, 3, 5));
  // Noon is half a day, so the day number 32937 for 5 March 1990 becomes 32937.5. The two edits
  // are joined into one value.
  page.dtOperationTime->setTime(QTime(12, 0, 0));
  Click(&page, "btnSendOperationRequisite");
  EXPECT_EQ(Steps(), (std::vector<std::string>{"put TagNumber = 1270",
                                               "call FNBeginSTLVTag -> 0",
                                               "put TagNumber = 1271",
                                               "put TagType = 0",
                                               "put TagValueInt = 44",
                                               "call FNAddTag -> 0",
                                               "put TagNumber = 1272",
                                               "put TagType = 7",
                                               "put TagValueStr = \"данные\"",
                                               "call FNAddTag -> 0",
                                               "put TagNumber = 1273",
                                               "put TagType = 6",
                                               "put TagValueDateTime = 32937.5 (date)",
                                               "call FNAddTag -> 0",
                                               "put TagNumber = 1270",
                                               "call FNSendSTLVTag -> 0"}));
  // A text that is no number ends the handler with the conversion error,
  // the composite begun.
  page.edtOperationID->setText("x");
  Ctl().ClearJournal();
  Click(&page, "btnSendOperationRequisite");
  // The conversion fails after the begin call, so nothing is added and the composite is not sent.
  EXPECT_EQ(Steps(), (std::vector<std::string>{"put TagNumber = 1270", "call FNBeginSTLVTag -> 0"}));
  EXPECT_EQ(errors.size(), 1);
}

TEST_F(FNCheckAttributesPage, TheIndustryRequisiteIsACompositeOrSingleItemTagsByTheCapability) {
  page.edtIndustryDocNumber->setText("N1");
  page.edtIndustryReqValue->setText("V");
  page.dtIndustryDocDate->setDate(QDate(2024, 1, 2));
  // The receipt's own requisite goes as composite 1261, and this button needs no capability
  // parameter to be set.
  Click(&page, "btnSendIndustryRequisite");
  EXPECT_EQ(TagNumbers(), (std::vector<std::string>{"1261", "1262", "1263", "1264", "1265", "1261"}));
  EXPECT_TRUE(Has(Steps(), "put TagValueStr = \"02.01.2024\""));
  EXPECT_TRUE(Has(Steps(), "call FNSendSTLVTag -> 0"));

  // Model parameter 28 decides the form for an operation. When it is true, the same four fields
  // travel inside composite 1260 and are sent by the operation's own call.
  SetModelParams({{28, OleVariant::FromBool(true)}});
  Ctl().ClearJournal();
  Click(&page, "btnSendIndustryRequisiteOperation");
  // The filtered steps are needed here because the reads of the parameter would otherwise get in
  // the way of the first and last line.
  const auto composite = TagSteps();
  EXPECT_EQ(TagNumbers(), (std::vector<std::string>{"1260", "1262", "1263", "1264", "1265", "1260"}));
  EXPECT_EQ(composite.front(), "put TagNumber = 1260");
  EXPECT_EQ(composite.back(), "call FNSendSTLVTagOperation -> 0");

  SetModelParams({{28, OleVariant::FromBool(false)}});
  // Only the box for 1262 stays ticked, so the single-tag form comes down to one tag with no
  // parent number, sent by FNSendTagOperation.
  for (QCheckBox* c : {page.chkIndustryDocNumber, page.chkIndustryReqValue, page.chkIndustryDocDate})
    c->setChecked(false);
  Ctl().ClearJournal();
  Click(&page, "btnSendIndustryRequisiteOperation");
  EXPECT_EQ(TagSteps(), (std::vector<std::string>{"put TagNumber = 1262", "put TagType = 7",
                                                  "put TagValueStr = \"001\"", "call FNSendTagOperation -> 0"}));
  EXPECT_EQ(errors, QStringList());
}

TEST_F(FNCheckAttributesPage, TheCashlessSumIsReadWhateverTheLocaleAndRefusedWhenItDoesNotFit) {
  struct Row {
    const char* text;
    const char* vln;  // null: refused
    const char* error;
  };
  // The sum is sent in hundredths. 12,345 is 1234.5 and gives 1234, while 12,355 is 1235.5 and
  // gives 1236, so a half goes to the even neighbour. Comma and point are both accepted. 1e30, -1
  // and inf are read as numbers but refused with the field's message, whereas abc already fails as
  // a conversion.
  const Row rows[] = {
      {"12,345", "1234", nullptr},
      {"12,355", "1236", nullptr},
      {"12.35", "1235", nullptr},
      {"1e30", nullptr, "Некорректное значение в поле\r\n\"Сумма оплаты безнал.\""},
      {"-1", nullptr, "Некорректное значение в поле\r\n\"Сумма оплаты безнал.\""},
      {"inf", nullptr, "Некорректное значение в поле\r\n\"Сумма оплаты безнал.\""},
      {"abc", nullptr, "\"abc\" не является числом с плавающей точкой"},
  };
  page.edtCashlessPaymentSign->setText("1");
  page.edtCashlessID->setText("X");
  const QLocale locale;
  const char16_t separator = DecimalSeparator();
  // With a null argument setlocale only asks for the current setting. The answer is copied into a
  // string because the buffer it points to may be changed by a later call.
  const std::string numeric = std::setlocale(LC_NUMERIC, nullptr);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    page.edtCashlessSumm->setText(row.text);
    errors.clear();
    Ctl().ClearJournal();
    Click(&page, "btnSendCashlessPaymentInfo");
    const auto lines = Steps();
    if (row.vln) {
      EXPECT_EQ(lines, (std::vector<std::string>{"put TagNumber = 1235",
                                                 "call FNBeginSTLVTag -> 0",
                                                 "put TagNumber = 1082",
                                                 "put TagType = 3",
                                                 "put TagValueLength = 6",
                                                 "put TagValueVLN = \"" + std::string(row.vln) + "\"",
                                                 "call FNAddTag -> 0",
                                                 "put TagNumber = 1236",
                                                 "put TagType = 0",
                                                 "put TagValueInt = 1",
                                                 "call FNAddTag -> 0",
                                                 "put TagNumber = 1237",
                                                 "put TagType = 7",
                                                 "put TagValueStr = \"X\"",
                                                 "call FNAddTag -> 0",
                                                 "put TagNumber = 1235",
                                                 "call FNSendSTLVTag -> 0"}));
      EXPECT_EQ(errors, QStringList());
    } else {
      // The sum is checked after the composite has been begun, so a refused row shows the begin
      // call and nothing after it.
      EXPECT_EQ(lines, (std::vector<std::string>{"put TagNumber = 1235", "call FNBeginSTLVTag -> 0"}));
      EXPECT_EQ(errors, QStringList(QString::fromUtf8(row.error)));
    }
  }
  // Nothing process-wide moved.
  EXPECT_EQ(QLocale(), locale);
  EXPECT_EQ(DecimalSeparator(), separator);
  EXPECT_EQ(std::setlocale(LC_NUMERIC, nullptr), numeric);

  // The details go when their box is ticked; a refused sum ends the handler.
  page.edtCashlessSumm->setText("1");
  page.edtCashlessDet->setText("D");
  // This box is unticked on a fresh page, so the rows above carried no 1238. Once ticked, the
  // details go last, before the composite is closed.
  page.chCashlessDet->setChecked(true);
  Ctl().ClearJournal();
  Click(&page, "btnSendCashlessPaymentInfo");
  EXPECT_EQ(TagNumbers(), (std::vector<std::string>{"1235", "1082", "1236", "1237", "1238", "1235"}));
  Ctl().ClearJournal();
  Ctl().ScriptResults("FNAddTag", {1});
  Click(&page, "btnSendCashlessPaymentInfo");
  // With the first FNAddTag refused, the remaining fields are skipped and 1235 isn't written a
  // second time, which is why the composite is never sent.
  EXPECT_EQ(TagNumbers(), (std::vector<std::string>{"1235", "1082"}));
  EXPECT_FALSE(Has(Steps(), "call FNSendSTLVTag -> 0"));
}

TEST(FNCheckAttributesWheel, TheWheelMovesATenthOfItsDeltaWithinTheRange) {
  struct Row {
    int position, delta, range, expected;
  };
  // A positive delta moves towards 0: 120 takes 12 off 100 and leaves 88. The tenth is cut towards
  // zero, so 15 moves by 1 and -5 doesn't move at all. The result is held between 0 and the range:
  // 5 - 12 gives 0, and 495 + 12 gives 500.
  const Row rows[] = {
      {100, 120, 500, 88}, {100, -120, 500, 112}, {5, 120, 500, 0}, {495, -120, 500, 500}, {100, 15, 500, 99},
      {100, -5, 500, 100},
  };
  for (const Row& r : rows)
    EXPECT_EQ(WheelScrollPosition(r.position, r.delta, r.range), r.expected)
        << r.position << " " << r.delta << " " << r.range;
}

TEST_F(FNCheckAttributesPage, TheScrollBoxTakesTheWheelByItsOwnRule) {
  // The page is made low enough for the column to overflow. Showing it and processing the events
  // lets the layout settle, since the scroll bar has no proper range before that.
  page.resize(745, 300);
  page.show();
  QApplication::processEvents();
  QScrollBar* bar = page.ScrollBox->verticalScrollBar();
  // Without this much room the position 112 expected below could be cut off by the end of the
  // range, and the test would say nothing about the step.
  ASSERT_GT(bar->maximum(), 200) << "the column is taller than the box";
  bar->setValue(100);
  QWidget* viewport = page.ScrollBox->viewport();
  const QPointF at(10, 10);
  // Only the angle delta is filled and the pixel delta is left empty. The -120 has to give a step
  // of 12, whatever step the scroll bar would take by itself.
  QWheelEvent down(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
  QApplication::sendEvent(viewport, &down);
  EXPECT_TRUE(down.isAccepted());
  EXPECT_EQ(bar->value(), 112);
  // Five from the end, a step of 12 would overshoot, so the bar must stop exactly at its maximum.
  // The same event can be sent again because sendEvent delivers it at once and doesn't take
  // ownership.
  bar->setValue(bar->maximum() - 5);
  QApplication::sendEvent(viewport, &down);
  EXPECT_EQ(bar->value(), bar->maximum());
}

}  // namespace
}  // namespace velmor::test
