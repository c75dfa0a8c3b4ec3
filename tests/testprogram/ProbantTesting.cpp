/*
 * Sets up tests around a recording control and offers helpers to fill its state and press buttons.
 * SetUp sends settings, errors and dialogs to the fixture's own members; a test can then prepare
 * the control with the setters, act through Click and compare PutsAndCalls() and errors. The
 * setters all work on the same control, so their order counts where they share a property.
 */
#include "tests/testprogram/ProbantTesting.h"

#include "common/qt/HandlerGuard.h"
#include "common/qt/untUtilQt.h"
#include "driver/untDriver.h"

#include <QDateTime>
#include <QSettings>

namespace velmor::test {

void ProbantTest::SetUp() {
  ASSERT_TRUE(settingsDir.isValid());
  // Both formats are redirected, so user settings land in the temporary folder whichever of the
  // two a QSettings object uses.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
  qt::SetErrorHandler([this](const QString& message) { errors << message; });
  previousDialogs = qt::SetDialogs(&dialogs);
}

void ProbantTest::TearDown() {
  // The driver is released while the fixture's error handler and dialogs are still installed. The
  // handler captures this, so it must be removed before the fixture is destroyed.
  FreeDriver();
  qt::SetErrorHandler(nullptr);
  qt::SetDialogs(previousDialogs);
}

std::vector<std::string> ProbantTest::PutsAndCalls() {
  std::vector<std::string> out;
  for (const Entry& e : Ctl().Journal())
    if (e.kind != Entry::Kind::Get) out.push_back(EntryText(e));
  return out;
}

void ProbantTest::SetModelParams(std::map<int, OleVariant> params) {
  // The map is copied into the handler, which outlives this call. After SetFNModel, number 32
  // yields 152, while 33 sets ResultCode to 1 and leaves ModelParamValue untouched.
  Ctl().OnCall("ReadModelParamValue", [params](RecordingControl& c, int) {
    const int number = c.Value("ModelParamNumber").ToInteger();
    auto it = params.find(number);
    if (it == params.end()) {
      c.SetInt("ResultCode", 1);
      return;
    }
    c.SetValue("ModelParamValue", it->second);
  });
}

void ProbantTest::SetStatusState() {
  auto& c = Ctl();
  c.SetInt("ECRMode", 4);
  c.SetStr("ECRModeDescription", u"Открытая смена, 24 часа не кончились");
  c.SetStr("ECRSoftVersion", u"C.1");
  c.SetInt("ECRBuild", 12345);
  c.SetValue("ECRSoftDate", OleVariant::FromDateTime(Day(2023, 5, 10)));
  c.SetInt("ECRAdvancedMode", 0);
  c.SetStr("ECRAdvancedModeDescription", u"Бумага есть");
  c.SetInt("ECRModeStatus", 0);
  c.SetInt("LogicalNumber", 1);
  c.SetInt("OpenDocumentNumber", 17);
  c.SetInt("PortNumber", 2);
  c.SetInt("SessionNumber", 5);
  c.SetValue("Date", OleVariant::FromDateTime(Day(2026, 12, 21)));
  c.SetValue("Time", OleVariant::FromDateTime(TimeOfDay(13, 45, 7)));
  c.SetStr("SerialNumber", u"");
  c.SetStr("INN", u"7701234567");
  c.SetInt("ECRFlags", 0x02C8);
  c.SetBool("PointPosition", true);
  c.SetBool("ReceiptRibbonIsPresent", true);
  c.SetBool("LidPositionSensor", true);
}

// Also writes ECRMode and its description, PortNumber, SerialNumber and INN, which SetStatusState
// sets to other values, so the order matters when a test calls both.
void ProbantTest::SetCashCoreModel() {
  auto& c = Ctl();
  c.SetInt("ECRMode", 2);
  c.SetStr("ECRModeDescription", u"Открытая смена");
  c.SetStr("FMSoftVersion", u"1.2");
  c.SetInt("FMBuild", 77);
  c.SetValue("FMSoftDate", OleVariant::FromDateTime(Day(2020, 2, 1)));
  c.SetInt("PortNumber", 7);
  c.SetInt("RegistrationNumber", 1);
  c.SetInt("FreeRegistration", 15);
  c.SetInt("FreeRecordInFM", 2100);
  c.SetStr("SerialNumber", u"00000012345678");
  c.SetStr("INN", u"");
  c.SetInt("FMFlags", 0x0B);
  c.SetBool("IsFMSessionOpen", true);
  c.SetBool("IsBatteryLow", true);
  c.SetBool("IsEKLZOverflow", true);
  c.SetBool("FM1IsPresent", true);
  c.SetBool("IsASPDMode", true);
  c.SetBool("IsCorruptedFiscalizationInfo", true);
  SetModelParams({{28, OleVariant::FromBool(true)}, {57, OleVariant::FromBool(true)}, {71, OleVariant::FromBool(false)}});
}

void ProbantTest::SetFNModel() {
  // Numbers 32 and 50 are answered here but not after SetCashCoreModel, where reading them sets
  // ResultCode to 1.
  SetModelParams({{28, OleVariant::FromBool(false)},
                  {32, OleVariant::FromInteger(152)},
                  {50, OleVariant::FromBool(false)},
                  {57, OleVariant::FromBool(false)},
                  {71, OleVariant::FromBool(true)}});
}

// Searches below root at any depth. A missing button records a failure without ending the test, so
// the result can be null and needs a check, as in Click.
QPushButton* Button(QWidget* root, const char* name) {
  auto* b = root->findChild<QPushButton*>(name);
  EXPECT_NE(b, nullptr) << name;
  return b;
}

void Click(QWidget* root, const char* name) {
  if (QPushButton* b = Button(root, name)) b->click();
}

TDateTime Day(int y, int m, int d) { return qt::ToTDateTime(QDateTime(QDate(y, m, d), QTime(0, 0))); }

// 1899-12-30 is day zero of TDateTime, so only the fraction of a day remains: 13:45:07 is 49507 of
// 86400 seconds, about 0.573.
TDateTime TimeOfDay(int h, int m, int s) {
  return qt::ToTDateTime(QDateTime(QDate(1899, 12, 30), QTime(h, m, s)));
}

}  // namespace velmor::test
