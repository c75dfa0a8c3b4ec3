// The single tag page: the value fields each type enables and the writes
// they make in order, the values as the driver gets them, the description
// request with a type the list does not hold.
#include "driver/Types.h"
#include "testprogram/fiscalstorage/fmuFNTag.h"
#include "tests/testprogram/FNPageTesting.h"

#include <algorithm>

namespace velmor::test {
namespace {

class FNTagPage : public RussianPageTest {
 protected:
  // Selects by the value stored with the item, because type numbers have gaps and need not match
  // list positions. For a value the list lacks, findData gives -1, which clears the selection.
  void SelectType(TfmFNTag& p, int value) { p.cbTagType->setCurrentIndex(p.cbTagType->findData(value)); }
};

TEST_F(FNTagPage, EachTypeEnablesItsFieldsAndWritesTheirPropertiesInOrder) {
  // One row per type: the fields that must be enabled, with all others disabled, and the value
  // writes expected between TagType and the send call.
  struct Row {
    int type;
    std::vector<const char*> enabled;
    std::vector<std::string> written;  // after TagNumber and TagType
  };
  const Row rows[] = {
      {0, {"edtTagValueInt"}, {"put TagValueInt = 0"}},
      {1, {"edtTagValueInt"}, {"put TagValueInt = 0"}},
      {2, {"edtTagValueInt"}, {"put TagValueInt = 0"}},
      {3, {"edtTagValueBin", "edtTagValueLength"}, {"put TagValueBin = \"\"", "put TagValueLength = 0"}},
      {5, {"edtTagValueBin", "edtTagValueLength"}, {"put TagValueBin = \"\"", "put TagValueLength = 0"}},
      {11, {"edtTagVAlueFVLN", "edtTagValueLength"}, {"put TagValueFVLND = 0 (dbl)", "put TagValueLength = 0"}},
      {6, {"dtPickerDate", "dtPickerTime"}, {"put TagValueDateTime = 32937.5732638889 (date)"}},  // 05.03.1990 13:45:30.000
      {7, {"edtTagValueStr"}, {"put TagValueStr = \" \""}},
      {8, {}, {}},
      {9, {}, {}},
  };
  const char* const kFields[] = {"edtTagValueInt", "edtTagValueStr", "edtTagVAlueFVLN", "edtTagValueBin",
                                 "edtTagValueLength", "dtPickerDate", "dtPickerTime"};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.type);
    TfmFNTag page;
    page.edtTagNumber->setText("1008");
    page.dtPickerDate->setDate(QDate(1990, 3, 5));
    page.dtPickerTime->setTime(QTime(13, 45, 30, 999));
    SelectType(page, row.type);
    for (const char* f : kFields) {
      // Compares as std::string, since comparing the two char pointers would compare addresses,
      // not text.
      const bool on = std::find_if(row.enabled.begin(), row.enabled.end(),
                                   [&](const char* e) { return std::string(e) == f; }) != row.enabled.end();
      EXPECT_EQ(page.findChild<QWidget*>(f)->isEnabled(), on) << f;
    }
    // Cleared after the type is chosen, so the list below holds the steps of the send click alone.
    Ctl().ClearJournal();
    Click(&page, "btnFNSendTag");
    std::vector<std::string> expected{"put TagNumber = 1008", "put TagType = " + std::to_string(row.type)};
    expected.insert(expected.end(), row.written.begin(), row.written.end());
    expected.push_back("call FNSendTag -> 0");
    EXPECT_EQ(Steps(), expected);
    EXPECT_EQ(errors, QStringList());
  }
}

TEST_F(FNTagPage, ValuesReachTheDriverAsTheirTypeNeedsThem) {
  struct Row {
    const char* what;
    int type;
    const char* field;
    const char* text;
    std::string expected;
  };
  const Row rows[] = {
      {"VLN bytes, least significant first", 3, "edtTagValueBin", "1000", "put TagValueBin = \"и\x03\""},
      {"an integer cut to its low 32 bits", 0, "edtTagValueInt", "4294967297", "put TagValueInt = 1"},
      {"the low 32 bits taken as signed", 2, "edtTagValueInt", "2147483648", "put TagValueInt = -2147483648"},
      {"FVLN in the user's locale", 11, "edtTagVAlueFVLN", "1,5", "put TagValueFVLND = 1.5 (dbl)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TfmFNTag page;
    SelectType(page, row.type);
    // Set for every row, though only types that enable the length field send it; for the VLN row
    // it fixes the number of bytes.
    page.edtTagValueLength->setText("2");
    page.findChild<QLineEdit*>(row.field)->setText(row.text);
    Ctl().ClearJournal();
    Click(&page, "btnSendTagOperation");
    const auto lines = Steps();
    // Searches for one line instead of comparing the whole list, as the other writes differ by
    // type and are covered by the test above.
    EXPECT_NE(std::find(lines.begin(), lines.end(), row.expected), lines.end()) << Ctl().describe();
    EXPECT_EQ(lines.back(), "call FNSendTagOperation -> 0");
  }
  // Text that is no number ends before any call.
  TfmFNTag page;
  SelectType(page, 11);
  page.edtTagNumber->setText("1023");
  page.edtTagVAlueFVLN->setText("abc");
  Ctl().ClearJournal();
  Click(&page, "btnFNSendTag");
  // Number and type are written before the value is converted, so they stay in the journal
  // although the send call never happens.
  EXPECT_EQ(Steps(), (std::vector<std::string>{"put TagNumber = 1023", "put TagType = 11"}));
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].contains("abc")) << errors[0].toStdString();
}

TEST_F(FNTagPage, AFirstStartShowsTheByteTypeWithOnlyTheIntegerField) {
  TfmFNTag page;
  page.UpdatePage();
  EXPECT_EQ(page.cbTagType->currentText(), "0. Тип Byte");
  EXPECT_EQ(page.edtTagValueStr->text(), " ");
  EXPECT_TRUE(page.edtTagValueInt->isEnabled());
  for (QWidget* w : std::initializer_list<QWidget*>{page.edtTagValueStr, page.edtTagVAlueFVLN, page.edtTagValueBin,
                                                    page.edtTagValueLength, page.dtPickerDate, page.dtPickerTime})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  // Enabled and disabled fields must also differ in background colour, not just in their state.
  EXPECT_NE(page.edtTagValueInt->palette().color(QPalette::Base), page.edtTagValueBin->palette().color(QPalette::Base));
}

TEST_F(FNTagPage, TheDescriptionSelectsTheReportedTypeOrEndsWithNoSelection) {
  TfmFNTag page;
  page.edtTagNumber->setText("1008");
  Ctl().SetInt("TagType", 7);
  Ctl().SetInt("TagValueLength", 64);
  Ctl().SetStr("TagDescription", u"телефон или электронный адрес покупателя");
  Click(&page, "btnFNGetTagDescription");
  EXPECT_EQ(errors, QStringList());
  EXPECT_EQ(page.cbTagType->currentText(), "7. Тип \"строка\"\"");
  EXPECT_TRUE(page.edtTagValueStr->isEnabled());
  EXPECT_EQ(page.edtTagValueLength->text(), "64");
  EXPECT_EQ(page.edtTagDescription->text(), "телефон или электронный адрес покупателя");

  // A failing request changes nothing.
  Ctl().SetInt("TagType", 0);
  // The scripted result serves one call; the next click below succeeds again. TagType is 0
  // meanwhile, so a page that ignored the failure would jump to another type.
  Ctl().ScriptResults("FNGetTagDescription", {1});
  Click(&page, "btnFNGetTagDescription");
  EXPECT_EQ(errors, QStringList());
  EXPECT_EQ(page.cbTagType->currentText(), "7. Тип \"строка\"\"");

  // A type the list does not hold: the defined error, no selection, the
  // fields as they were; sending then refuses with the same error.
  Ctl().SetInt("TagType", 4);
  // Length and description get new values as well, to show that the page stops at the unknown type
  // before copying them.
  Ctl().SetInt("TagValueLength", 8);
  Ctl().SetStr("TagDescription", u"другой");
  Click(&page, "btnFNGetTagDescription");
  ASSERT_EQ(errors.size(), 1);
  EXPECT_EQ(errors[0], "Тип тега не выбран");
  EXPECT_EQ(page.cbTagType->currentIndex(), -1);
  EXPECT_EQ(page.edtTagValueLength->text(), "64");
  EXPECT_EQ(page.edtTagDescription->text(), "телефон или электронный адрес покупателя");
  Ctl().ClearJournal();
  Click(&page, "btnFNSendTag");
  // The first error is still in the list, so 2 means exactly one more from the send click.
  EXPECT_EQ(errors.size(), 2);
  const auto lines = Steps();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "call FNSendTag -> 0"), 0);
}

TEST_F(FNTagPage, CurrentDateAndTimeFillBothPickers) {
  TfmFNTag page;
  // Starts from a date in the past, so the comparison fails if the button leaves the picker alone.
  page.dtPickerDate->setDate(QDate(2000, 1, 1));
  Click(&page, "btnSetCurrent");
  EXPECT_EQ(page.dtPickerDate->date(), QDate::currentDate());
  // The values come from the computer's clock; the driver is not asked.
  EXPECT_TRUE(Ctl().Calls().empty());
}

}  // namespace
}  // namespace velmor::test
