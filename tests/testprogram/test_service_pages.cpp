// The service pages against the recording control: the date and time, the
// resets and the reboot, the loader, the attributes, the programming page and
// the authorisation key. Each button writes its properties in its order and
// makes its call; outputs change only where the code allows.
#include "common/qt/untUtilQt.h"
#include "driver/untDriver.h"
#include "testprogram/LongRun.h"
#include "testprogram/MemoSupport.h"
#include "testprogram/fmuAuthKey.h"
#include "testprogram/fmuDateTime.h"
#include "testprogram/fmuLoader.h"
#include "testprogram/fmuMain.h"
#include "testprogram/fmuPrintAttribute.h"
#include "testprogram/fmuReboot.h"
#include "testprogram/fmuResetSettings.h"
#include "testprogram/fmuTable.h"
#include "testprogram/fmuWriteSerial.h"
#include "tests/testprogram/ProbantTesting.h"

#include <QApplication>
#include <QSettings>
#include <QTabWidget>
#include <QTest>

namespace velmor::test {
namespace {

using ServicePages = ProbantTest;

// Drives three pages through one table: each row is a button with the exact puts and calls it may
// make. An additional put, a second call or another order fails the row.
TEST_F(ServicePages, EachButtonOfTheSmallPagesSendsItsPropertiesAndOneCall) {
  TfmDateTime dateTime;
  TfmResetSettings resets;
  TfmReboot reboot;
  // The date travels as a count of days from 30 December 1899, the usual automation date, which
  // makes 5 March 2024 day 45356.
  dateTime.dtpDate->setDate(QDate(2024, 3, 5));
  dateTime.dtpTime->setTime(QTime(13, 45, 7));
  const struct {
    QWidget* page;
    const char* button;
    std::vector<std::string> sent;
  } cases[] = {
      {&dateTime, "btnSetDate", {"put Date = 45356 (date)", "call SetDate -> 0"}},
      {&dateTime, "btnConfirmDate", {"put Date = 45356 (date)", "call ConfirmDate -> 0"}},
      {&resets, "btnResetSummary", {"call ResetSummary -> 0"}},
      {&resets, "btnResetSettings", {"call ResetSettings -> 0"}},
      {&resets, "btnInitEEPROM", {"call InitEEPROM -> 0"}},
      {&reboot, "btnReboot", {"call RebootKKT -> 0"}},
  };
  (void)Driver();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    // Emptied for each row, so the list compared below belongs to this button alone.
    Ctl().ClearJournal();
    Click(c.page, c.button);
    EXPECT_EQ(PutsAndCalls(), c.sent);
  }
  EXPECT_EQ(Ctl().Value("Date").ToDouble(), 45356);

  Ctl().ClearJournal();
  Click(&dateTime, "btnSetTime");
  EXPECT_EQ(Ctl().Calls(), std::vector<std::string>{"SetTime"});
  // The time is a fraction of a day: 13:45:07 is 49507 seconds, and 49507 / 86400 is about 0.573.
  // It is compared as a number, to within a millisecond, because its printed digits are no
  // reliable text to match. That is why this button is not in the table.
  EXPECT_NEAR(Ctl().Value("Time").ToDouble(), 0.5729976851851852, 1.0 / 86400000);
  EXPECT_TRUE(dialogs.Shown().empty()) << "no reset asks first";
  EXPECT_EQ(errors, QStringList());
}

TEST_F(ServicePages, TheCurrentDateAndTimeButtonsOnlySetThePickers) {
  TfmDateTime page;
  // The page takes the present time from this function, so the test can fix it and does not depend
  // on the real clock.
  page.SetClock([] { return QDateTime(QDate(2023, 7, 9), QTime(8, 1, 2)); });
  std::vector<TChangeType> changes;
  // The notifier is reached through a global function and the handler refers to a local vector, so
  // it has to be taken off again before the test returns.
  PageNotifier().SetOnChange([&](TPageNotifier*, TChangeType t) { changes.push_back(t); });
  (void)Driver();
  Ctl().ClearJournal();
  Click(&page, "btnCurrentDate");
  Click(&page, "btnCurrentTime");
  PageNotifier().SetOnChange(nullptr);
  EXPECT_EQ(page.dtpDate->date(), QDate(2023, 7, 9));
  EXPECT_EQ(page.dtpTime->time(), QTime(8, 1, 2));
  EXPECT_TRUE(Ctl().Journal().empty());
  EXPECT_TRUE(changes.empty()) << "no bracket";
}

// Setting the clock takes three calls: SetDate, ConfirmDate with the same date, then SetTime. The
// page is taken from a main window so that the result line can be checked as well.
TEST_F(ServicePages, SettingTheCurrentDateAndTimeReadsTheDateOnceAndTheTimeAfterConfirming) {
  TfmMain w;
  auto* page = w.Pages()->PageByClass<TfmDateTime>();
  ASSERT_NE(page, nullptr);
  // The clock moves on past midnight between the date and the time.
  int reads = 0;
  page->SetClock([&] {
    // The first reading gives 5 March, a second before midnight; all later ones give 6 March, a
    // second after it. The values that are sent then tell which reading they came from.
    return ++reads <= 1 ? QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59)) : QDateTime(QDate(2024, 3, 6), QTime(0, 0, 1));
  });
  // Readings made before the click would use up the first answer, so the count starts again here.
  reads = 0;
  Ctl().ClearJournal();
  Click(page, "btnSetCurrentDateTime");
  const std::vector<std::string> sent = PutsAndCalls();
  ASSERT_EQ(sent.size(), 6u);
  EXPECT_EQ(sent[0], "put Date = 45356 (date)");
  EXPECT_EQ(sent[1], "call SetDate -> 0");
  // The confirmation repeats day 45356 although the clock already shows the 6th. A second reading
  // would send 45357, a date other than the one just set.
  EXPECT_EQ(sent[2], "put Date = 45356 (date)");
  EXPECT_EQ(sent[3], "call ConfirmDate -> 0");
  EXPECT_EQ(sent[5], "call SetTime -> 0");
  // One second after midnight is 1 / 86400 of a day, so the time was read after the midnight step.
  // Entry 4, the put of this fraction, is checked here by value and not as text.
  EXPECT_NEAR(Ctl().Value("Time").ToDouble(), 1.0 / 86400, 1e-9);

  reads = 0;
  Ctl().ClearJournal();
  // With SetDate failing, the sequence must end there: no confirmation and no time may follow a
  // date the device did not take. The code is shown in the result line and raises no error.
  Ctl().ScriptResults("SetDate", {1});
  Click(page, "btnSetCurrentDateTime");
  EXPECT_EQ(PutsAndCalls(), (std::vector<std::string>{"put Date = 45356 (date)", "call SetDate -> 1"}));
  EXPECT_TRUE(w.edtResult->text().startsWith("(1) ")) << w.edtResult->text().toStdString();
  EXPECT_EQ(errors, QStringList());
}

TEST_F(ServicePages, TheClockLabelTicksEverySecondAlsoWhileHidden) {
  TfmDateTime page;
  QDateTime now(QDate(2024, 3, 5), QTime(13, 45, 7));
  page.SetClock([&] { return now; });
  // No event has been handled since the clock was replaced, so the label is already right without
  // waiting for a tick.
  EXPECT_EQ(page.lblDateTime->text(), "05.03.2024  13:45:07");
  EXPECT_FALSE(page.isVisible());
  EXPECT_TRUE(page.Timer->isActive());
  EXPECT_EQ(page.Timer->interval(), 1000);
  now = now.addSecs(1);
  // The test moves its clock by one second, and the wait lets the timer run. The limit of 2500 ms
  // leaves room for a late tick at the 1000 ms interval.
  EXPECT_TRUE(QTest::qWaitFor([&] { return page.lblDateTime->text() == "05.03.2024  13:45:08"; }, 2500));
}

TEST_F(ServicePages, MemoTextJoinsTheLinesWithCrLfAndKeepsWhatTheUserTyped) {
  // Each line break becomes CR LF, one at the very end included, and an empty memo stays empty.
  // The third row holds a no-break space, which Qt's toPlainText would turn into an ordinary
  // space, so memoText has to get the text another way.
  const struct {
    QString plain;
    QString driver;
  } cases[] = {
      {"line1\nline2", "line1\r\nline2"},
      {"line1\n", "line1\r\n"},
      {QString("a") + QChar(0x00A0) + "b", QString("a") + QChar(0x00A0) + "b"},
      {"", ""},
  };
  QPlainTextEdit memo;
  for (const auto& c : cases) {
    memo.setPlainText(c.plain);
    EXPECT_EQ(memoText(memo), c.driver) << c.plain.toStdString();
  }
}

TEST_F(ServicePages, OneAttributeSendsTheWholeMemoAndTypingStopsAt4096) {
  TfmPrintAttribute page;
  EXPECT_EQ(page.seAttributeNumber->value(), 1);
  // The number has no lower limit of its own, and the 300 below goes out unchanged: the page
  // leaves the judging of the value to the device.
  EXPECT_EQ(page.seAttributeNumber->minimum(), std::numeric_limits<int>::min());
  page.seAttributeNumber->setValue(300);
  page.memAttribute->setPlainText("first\nsecond");
  (void)Driver();
  Ctl().ClearJournal();
  Click(&page, "btnPrintAttribute");
  EXPECT_EQ(PutsAndCalls(), (std::vector<std::string>{"put AttributeNumber = 300",
                                                      "put AttributeValue = \"first\r\nsecond\"",
                                                      "call PrintAttribute -> 0"}));

  page.memAttribute->setPlainText(QString(4090, 'x'));
  // setPlainText puts the cursor at the start, so it is moved to have the digits typed after the
  // text. Of the ten, six still fit: 4090 + 6 = 4096.
  page.memAttribute->moveCursor(QTextCursor::End);
  QTest::keyClicks(page.memAttribute, "0123456789");
  EXPECT_EQ(page.memAttribute->toPlainText().size(), 4096);
}

// Prints attributes 0 to 255 in one run that does not stop at a failing code, while a click on
// another page is turned away because the driver is in use.
TEST_F(ServicePages, AllAttributesMake256CallsWhateverTheyAnswerAndHoldTheDriver) {
  TfmMain w;
  auto* page = w.Pages()->PageByClass<TfmPrintAttribute>();
  auto* other = w.Pages()->PageByClass<TfmReboot>();
  ASSERT_TRUE(page && other);
  // One failure lies early, at number 5, and one at the very end. The first shows that the run
  // goes on; the second gives the code that must be left in the result line.
  std::vector<int32_t> codes(256, 0);
  codes[5] = 3;
  codes[255] = 7;
  Ctl().ScriptResults("PrintAttribute", codes);
  Ctl().ClearJournal();
  // Starts at -1 so that the final check for 0 also proves that the handler ran.
  int otherCalls = -1;
  Ctl().OnCall("PrintAttribute", [&](RecordingControl& c, int n) {
    if (n != 10) return;
    // The difference of two counts shows what this click added, whatever was called before it.
    const int before = c.CallCount("RebootKKT");
    Click(other, "btnReboot");  // another page's request during the run
    otherCalls = c.CallCount("RebootKKT") - before;
  });
  Click(page, "btnPrintAttributes");
  std::vector<std::string> expected;
  for (int n = 0; n < 256; ++n) {
    expected.push_back("put AttributeNumber = " + std::to_string(n));
    // Each attribute gets a single space as its value, not the text of the memo.
    expected.push_back("put AttributeValue = \" \"");
    expected.push_back("call PrintAttribute -> " + std::to_string(codes[n]));
  }
  EXPECT_EQ(PutsAndCalls(), expected);
  // The last code wins: 7 from number 255 is shown, not the 3 from number 5.
  EXPECT_TRUE(w.edtResult->text().startsWith("(7) ")) << w.edtResult->text().toStdString();
  EXPECT_EQ(otherCalls, 0);
  // The refused click is answered with one message that the driver is busy, and the run itself
  // adds no others.
  ASSERT_EQ(dialogs.Messages().size(), 1);
  EXPECT_TRUE(dialogs.Messages().front().startsWith("Драйвер занят")) << dialogs.Messages().front().toStdString();
}

TEST_F(ServicePages, TheLoaderVersionShowsOnlyOnSuccess) {
  TfmLoader page;
  EXPECT_TRUE(page.edtLoaderVersion->isReadOnly());
  Ctl().ScriptOutput("ReadLoaderVersion", "LoaderVersion", OleVariant::FromString(u"3.01"));
  Click(&page, "btnReadLoaderVersion");
  EXPECT_EQ(page.edtLoaderVersion->text(), "3.01");
  Ctl().ScriptResults("ReadLoaderVersion", {1});
  // The failing call still leaves a new version in the control's property, so a page that copied
  // the property without looking at the code would show 9.99.
  Ctl().ScriptOutput("ReadLoaderVersion", "LoaderVersion", OleVariant::FromString(u"9.99"));
  Click(&page, "btnReadLoaderVersion");
  EXPECT_EQ(page.edtLoaderVersion->text(), "3.01");
  EXPECT_TRUE(dialogs.Shown().empty());
  EXPECT_EQ(errors, QStringList());
}

class WriteSerialPage : public ProbantTest {
 protected:
  TfmWriteSerial page;
};

TEST_F(WriteSerialPage, TheButtonsSendTheirGroupsFields) {
  (void)Driver();
  // The list index becomes a boolean: the first entry is False and the second True.
  const struct {
    int point;
    const char* sent;
  } points[] = {{0, "put PointPosition = False"}, {1, "put PointPosition = True"}};
  for (const auto& p : points) {
    page.cbPointPosition->setCurrentIndex(p.point);
    Ctl().ClearJournal();
    Click(&page, "btnSetPointPosition");
    EXPECT_EQ(PutsAndCalls(), (std::vector<std::string>{p.sent, "call SetPointPosition -> 0"}));
  }
  EXPECT_EQ(Ctl().Value("PointPosition").RawInt(), -1) << "true is -1";

  // The serial number is text and keeps its leading zeros. The two passwords go out as integers,
  // without quotes.
  page.edtSerialNumber->setText("00123");
  page.edtSCPassword->setText("12");
  page.edtNewSCPassword->setText("34");
  Ctl().ClearJournal();
  Click(&page, "btnSetSerialNumber");
  Click(&page, "btnSetSCPassword");
  EXPECT_EQ(PutsAndCalls(), (std::vector<std::string>{"put SerialNumber = \"00123\"", "call SetSerialNumber -> 0",
                                                      "put SCPassword = 12", "put NewSCPassword = 34",
                                                      "call SetSCPassword -> 0"}));
  EXPECT_EQ(page.edtSerialNumber->maxLength(), 16);
}

TEST_F(WriteSerialPage, APasswordThatIsNoIntegerStopsBeforeAnythingIsSent) {
  (void)Driver();
  // Letters, an empty box, and 2147483648, which is one more than a 32-bit signed integer can
  // hold.
  for (const char* bad : {"abc", "", "2147483648"}) {
    // Each bad value is tried in both boxes. The second turn matters most: the current password is
    // valid there, so converting and sending one box at a time would already have sent SCPassword
    // before the new one failed.
    for (int which = 0; which < 2; ++which) {
      SCOPED_TRACE(std::string(bad) + (which ? " new" : " current"));
      page.edtSCPassword->setText(which ? "1" : bad);
      page.edtNewSCPassword->setText(which ? bad : "1");
      errors.clear();
      Ctl().ClearJournal();
      Click(&page, "btnSetSCPassword");
      EXPECT_EQ(errors.size(), 1);
      EXPECT_TRUE(Ctl().Journal().empty());
      // The button is off while its handler works and has to come back on even though the handler
      // ended with an error.
      EXPECT_TRUE(page.btnSetSCPassword->isEnabled());
    }
  }
}

// Saves one page and loads a fresh one from the same settings, as a restart would do.
TEST_F(WriteSerialPage, AfterARestartThePasswordsAreEmptyAndTheSerialNumberStays) {
  page.edtSerialNumber->setText("777");
  page.edtSCPassword->setText("12");
  page.edtNewSCPassword->setText("34");
  auto reg = qt::OpenRegistryKey();
  qt::SaveControlParams("fmMain", &page, *reg);
  TfmWriteSerial restored;
  qt::LoadControlParams("fmMain", &restored, *reg);
  EXPECT_EQ(restored.edtSerialNumber->text(), "777");
  EXPECT_EQ(restored.edtSCPassword->text(), "");
  EXPECT_EQ(restored.edtNewSCPassword->text(), "");
  // The filter matches part of a key, so it finds both password boxes. Checking the stored keys,
  // and not just the restored page, shows that the passwords were not written at all.
  EXPECT_TRUE(reg->allKeys().filter("SCPassword").isEmpty()) << reg->allKeys().join(", ").toStdString();
}

// Writing and rewriting the key are each tried with success and with failure. On success the box
// is emptied; after a failure the text stays so that the user can try again without typing it once
// more.
TEST_F(ServicePages, TheAuthorisationKeyIsClearedOnlyOnSuccessAndNeverStored) {
  TfmAuthKey page;
  (void)Driver();
  const struct {
    const char* button;
    const char* call;
    int code;
    QString left;
  } cases[] = {
      {"btnWriteAuthKey", "WriteAuthKey", 0, ""},
      {"btnWriteAuthKey", "WriteAuthKey", 51, "00 11"},
      {"btnRewriteAuthKey", "RewriteAuthKey", 0, ""},
      {"btnRewriteAuthKey", "RewriteAuthKey", 115, "00 11"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " " + std::to_string(c.code));
    // Filled again for each row, because a successful one leaves the box empty.
    page.edtAuthKey->setText("00 11");
    Ctl().ScriptResults(c.call, {c.code});
    Ctl().ClearJournal();
    Click(&page, c.button);
    EXPECT_EQ(PutsAndCalls(), (std::vector<std::string>{"put AuthKey = \"00 11\"",
                                                        "call " + std::string(c.call) + " -> " +
                                                            std::to_string(c.code)}));
    EXPECT_EQ(page.edtAuthKey->text(), c.left);
  }
  // The reset needs no key: with an empty box it makes its call and puts no AuthKey.
  page.edtAuthKey->clear();
  Ctl().ClearJournal();
  Click(&page, "btnResetAuthKey");
  EXPECT_EQ(PutsAndCalls(), std::vector<std::string>{"call ResetAuthKey -> 0"});

  // The box is filled before saving, so that finding no such key means it was left out and not
  // merely empty.
  page.edtAuthKey->setText("00 11");
  auto reg = qt::OpenRegistryKey();
  qt::SaveControlParams("fmMain", &page, *reg);
  EXPECT_TRUE(reg->allKeys().filter("AuthKey").isEmpty()) << reg->allKeys().join(", ").toStdString();
}

}  // namespace
}  // namespace velmor::test
