// The wizard's one rule for each kind of text: whole numbers typed, read
// from files or received, and the default suffix of a saved file.
#include <gtest/gtest.h>

#include <climits>

#include "QtPrint.h"
#include "tests/supportqt/FakeDialogs.h"
#include "wizard/NumberText.h"
#include "wizard/PageUtils.h"
#include "wizard/WizardUi.h"

namespace wizard::test {
namespace {

TEST(ParseInteger, TableOfTexts) {
  const struct {
    const char16_t* text;
    std::optional<int> value;
  } cases[] = {
      {u"0", 0},
      {u"7778", 7778},
      {u"007778", 7778},
      {u"+7778", 7778},
      {u"-15", -15},
      {u" \t42\r\n", 42},
      {u"2147483647", INT_MAX},
      {u"-2147483648", INT_MIN},
      {u"00000000000000000000012", 12},
      {u"2147483648", std::nullopt},
      {u"-2147483649", std::nullopt},
      {u"99999999999999999999999", std::nullopt},
      {u"", std::nullopt},
      {u"   ", std::nullopt},
      {u"+", std::nullopt},
      {u"-", std::nullopt},
      {u"+-1", std::nullopt},
      {u"1 2", std::nullopt},
      {u"12a", std::nullopt},
      {u"0x10", std::nullopt},
      {u"1e3", std::nullopt},
      {u"\u0661\u0662", std::nullopt},  // digits of another script
      {u"\uFF11\uFF12", std::nullopt},  // full-width digits
  };
  for (const auto& c : cases) {
    const QString text = QString::fromUtf16(c.text);
    SCOPED_TRACE(text.toStdString());
    EXPECT_EQ(ParseInteger(text), c.value);
  }
  // The bounds are part of the rule.
  EXPECT_EQ(ParseInteger(u"65535", 1, 65535), 65535);
  EXPECT_EQ(ParseInteger(u"65536", 1, 65535), std::nullopt);
  EXPECT_EQ(ParseInteger(u"0", 1, 65535), std::nullopt);
}

TEST(CheckedPort, OneMessageForEveryBadPort) {
  velmor::testing::TFakeDialogs dialogs;
  EXPECT_EQ(CheckedPort(QStringLiteral(" 07779 ")), 7779);
  for (const char* text : {"", "0", "65536", "-1", "77a", "port"}) {
    SCOPED_TRACE(text);
    try {
      CheckedPort(QString::fromLatin1(text));
      ADD_FAILURE() << "accepted";
    } catch (const std::exception& e) {
      EXPECT_EQ(ExceptionText(e), QStringLiteral("Введите номер порта от 1 до 65535"));
    }
  }
}

TEST(WithDefaultSuffix, OnlyANameWithoutADotGetsIt) {
  const struct {
    const char* name;
    const char* expected;
  } cases[] = {
      {"/tmp/report", "/tmp/report.txt"},
      {"/tmp/report.txt", "/tmp/report.txt"},
      {"/tmp/report.log", "/tmp/report.log"},
      {"/tmp/report.", "/tmp/report."},  // the user typed the dot: no suffix wanted
      {"/tmp/v1.2/report", "/tmp/v1.2/report.txt"},  // a dot in a folder is not the file's
      {"/tmp/.hidden", "/tmp/.hidden"},
      {"report", "report.txt"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WithDefaultSuffix(QString::fromUtf8(c.name), QStringLiteral("txt")), QString::fromUtf8(c.expected)) << c.name;
}

}  // namespace
}  // namespace wizard::test
