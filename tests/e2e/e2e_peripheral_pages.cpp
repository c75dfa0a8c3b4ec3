// The drawer, error text and font pages against the emulated register: the
// drawer shows open in the status, an error code's text comes from the
// register's table, and a font file goes in, gives its CRC-32 and is reset.
#include "E2EFixture.h"
#include "driver/untDriver.h"
#include "testprogram/fmuMain.h"
#include "testprogram/receipts/fmuCashCore.h"
#include "testprogram/receipts/fmuCashDrawer.h"
#include "testprogram/receipts/fmuFont.h"

#include <QPlainTextEdit>

namespace velmor::e2e {
namespace {

class PeripheralPages : public EndToEnd {
 protected:
  void TearDown() override {
    FreeDriver();
    EndToEnd::TearDown();
  }
};

TEST_F(PeripheralPages, DrawerErrorTextAndAFontLoadedHashedAndReset) {
  TfmMain w;
  auto* drawer = w.findChild<TfmCashDrawer*>();
  ASSERT_NE(drawer, nullptr);
  drawer->seDrawer->setValue(1);
  Click(drawer, "btnOpenDrawer");
  ASSERT_EQ(Driver()->GetECRStatus(), 0);
  EXPECT_TRUE(Driver()->IsDrawerOpen());

  auto* core = w.findChild<TfmCashCore*>();
  ASSERT_NE(core, nullptr);
  core->edtErrorCode->setValue(0x73);
  Click(core, "btnOpenDrawer");
  Driver()->set_ErrorCode(0x73);
  ASSERT_EQ(Driver()->ReadErrorDescription(), 0);
  EXPECT_EQ(core->edtErrorDescription->text(), QString::fromStdU16String(Driver()->ErrorDescription()));
  EXPECT_FALSE(core->edtErrorDescription->text().isEmpty());

  auto* font = w.findChild<TfmFont*>();
  ASSERT_NE(font, nullptr);
  const QString file = stateDir.filePath("user.spf");
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("123456789");
  }
  dialogs.AnswerFileName(file);
  Click(font, "btnLoadFont");
  EXPECT_EQ(font->Memo->toPlainText(), "Шрифт загружен");
  Click(font, "btnReadFontHash");
  EXPECT_EQ(font->Memo->toPlainText(), "CBF43926");
  Click(font, "btnResetFont");
  EXPECT_EQ(Driver()->ResultCode(), 0);
  EXPECT_NE(Driver()->ReadFontHash(), 0);
  EXPECT_EQ(errors, QStringList());
}

}  // namespace
}  // namespace velmor::e2e
