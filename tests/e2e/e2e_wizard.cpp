// The wizard's pages against the emulated register: the status check closing
// an open shift, the registration page running the registration sequence and
// the result page reading it back, the re-registration with the extended
// reason codes, and the archive closing that closes the fiscal mode once.
#include "E2EFixture.h"
#include "common/RegNumber.h"
#include "wizard/Controller.h"
#include "wizard/WizardDriver.h"
#include "wizard/WizardUi.h"
#include "wizard/fmuCheckStatus.h"
#include "wizard/fmuCloseFN.h"
#include "wizard/fmuFiscalization.h"

#include <QLabel>
#include <QPlainTextEdit>

namespace velmor::e2e {
namespace {

using wizard::Controller;
using wizard::Drv;

// What the pages ask of the main window.
class Frame : public wizard::IWizardFrame {
 public:
  void Next() override {}
  void Home() override {}
  void EnableNext(bool e) override { next = e; }
  void EnablePrev(bool) override {}
  void EnableHome(bool) override {}
  void EnableSettings(bool) override {}
  wizard::TParamPage* FindPageByClass(wizard::TParamPageClass) const override { return nullptr; }
  bool next = true;
};

class WizardPages : public EndToEnd {
 protected:
  void SetUp() override {
    EndToEnd::SetUp();
    if (IsSkipped()) return;
    wizard::FreeWizardDriver();
    Controller().Reset();
    Controller().SetFrame(&frame);
    previousPause = wizard::SetRepeatPause([](int) {});
    wizard::CreateWizardDriver();  // the real module, at COM1 115200 as the connection page leaves it
    Controller().ClearRegParams();
  }
  void TearDown() override {
    wizard::FreeWizardDriver();
    if (previousPause) wizard::SetRepeatPause(previousPause);
    Controller().SetFrame(nullptr);
    Controller().Reset();
    EndToEnd::TearDown();
  }
  // The data the earlier pages gather for a first registration.
  void FillRegistration() {
    wizard::TRegParams& p = Controller().RegParams;
    p.FirstTime = true;
    p.NewFN = false;
    p.INN = "7707083893";
    ASSERT_EQ(Drv().ReadSerialNumber(), 0);
    p.RNM = QString::fromStdU16String(
        GenerateRNM(u"0000000007", p.INN.toStdU16String(), Drv().SerialNumber(), RnmFill::KeepLonger));
    p.TaxSystem = 1;
    p.WorkMode = 0;
    p.WorkModeEx = 0;
    p.FFD = 4;
    p.User = "ООО Ромашка";
    p.Cashier = "Кассир Петрова";
    p.Address = "г. Тула, ул. Мира, 1";
    p.PayPlace = "Касса 1";
    p.OFDName = "ОФД Пример";
    p.OFDUrl = "ofd.example.org";
    p.OFDINN = "7704211201";
    p.TaxOfficeURL = "www.nalog.gov.ru";
    p.SenderEmail = "kassa@example.org";
    p.OFDEnabled = true;
    p.OFDServer = "ofd.example.org";
    p.OFDPort = 7777;
    p.CashierINN = "123456789047";
  }

  Frame frame;
  wizard::PauseFunction previousPause;
};

TEST_F(WizardPages, RegistrationPageRegistersAndTheResultPageReadsItBack) {
  FillRegistration();
  {
    wizard::TfmFiscalizationBefore before;
    before.FormShow();
    EXPECT_TRUE(before.Memo->toPlainText().contains("7707083893")) << before.Memo->toPlainText().toStdString();
    before.Next();
    EXPECT_TRUE(Controller().NextPageClass == wizard::pc::TfmFiscalizationInfo);
    // The same run does not register twice.
    EXPECT_ANY_THROW(before.Next());
  }
  wizard::TfmFiscalizationInfo info;
  info.FormShow();
  const wizard::TRegParams& p = Controller().RegParams;
  EXPECT_EQ(p.DocNumber, 1);
  EXPECT_FALSE(p.FiscalSign.isEmpty());
  EXPECT_EQ(p.INN, "7707083893");
  EXPECT_EQ(p.User, "ООО Ромашка");
  EXPECT_EQ(p.OFDINN, "7704211201");
  EXPECT_FALSE(p.FNSerial.isEmpty());
  const QString memo = info.Memo->toPlainText();
  EXPECT_TRUE(memo.contains(p.RNM)) << memo.toStdString();
  EXPECT_TRUE(memo.contains(p.FiscalSign)) << memo.toStdString();

  // The register holds what the sequence wrote, and the storage is fiscal.
  EXPECT_EQ(wizard::ReadTableStr(19, 1, 1), "ofd.example.org");
  EXPECT_EQ(wizard::ReadTableInt(19, 1, 2), 7777);
  EXPECT_EQ(wizard::ReadFFDVersion(), 4);
  ASSERT_EQ(Drv().FNGetStatus(), 0);
  EXPECT_EQ(Drv().FNLifeState(), 3);
  const std::string tape = Tape();
  EXPECT_NE(tape.find("ОТЧЕТ О РЕГИСТРАЦИИ"), std::string::npos);
  EXPECT_NE(tape.find("ИНН КАССИРА"), std::string::npos);
  EXPECT_NE(tape.find("ФП " + p.FiscalSign.toStdString()), std::string::npos);

  // Re-registration without a new storage, with the extended reason codes.
  wizard::TRegParams again = Controller().RegParams;
  again.FirstTime = false;
  again.NewFN = false;
  again.ReasonCode = 4;
  again.ReasonCodesEx = (1u << 2) | (1u << 31);
  again.TaxSystem = 2;
  wizard::RegisterKKT(again);
  ASSERT_EQ(Drv().FNGetFiscalizationResult(), 0);
  EXPECT_EQ(Drv().DocumentNumber(), 2);
  EXPECT_EQ(Drv().TaxType(), 2);
  EXPECT_EQ(Drv().RegistrationReasonCode(), 4);
  EXPECT_EQ(static_cast<uint32_t>(Drv().RegistrationReasonCodeEx()), (1u << 2) | (1u << 31));
}

TEST_F(WizardPages, StatusCheckClosesTheShiftAndCountsWhatWaitsForTheOFD) {
  FillRegistration();
  wizard::RegisterKKT(Controller().RegParams);
  ASSERT_EQ(Drv().OpenSession(), 0);

  wizard::TFmCheckStatusBeforeRegistration page;
  page.FormShow();
  EXPECT_TRUE(page.lblOFDStatus->text().contains("Смена не закрыта")) << page.lblOFDStatus->text().toStdString();
  EXPECT_FALSE(frame.next);
  EXPECT_TRUE(page.btnCloseSession->isEnabled());

  page.btnCloseSession->click();
  ASSERT_EQ(errors, QStringList());
  ASSERT_EQ(Drv().GetECRStatus(), 0);
  EXPECT_EQ(Drv().ECRMode(), 4);
  EXPECT_NE(Tape().find("ОТЧЕТ О ЗАКРЫТИИ СМЕНЫ"), std::string::npos);
  // What is left unsent decides whether the wizard may go on.
  ASSERT_EQ(Drv().FNGetInfoExchangeStatus(), 0);
  const int unsent = Drv().MessageCount();
  const QString status = page.lblOFDStatus->text();
  if (unsent > 0) {
    EXPECT_TRUE(status.contains(QString("(%1 шт.)").arg(unsent))) << status.toStdString();
    EXPECT_FALSE(frame.next);
  } else {
    EXPECT_TRUE(status.contains("Все сообщения отправлены")) << status.toStdString();
    EXPECT_TRUE(frame.next);
  }
}

TEST_F(WizardPages, ArchiveClosingClosesTheFiscalModeOncePerRun) {
  FillRegistration();
  wizard::RegisterKKT(Controller().RegParams);
  wizard::TfmCloseFN page;
  page.FormShow();
  EXPECT_EQ(page.lblStatus->text(), "Архив ФН успешно закрыт ");
  page.FormShow();  // back and forth: the earlier result, no second closing
  EXPECT_EQ(page.lblStatus->text(), "Архив ФН успешно закрыт ");
  ASSERT_EQ(Drv().FNGetStatus(), 0);
  EXPECT_EQ(Drv().FNLifeState() & 0x07, 0x07);
  EXPECT_EQ(Drv().DocumentNumber(), 2);

  // A new run asks the storage again, which refuses: the page says so in red.
  Controller().ClearRegParams();
  page.FormShow();
  EXPECT_TRUE(page.lblStatus->text().startsWith("Ошибка при закрытии архива ФН: 2, "))
      << page.lblStatus->text().toStdString();
  EXPECT_EQ(errors, QStringList());
}

}  // namespace
}  // namespace velmor::e2e
