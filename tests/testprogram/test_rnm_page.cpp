// The page "РНМ": the generated number and the serial number query.
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include "testprogram/fiscalstorage/fmuRNM.h"
#include "tests/testprogram/ProbantTesting.h"

namespace velmor::test {
namespace {

class RNMPage : public ProbantTest {
 protected:
  TfmRNM page;
};

TEST_F(RNMPage, GeneratesTheNumberWithoutADriverCall) {
  const struct {
    const char *number, *inn, *serial, *rnm;
  } cases[] = {
      {"1", "1", "1", "0000000001008723"},
      {"1", "123456789012", "1", "0000000001045587"},
      {"12345", "1234567890", "42", "0000012345040337"},
      {"", "", "", "0000000000027160"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rnm);
    page.edtNumber->setText(c.number);
    page.edtINN->setText(c.inn);
    page.edtSerial->setText(c.serial);
    Click(&page, "btnOpenDrawer");
    EXPECT_EQ(page.edtRNM->text(), QString(c.rnm));
  }
  EXPECT_TRUE(Ctl().Calls().empty());
  EXPECT_TRUE(page.edtRNM->isReadOnly());
}

TEST_F(RNMPage, EditsTakeDigitsAndPointsWithinTheirLimits) {
  page.show();
  page.edtNumber->setFocus();
  QTest::keyClicks(page.edtNumber, "12a.3-45678901");
  EXPECT_EQ(page.edtNumber->text(), "12.3456789");  // ten characters, letters and '-' swallowed
  EXPECT_EQ(page.edtINN->maxLength(), 12);
  EXPECT_EQ(page.edtSerial->maxLength(), 20);
}

TEST_F(RNMPage, PastedTextMeetsTheDigitRule) {
  const struct {
    QString clip, text;
  } cases[] = {{"12", "12"}, {QString::fromUtf16(u"абв"), ""}, {"1a2", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clip.toStdString());
    page.edtNumber->clear();
    QGuiApplication::clipboard()->setText(c.clip);
    QTest::keySequence(page.edtNumber, QKeySequence::Paste);
    EXPECT_EQ(page.edtNumber->text(), c.text);
  }
  // A stored text that is no digits is read in the system's code page, not
  // by the low byte of each character.
  page.edtNumber->setText(QString::fromUtf16(u"б"));
  page.edtINN->setText("1");
  page.edtSerial->setText("1");
  Click(&page, "btnOpenDrawer");
  EXPECT_TRUE(page.edtRNM->text().startsWith(QString::fromUtf16(u"000000000б"))) << page.edtRNM->text().toStdString();
}

TEST_F(RNMPage, SerialNumberFromTheDevice) {
  page.edtSerial->setText("old");
  Ctl().SetStr("SerialNumber", u"0012345678");
  Click(&page, "btnGetSerial");
  EXPECT_EQ(page.edtSerial->text(), "0012345678");
  Ctl().SetStr("SerialNumber", u"999");
  Ctl().ScriptResults("ReadSerialNumber", {1});
  Click(&page, "btnGetSerial");
  EXPECT_EQ(page.edtSerial->text(), "0012345678");  // a failed query leaves the field
  EXPECT_TRUE(errors.isEmpty());
}

}  // namespace
}  // namespace velmor::test
