// What the end-to-end runs share: a world and settings of their own, the
// error handler and the dialogs answered in advance, and helpers to reach
// widgets by name and to read the emulated register's tape.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPushButton>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <string>

#include "common/Cp1251.h"
#include "common/RegNumber.h"
#include "common/Utf.h"
#include "common/qt/HandlerGuard.h"
#include "driver/ComObj.h"
#include "driver/untDriver.h"
#include "testprogram/fiscalstorage/fmuFNFiscalization.h"
#include "testprogram/fmuMain.h"
#include "tests/supportqt/FakeDialogs.h"

namespace velmor::e2e {

class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(settingsDir.isValid());
    ASSERT_TRUE(stateDir.isValid());
    if (!QFile::exists(QString::fromStdString(DriverModulePath())))
      GTEST_SKIP() << "the driver module is not built: " << DriverModulePath();
    // A world of the test's own: the module reads this folder when its first
    // control is created.
    setenv("VELMOR_STATE_DIR", QFile::encodeName(stateDir.path()).constData(), 1);
    for (const char* v : {"VELMOR_EMU_FAIL_CREATE", "VELMOR_EMU_SCRIPT", "VELMOR_EMU_FRESH_FN", "VELMOR_EMU_REGISTERED_FN",
                          "VELMOR_EMU_MODEL_PARAMS", "VELMOR_EMU_FONTS"})
      unsetenv(v);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    qt::SetErrorHandler([this](const QString& m) { errors << m; });
  }
  void TearDown() override { qt::SetErrorHandler(nullptr); }

  static void Click(QWidget* root, const char* name) {
    auto* b = root->findChild<QPushButton*>(QString::fromLatin1(name));
    ASSERT_NE(b, nullptr) << name;
    ASSERT_TRUE(b->isEnabled()) << name;
    b->click();
  }
  // Registers the fiscal storage of the driver's register straight through
  // the driver, so that shifts and receipts can run.
  static void Register() {
    const auto d = Driver();
    ASSERT_EQ(d->ReadSerialNumber(), 0);
    d->set_INN(u"500100732259");
    d->set_KKTRegistrationNumber(GenerateRNM(u"0000000001", u"500100732259", d->SerialNumber(), RnmFill::KeepLonger));
    d->set_TaxType(1 | 2 | 4 | 8 | 16 | 32);
    d->set_WorkMode(0);
    ASSERT_EQ(d->FNBuildRegistrationReport(), 0) << ToUtf8(d->ResultCodeDescription());
  }
  // The printed tape of a register of the default world ("com1", "net1"...).
  std::string Tape(const char* device = "com1") const {
    QFile f(stateDir.path() + "/tape-" + device + ".txt");
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = f.readAll();
    return ToUtf8(Cp1251::ToUnicode(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))));
  }

  QTemporaryDir settingsDir, stateDir;
  testing::TFakeDialogs dialogs;
  QStringList errors;  // messages that reached the error handler
};

// Runs of the test program's fiscal pages: the storage registered through
// "Фискализация ФН", the program's driver freed after each test.
class FiscalEndToEnd : public EndToEnd {
 protected:
  void TearDown() override {
    FreeDriver();
    EndToEnd::TearDown();
  }
  // The registration number the emulated register accepts for the INN.
  static QString RnmFor(const std::u16string& inn) {
    const auto d = Driver();
    EXPECT_EQ(d->ReadSerialNumber(), 0);
    return QString::fromStdU16String(GenerateRNM(u"0000000001", inn, d->SerialNumber(), RnmFill::KeepLonger));
  }
  // Registers the storage through the registration page.
  void RegisterFromPage(TfmMain& w) {
    auto* page = w.findChild<TfmFNFiscalization*>();
    ASSERT_NE(page, nullptr);
    page->cbINNType->setCurrentIndex(0);
    page->edtINN->setText("500100732259");
    page->edtKKTRegistrationNumber->setText(RnmFor(u"500100732259"));
    page->chbTax0->setChecked(true);
    Click(page, "btnFNFiscalization");
    ASSERT_TRUE(w.edtResult->text().startsWith("(0) ")) << w.edtResult->text().toStdString();
    ASSERT_TRUE(page->Memo->toPlainText().contains("Номер ФД")) << page->Memo->toPlainText().toStdString();
  }
};

// The fiscal runs with the Russian locale and the decimal comma, as a user
// of the register sees the amounts.
class RussianFiscalEndToEnd : public FiscalEndToEnd {
 protected:
  void SetUp() override {
    FiscalEndToEnd::SetUp();
    previousLocale = QLocale();
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    previousSeparator = DecimalSeparator();
    SetDecimalSeparator(u',');
  }
  void TearDown() override {
    SetDecimalSeparator(previousSeparator);
    QLocale::setDefault(previousLocale);
    FiscalEndToEnd::TearDown();
  }

  QLocale previousLocale;
  char16_t previousSeparator = u'.';
};

}  // namespace velmor::e2e
