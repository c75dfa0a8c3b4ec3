// The test program's connection, device search and full status pages against
// the emulated register: connecting to the default serial register and to a
// port without one, finding the register, a full status run saved to a file,
// a run stopped at once, and another page refused while a run holds the
// driver.
#include "E2EFixture.h"
#include "common/TextFile.h"
#include "driver/untDriver.h"
#include "testprogram/fmuConnection.h"
#include "testprogram/fmuDeviceStatus.h"
#include "testprogram/fmuFindDevice.h"
#include "testprogram/fmuFullStatus.h"
#include "testprogram/fmuMain.h"

#include <QLineEdit>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QRegularExpression>

namespace velmor::e2e {
namespace {

class DevicePages : public EndToEnd {
 protected:
  void TearDown() override {
    FreeDriver();
    EndToEnd::TearDown();
  }
  static QStringList Lines(const QPlainTextEdit* memo) { return memo->toPlainText().split(u'\n'); }
};

TEST_F(DevicePages, ConnectingFollowsTheDriversRealState) {
  TfmMain w;
  auto* page = w.findChild<TfmConnection*>();
  ASSERT_NE(page, nullptr);
  page->cbCOMNumber->setCurrentIndex(0);
  page->cbBaudRate->setCurrentIndex(6);
  Click(page, "btnConnect");
  EXPECT_TRUE(w.edtResult->text().startsWith("(0) ")) << w.edtResult->text().toStdString();
  EXPECT_TRUE(w.windowTitle().endsWith(" [Serial: COM1 Baudrate 115200]")) << w.windowTitle().toStdString();
  EXPECT_TRUE(page->chkConnected->isChecked());

  page->cbCOMNumber->setCurrentIndex(1);  // COM2 has no register
  Click(page, "btnConnect");
  EXPECT_TRUE(w.edtResult->text().startsWith("(-1) ")) << w.edtResult->text().toStdString();
  EXPECT_FALSE(page->chkConnected->isChecked());
  page->chkConnected->click();  // the switch fails: the box shows the driver's state again
  EXPECT_FALSE(page->chkConnected->isChecked());
  EXPECT_TRUE(w.edtResult->text().startsWith("(-1) ")) << w.edtResult->text().toStdString();

  auto* find = w.findChild<TfmFindDevice*>();
  ASSERT_NE(find, nullptr);
  Click(find, "btnRead");
  EXPECT_EQ(find->Memo->toPlainText(), "Устройство найдено.\nПорт: COM1, Скорость: 115200");
  page->UpdatePage();
  EXPECT_TRUE(page->chkConnected->isChecked());
  EXPECT_EQ(errors, QStringList());
}

TEST_F(DevicePages, AFullStatusRunIsSavedAsAWindows1251File) {
  TfmMain w;
  auto* page = w.findChild<TfmFullStatus*>();
  ASSERT_NE(page, nullptr);
  Click(page, "btnFullEcrStatus");
  EXPECT_EQ(errors, QStringList());
  const QStringList lines = Lines(page->Memo);
  ASSERT_GT(lines.size(), 600);
  EXPECT_EQ(lines.last(), " " + QString(52, u'-'));
  EXPECT_TRUE(lines[lines.size() - 2].startsWith(" 255.")) << lines[lines.size() - 2].toStdString();
  EXPECT_TRUE(lines.contains(" ТАБЛИЦА 1. Тип и режим кассы. Рядов:1 Полей:29"));
  EXPECT_EQ(lines.filter(QRegularExpression("^ ТАБЛИЦА \\d+\\. ")).size(), 24) << "every table of the model";
  EXPECT_TRUE(w.edtResult->text().startsWith("(0) ")) << w.edtResult->text().toStdString();

  const QString file = stateDir.filePath("full.txt");
  dialogs.AnswerFileName(file);
  Click(page, "btnSaveToFile");
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QList<QByteArray> saved = f.readAll().split('\n');
  ASSERT_GT(saved.size(), 3);
  EXPECT_EQ(saved[1], QByteArray(" ") + QByteArray(52, '-') + "\r");
  EXPECT_EQ(saved[2], QByteArray(" \xCF\xEE\xEB\xED\xEE\xE5 \xF1\xEE\xF1\xF2\xEE\xFF\xED\xE8\xE5\r"));
}

TEST_F(DevicePages, AStopAskedAtOnceEndsTheRunAndAnotherPageIsRefusedMeanwhile) {
  TfmMain w;
  auto* page = w.findChild<TfmFullStatus*>();
  auto* status = w.findChild<TfmDeviceStatus*>();
  ASSERT_TRUE(page && status);
  // Both clicks wait in the queue; the run's first step lets them through.
  QMetaObject::invokeMethod(status->btnEcrStatus, "click", Qt::QueuedConnection);
  QMetaObject::invokeMethod(page->btnInterrupt, "click", Qt::QueuedConnection);
  Click(page, "btnFullEcrStatus");
  EXPECT_EQ(Lines(page->Memo).last(), "<Прервано пользователем>");
  EXPECT_EQ(dialogs.Messages(),
            QStringList{"Драйвер занят: дождитесь окончания операции на странице \"Полное состояние\"."});
  EXPECT_TRUE(status->Memo->toPlainText().isEmpty()) << "the refused request sent nothing";
  for (QPushButton* b : {page->btnFullEcrStatus, page->btnSaveToFile, page->btnInterrupt})
    EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
  EXPECT_EQ(errors, QStringList());
}

}  // namespace
}  // namespace velmor::e2e
