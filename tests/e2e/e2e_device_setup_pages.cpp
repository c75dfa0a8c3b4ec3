// The service and table pages against the emulated register, driven through
// the main window: the clock, the tables and their file, the flag pages, the
// logical devices, the attributes, the decimal point and the key.
#include "E2EFixture.h"
#include "driver/untDriver.h"
#include "testprogram/ReportLines.h"
#include "testprogram/fmuAuthKey.h"
#include "testprogram/fmuDateTime.h"
#include "testprogram/fmuDeviceStatus.h"
#include "testprogram/fmuLogicDevice.h"
#include "testprogram/fmuMain.h"
#include "testprogram/fmuMinimizeEF.h"
#include "testprogram/fmuPrintAttribute.h"
#include "testprogram/fmuTable.h"
#include "testprogram/fmuWriteSerial.h"

#include <QCheckBox>
#include <QDate>
#include <QLocale>
#include <QPlainTextEdit>

#include <memory>

namespace velmor::e2e {
namespace {

// Drives the main window's pages as a user would: a test fills fields, clicks a button and then
// checks the window's result line and what a page or the tape shows. The window is built after the
// fixture is ready and destroyed before the driver and the fixture go. Several writes are
// confirmed by a second read, through the status report or the tables page. The tables page keeps
// its position between clicks, and later steps rely on that.
class DeviceSetupPages : public EndToEnd {
 protected:
  // The window after the fixture has pointed the module at its own world.
  void SetUp() override {
    EndToEnd::SetUp();
    // A skip in the fixture's SetUp only returns from that function, so it is tested here before a
    // window is built. TearDown still runs then and resets an empty pointer.
    if (IsSkipped()) return;
    window = std::make_unique<TfmMain>();
  }
  void TearDown() override {
    window.reset();
    FreeDriver();
    EndToEnd::TearDown();
  }
  template <class T>
  T* Page() {
    auto* p = window->findChild<T*>();
    // A failed ASSERT cannot return a value, so a missing page is only recorded here and the
    // caller gets null.
    EXPECT_NE(p, nullptr);
    return p;
  }
  bool ResultOk() const { return window->edtResult->text().startsWith("(0) "); }
  QString StatusReport() {
    auto* status = Page<TfmDeviceStatus>();
    Click(status, "btnEcrStatus");
    return status->Memo->toPlainText();
  }
  // Reads 17/1/field on the tables page; the value shown.
  QString ReadOnTables(int field) {
    auto* t = Page<TfmTable>();
    // The position stays at 17/1/field after the call, so a later write from this page goes to the
    // same field.
    t->seTableNumber->setValue(17);
    t->seRowNumber->setValue(1);
    t->seFieldNumber->setValue(field);
    Click(t, "btnReadTable");
    return t->edtValue->text();
  }
  std::unique_ptr<TfmMain> window;
};

TEST_F(DeviceSetupPages, TheCurrentDateAndTimeReachTheRegister) {
  auto* page = Page<TfmDateTime>();
  Click(page, "btnSetCurrentDateTime");
  EXPECT_TRUE(ResultOk()) << window->edtResult->text().toStdString();
  const QString today = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
  EXPECT_TRUE(StatusReport().contains(today)) << today.toStdString();
  EXPECT_EQ(errors, QStringList());
}

TEST_F(DeviceSetupPages, TheTablesPageWritesReadsInitialisesAndRoundTripsAFile) {
  auto* t = Page<TfmTable>();
  t->seTableNumber->setValue(17);
  t->seRowNumber->setValue(1);
  t->seFieldNumber->setValue(28);
  t->edtValue->setText("5");
  Click(t, "btnWriteTable");
  EXPECT_TRUE(ResultOk()) << window->edtResult->text().toStdString();
  t->edtValue->setText("");
  Click(t, "btnReadTable");
  EXPECT_TRUE(t->Memo->toPlainText().contains("Тип поля: число"));
  EXPECT_EQ(t->edtValue->text(), "5");

  // 4294967296 is 2^32, one above the largest unsigned 32-bit value. The write must fail, and the
  // memo filled by the read above must be emptied.
  t->edtValue->setText("4294967296");
  Click(t, "btnWriteTable");
  EXPECT_FALSE(ResultOk());
  EXPECT_EQ(t->Memo->toPlainText(), "");

  // The refused write left 5 in the field, so that is the value the file carries; the import at
  // the end brings it back.
  const QString file = stateDir.filePath("tables.csv");
  t->edtFileName->setText(file);
  Click(t, "btnExportTables");
  EXPECT_TRUE(ResultOk()) << window->edtResult->text().toStdString();
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromStdU16String(Cp1251::ToUnicode(f.readLine().trimmed().toStdString())),
            "Таблица;Ряд;Поле;Название;Значение");

  // The answer is queued before the click because the confirmation is asked while the click is
  // being handled.
  dialogs.AnswerMessage(QMessageBox::Yes);
  Click(t, "btnInitTable");
  EXPECT_TRUE(ResultOk()) << window->edtResult->text().toStdString();
  EXPECT_EQ(ReadOnTables(28), "0");

  Click(t, "btnImportTables");
  EXPECT_TRUE(ResultOk()) << window->edtResult->text().toStdString();
  EXPECT_EQ(ReadOnTables(28), "5");
  EXPECT_EQ(errors, QStringList());
}

TEST_F(DeviceSetupPages, TheFlagPageKeepsTheBitsItDoesNotShow) {
  auto* ef = Page<TfmMinimizeEF>();
  Click(ef, "btnReadValue");
  const quint32 before = ef->edtValue->text().toUInt();
  ef->findChild<QCheckBox*>("chkBit11")->click();
  // Bit 11 is worth 2048, and one click adds it only when the bit was clear at the first read.
  EXPECT_EQ(ef->edtValue->text().toUInt(), before + 2048);
  Click(ef, "btnWriteValue");
  Click(ef, "btnReadValue");
  EXPECT_EQ(ef->edtValue->text().toUInt(), before + 2048);
  EXPECT_EQ(ReadOnTables(28), QString::number(before + 2048));

  auto* t = Page<TfmTable>();
  // The tables page still stands at 17/1/28 after ReadOnTables. Storing 64 sets bit 6 alone; the
  // flag page must read it again before its own write, which adds bit 0: 64 + 1 = 65.
  t->edtValue->setText("64");
  Click(t, "btnWriteTable");
  Click(ef, "btnReadValue");
  ef->findChild<QCheckBox*>("chkBit0")->click();
  Click(ef, "btnWriteValue");
  EXPECT_EQ(ReadOnTables(28), "65") << "bit 6 has no box and stays";
  EXPECT_EQ(errors, QStringList());
}

TEST_F(DeviceSetupPages, ALogicalDeviceIsAddedListedAndDeleted) {
  auto* ld = Page<TfmLogicDevice>();
  ld->edtLDName->setText("Касса 1");
  ld->cbComNumber->setCurrentIndex(1);
  ld->cbBaudRate->setCurrentIndex(2);
  Click(ld, "btnAddLD");
  EXPECT_EQ(ld->edtLDCount->text(), "1");
  EXPECT_EQ(ld->seLDNumber->value(), 1);
  ld->edtLDName->clear();
  // Listing goes by an index from 0, while deleting uses the device number, which is 1 here.
  ld->seLDIndex->setValue(0);
  Click(ld, "btnEnumLD");
  EXPECT_EQ(ld->edtLDName->text(), "Касса 1");
  EXPECT_EQ(ld->cbComNumber->currentText(), "COM2");
  EXPECT_EQ(ld->cbBaudRate->currentText(), "9600");
  ld->seLDNumber->setValue(1);
  Click(ld, "btnDeleteLD");
  EXPECT_EQ(ld->edtLDCount->text(), "0");
  EXPECT_EQ(errors, QStringList());
}

TEST_F(DeviceSetupPages, AllAttributesReachTheTape) {
  auto* page = Page<TfmPrintAttribute>();
  Click(page, "btnPrintAttributes");
  EXPECT_TRUE(ResultOk()) << window->edtResult->text().toStdString();
  const std::string tape = Tape();
  EXPECT_EQ(tape.rfind("0:  \r\n", 0), 0u) << "[" << tape.substr(0, 40) << "]";
  int lines = 0;
  // Each match starts at a colon and ++i steps past it, so the next search finds a following line;
  // numbers 0 to 255 give 256 matches.
  for (size_t i = 0; (i = tape.find(":  \r\n", i)) != std::string::npos; ++i) ++lines;
  EXPECT_EQ(lines, 256);
  EXPECT_NE(tape.find("255:  \r\n"), std::string::npos);
}

TEST_F(DeviceSetupPages, TheDecimalPointAndTheKeyFromTheProgrammingPages) {
  auto* serial = Page<TfmWriteSerial>();
  serial->cbPointPosition->setCurrentIndex(0);
  Click(serial, "btnSetPointPosition");
  EXPECT_TRUE(ResultOk()) << window->edtResult->text().toStdString();
  const QStringList report = StatusReport().split('\n');
  const QStringList point = report.filter("2 знака после запятой в цене");
  ASSERT_EQ(point.size(), 1);
  EXPECT_TRUE(point.front().endsWith("[нет]")) << point.front().toStdString();

  auto* key = Page<TfmAuthKey>();
  key->edtAuthKey->setText("00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF");
  Click(key, "btnWriteAuthKey");
  EXPECT_TRUE(ResultOk()) << window->edtResult->text().toStdString();
  // A successful write empties the key box, and the command shown has its key bytes masked; the
  // refused one-byte key below stays in the box.
  EXPECT_EQ(key->edtAuthKey->text(), "");
  EXPECT_TRUE(window->edtInput->text().contains("** ** ** **")) << window->edtInput->text().toStdString();
  EXPECT_FALSE(window->edtInput->text().contains("CC DD")) << window->edtInput->text().toStdString();
  key->edtAuthKey->setText("12");
  Click(key, "btnRewriteAuthKey");
  EXPECT_FALSE(ResultOk());
  EXPECT_EQ(key->edtAuthKey->text(), "12");
  EXPECT_EQ(errors, QStringList());
}

}  // namespace
}  // namespace velmor::e2e
