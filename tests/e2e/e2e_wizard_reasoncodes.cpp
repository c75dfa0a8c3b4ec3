// The wizard's reason-code dialog and time zones as its start-up installs
// them: the work-mode page offers the shared zone texts, a re-registration
// picks the extended reason codes in the dialog and the emulated register
// records them; the dialog keeps its ticks within the run and nothing in the
// settings.
#include "e2e_wizard_fixture.h"

#include "common/RegNumber.h"
#include "common/qt/RegistrationTexts.h"
#include "common/qt/untUtilQt.h"
#include "wizard/ReasonCodesLink.h"

#include <QSettings>

namespace velmor::e2e {
namespace {

const QString kInn = QStringLiteral("7707083893");

class WizardReasonCodes : public WizardRun {};

TEST_F(WizardReasonCodes, StartUpLinkOffersTheSharedZonesAndAStatelessDialog) {
  // A tick stored under the test program's names must not reach the wizard.
  {
    auto reg = qt::OpenRegistryKey();
    reg->setValue("fmReasonCodes.scrlbx.chk1", 1);
    reg->sync();
  }
  const auto fresh = std::make_unique<TfmReasonCodes>(nullptr, TReasonCodesStore::None);
  EXPECT_EQ(fresh->GetCode(), 0u);
  EXPECT_EQ(fresh->findChild<QScrollArea*>("scrlbx"), fresh->scrlbx);

  const wizard::TReasonCodesLink& link = wizard::ReasonCodesLink();
  EXPECT_EQ(link.TimeZoneNames, TimeZoneNames());
  EXPECT_EQ(link.TimeZoneHints, TimeZoneHints());
  ASSERT_EQ(link.TimeZoneNames.size(), 11);
  EXPECT_EQ(link.TimeZoneNames.at(10), "11-я часовая зона (МСК+9, UTC+12)");
  ASSERT_TRUE(link.EditCodes);

  // OK gives the ticks; the next opening starts from the code passed in.
  uint32_t code = 0x00000004u;
  uint32_t shown = 0;
  dialogs.AnswerDialog([&](QDialog& d) {
    shown = static_cast<TfmReasonCodes&>(d).GetCode();
    d.findChild<QCheckBox*>("chk22")->setChecked(true);
    return int(QDialog::Accepted);
  });
  EXPECT_TRUE(link.EditCodes(nullptr, code));
  EXPECT_EQ(shown, 0x00000004u);
  EXPECT_EQ(code, 0x80000004u);
  // Cancel keeps the code, whatever was ticked.
  dialogs.AnswerDialog([&](QDialog& d) {
    d.findChild<QCheckBox*>("chk0")->setChecked(true);
    return int(QDialog::Rejected);
  });
  EXPECT_FALSE(link.EditCodes(nullptr, code));
  EXPECT_EQ(code, 0x80000004u);
  // The run's dialog kept its boxes between the openings.
  EXPECT_EQ(fmReasonCodes->GetCode(), 0x80000005u);

  // Going away stores nothing.
  reasonCodes.reset();
  auto reg = qt::OpenRegistryKey();
  EXPECT_FALSE(reg->contains("fmReasonCodes.scrlbx.chk0"));
  EXPECT_FALSE(reg->contains("fmReasonCodes.scrlbx.chk22"));
  // Without the run's dialog the page's button says so.
  EXPECT_ANY_THROW(link.EditCodes(nullptr, code));
}

TEST_F(WizardReasonCodes, ReRegistrationRecordsTheCodesPickedInTheDialog) {
  Start();
  auto* zones = main->findChild<QComboBox*>("cbTimeZone");
  ASSERT_NE(zones, nullptr);
  ASSERT_EQ(zones->count(), 12);  // the 11 zones and the empty item
  EXPECT_EQ(zones->itemText(0), "1-я часовая зона (МСК-1, UTC+2)");
  EXPECT_EQ(zones->itemText(11), "");

  const QString rnm = QString::fromStdU16String(
      GenerateRNM(u"0000000001", kInn.toStdU16String(), u"0467100000012345", RnmFill::KeepLonger));
  ConnectOverCom();
  ChooseWork(0, "Введите заводской номер");
  FillRegistrationPages(kInn, rnm);
  LeaveWorkMode();
  Next();
  ASSERT_EQ(Header(), "Печать чека о фискализации") << Messages();
  Next();
  Next();
  ASSERT_EQ(Header(), "Подключите устройство") << Messages();

  ConnectOverCom();
  ChooseWork(1, "Выберите тип работы", true);
  FillFromClientType(kInn, rnm);
  auto* codes = Find<QLineEdit>("edtReasonCodes");
  ASSERT_TRUE(codes->isEnabled());
  EXPECT_EQ(codes->text(), "0");
  // FFD 1.2 wants at least one extended code.
  Next();
  EXPECT_TRUE(TakeMessages().join("").contains("Не выбрана ни один из расширенных кодов"));
  ASSERT_EQ(Header(), "Тип налогообложения и режим работы ККТ");

  dialogs.AnswerDialog([](QDialog& d) {
    d.findChild<QCheckBox*>("chk3")->setChecked(true);   // bit 3
    d.findChild<QCheckBox*>("chk22")->setChecked(true);  // bit 31
    return int(QDialog::Accepted);
  });
  Press("btnSelectReasonCodes");
  EXPECT_EQ(codes->text(), "2147483656");
  Find<QComboBox>("cbReasonCode")->setCurrentIndex(1);  // "3. Изменение реквизитов"
  LeaveWorkMode();
  EXPECT_EQ(Find<QLabel>("lbl1")->text(), "Будет произведена перерегистрация ККТ со следующими параметрами:");
  Next();
  ASSERT_EQ(Header(), "Печать чека о фискализации") << Messages();

  const QJsonArray regs = Device("com1").value("fiscal").toObject().value("registrations").toArray();
  ASSERT_EQ(regs.size(), 2);
  const QJsonObject rereg = regs.at(1).toObject();
  EXPECT_EQ(rereg.value("reasonCodeEx").toDouble(), 2147483656.0);
  EXPECT_EQ(rereg.value("reasonCode").toInt(), 3);
  EXPECT_EQ(Device("com1").value("fnLifeState").toInt(), 3);
}

}  // namespace
}  // namespace velmor::e2e
