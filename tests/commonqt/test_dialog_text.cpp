// What a real message box shows of its text: CR LF as one line break, a lone
// CR dropped; the fake dialogs keep the text as it was passed.
#include "common/qt/Dialogs.h"
#include "tests/supportqt/FakeDialogs.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

TEST(MessageBoxText, LineEndsAsTheBoxShowsThem) {
  struct Row {
    const char* passed;
    const char* shown;
  };
  const Row rows[] = {
      {"a\r\nb", "a\nb"}, {"a\nb", "a\nb"}, {"Ошибка 5: x\n\r", "Ошибка 5: x\n"}, {"a\rb", "ab"}, {"\r\n\r\n", "\n\n"}, {"", ""},
  };
  for (const Row& r : rows) EXPECT_EQ(qt::MessageBoxText(QString::fromUtf8(r.passed)), QString::fromUtf8(r.shown)) << r.passed;

  testing::TFakeDialogs fake(testing::TFakeDialogs::TUnanswered::TakeDefault);
  qt::MessageBox("a\r\nb", QMessageBox::Warning, QMessageBox::Ok);
  EXPECT_EQ(fake.Messages(), QStringList{"a\r\nb"});
}

}  // namespace
}  // namespace velmor
