// The background-task framework, the network link check on its worker and
// the check pages.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <thread>

#include "PageFixture.h"
#include "driver/Exceptions.h"
#include "tests/supportqt/QtWait.h"
#include "wizard/LANCheckTask.h"
#include "wizard/WorkThread.h"
#include "wizard/fmuCheckLAN.h"

namespace wizard::test {
namespace {

using velmor::testing::WaitUntil;
using Strings = std::vector<std::string>;

// A clock that moves only when told to.
class FakeTicks {
 public:
  // The tick function is shared by the whole process. The lambda holds a pointer to this object,
  // so the destructor has to put the previous function back before the object is gone.
  FakeTicks() { previous_ = SetTickFunction([this] { return now.load(); }); }
  ~FakeTicks() { SetTickFunction(previous_); }
  // Atomic because a worker thread may read and advance the clock while the test thread looks at
  // it.
  std::atomic<uint32_t> now{1000};

 private:
  TTickFunction previous_;
};

TEST(TaskStateTest, StartStopAndTheirTexts) {
  FakeTicks ticks;
  TTaskState s;
  s.Start(4);
  EXPECT_TRUE(s.IsRunning());
  EXPECT_FALSE(s.Completed());
  EXPECT_EQ(s.ItemCount(), 4);
  EXPECT_EQ(s.TickCount(), 1000u);
  // Fail ends the run and sets the stop flag too. The short text is for display, and the given
  // reason is kept apart in FailedInfo.
  s.Fail("disk full");
  EXPECT_FALSE(s.IsRunning());
  EXPECT_TRUE(s.Completed());
  EXPECT_TRUE(s.StopFlag());
  EXPECT_FALSE(s.Succeeded());
  EXPECT_EQ(s.Text(), "Ошибка");
  EXPECT_EQ(s.FailedInfo(), "disk full");

  // Start has to clear what the last run left, here the stop flag and the reason. A flag that
  // survived would abort the new run at its first check.
  s.Start(1);
  EXPECT_FALSE(s.StopFlag());
  EXPECT_TRUE(s.FailedInfo().isEmpty());
  s.UserCancel();
  EXPECT_EQ(s.Text(), "Операция отменена");
  EXPECT_TRUE(s.UserCancelled());
  EXPECT_EQ(s.FailedInfo(), "Операция отменена пользователем");

  s.Start(1);
  EXPECT_FALSE(s.UserCancelled());
  // The text is set ahead of Success, which then makes it the state's text. Until then the run
  // still counts as unfinished.
  s.SetSuccessText("готово");
  s.Success();
  EXPECT_TRUE(s.Succeeded());
  EXPECT_EQ(s.Text(), "готово");
  EXPECT_TRUE(s.FailedInfo().isEmpty());
}

TEST(TaskStateTest, StopFlagRaisesTheSilentAbortWithItsText) {
  TTaskState s;
  s.Start(1);
  EXPECT_NO_THROW(s.CheckStopFlag());
  // RequestStop interrupts nothing by itself. The work ends where it next calls CheckStopFlag,
  // which throws EAbort with the text to show.
  s.RequestStop();
  try {
    s.CheckStopFlag();
    FAIL() << "no abort";
  } catch (const velmor::EAbort& e) {
    EXPECT_EQ(QString::fromStdU16String(e.Message()), "Операция отменена");
  }
  s.Reset();
  EXPECT_NO_THROW(s.CheckStopFlag());
}

TEST(TaskStateTest, ProgressSpeedAndRemainingTime) {
  FakeTicks ticks;
  TTaskState s;
  EXPECT_EQ(s.PercentDone(), 0);
  // With no items to count there is nothing to divide by, so the percentage stays 0 even after
  // three steps.
  s.Start(0);
  s.StepProgress(3);
  EXPECT_EQ(s.PercentDone(), 0);  // no item count
  EXPECT_EQ(s.TimeRemaining(), 0u);
  s.Start(3);
  EXPECT_EQ(s.TimeRemaining(), 0u);  // nothing done yet
  s.StepProgress(1);
  // One of three is 33.33 percent, and the whole number is cut off, not rounded up.
  EXPECT_EQ(s.PercentDone(), 33);
  ticks.now += 3000;
  EXPECT_EQ(s.TimeElapsed(), 3000u);
  // 3000 ms for a third: 9000 in all, 6000 to go (the percentage is not
  // rounded: 3000 * 100 / 33.33...).
  EXPECT_EQ(s.TimeRemaining(), 6000u);
  // UpdateDataSize adds to the total and doesn't replace it: 1500 twice is 3000. Over the 3000 ms
  // that have passed this gives a speed of 1000 per second.
  s.UpdateDataSize(1500);
  s.UpdateDataSize(1500);
  EXPECT_EQ(s.DataSize(), 3000);
  EXPECT_EQ(s.DataSpeed(), 1000);
  s.Stop("x", true);
  EXPECT_EQ(s.TimeRemaining(), 0u);  // not running
}

TEST(WorkThreadTest, CompletionArrivesOnTheMainThread) {
  class Task : public TWorkThread {
   protected:
    void DoExecute() override {
      worker = std::this_thread::get_id();
      State().Start(1);
      State().StepProgress(1);
      State().SetSuccessText("ok");
      State().Success();
    }

   public:
    // A plain field is enough: the worker writes it during the run, and the test reads it after
    // the completion has arrived.
    std::thread::id worker;
  } task;
  std::thread::id completedOn;
  int completions = 0;
  // The handler is set before Execute, so no run can finish unheard. Inside the handler the task
  // no longer counts as started.
  task.SetOnCompleted([&](TWorkThread& sender) {
    EXPECT_EQ(&sender, &task);
    EXPECT_FALSE(sender.Started());
    completedOn = std::this_thread::get_id();
    ++completions;
  });
  // The second round shows that the same task object can be executed again after it has completed.
  for (int run = 1; run <= 2; ++run) {
    task.Execute();
    // This can't race with a quick worker. The completion is delivered on this thread, which
    // handles no events before WaitUntil below.
    EXPECT_TRUE(task.Started());
    ASSERT_TRUE(WaitUntil([&] { return completions == run; }));
    EXPECT_NE(task.worker, std::this_thread::get_id());
    EXPECT_EQ(completedOn, std::this_thread::get_id());
    EXPECT_TRUE(task.State().Succeeded());
  }
}

TEST(WorkThreadTest, WorkThatThrowsAForeignErrorDoesNotStayRunning) {
  class Task : public TWorkThread {
   protected:
    void DoExecute() override {
      State().Start(1);
      // Leaves DoExecute with neither Success nor Fail called and with an exception that isn't the
      // program's own. The framework has to catch it on the worker, where an escaping exception
      // would end the process, and turn its text into the state's text.
      throw std::runtime_error("broken");
    }
  } task;
  bool done = false;
  task.SetOnCompleted([&](TWorkThread&) { done = true; });
  task.Execute();
  ASSERT_TRUE(WaitUntil([&] { return done; }));
  EXPECT_FALSE(task.State().IsRunning());
  EXPECT_FALSE(task.State().Succeeded());
  EXPECT_EQ(task.State().Text(), "broken");
}

class LANCheckTest : public PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    // The check's own control is a second one.
    factory.Renew();
    // From here on link is the control the check creates for its own connection, while rec stays
    // the wizard's main one. The tests tell by the two journals which of them was used.
    link = factory.control;
    link->SetStr("ResultCodeDescription", u"Нет связи");
    // The starting state lets the check succeed at once: field 1 at 0 asks for DHCP, and 10 in
    // field 2 says that the address is there. Fields 3 to 6 hold the four parts of the address,
    // and table 21 the port.
    SetInt(16, 1, 0);
    SetInt(16, 2, 10);
    const int address[] = {10, 0, 0, 5};
    for (int i = 0; i < 4; ++i) SetInt(16, 3 + i, address[i]);
    SetInt(21, 4, 7778);
    // Instead of waiting, each sleep moves the fake clock by the same number of milliseconds. A
    // minute of polling thus passes at once. This runs on the worker, hence the atomic counter.
    task.SetSleep([this](int ms) {
      ++sleeps;
      ticks.now += static_cast<uint32_t>(ms);
    });
  }
  // Runs the check to its end. The flag needs no lock, because the handler is called on this
  // thread while WaitUntil handles events.
  void Run() {
    bool done = false;
    task.SetOnCompleted([&](TWorkThread&) { done = true; });
    task.Execute();
    ASSERT_TRUE(WaitUntil([&] { return done; }, 10000));
  }
  // Counts the reads of one field. ReadTable has no arguments in the journal: the table and field
  // are put as properties beforehand, so the scan has to carry the last value of each forward.
  int Reads(int table, int field) const {
    // The table and field last put before each read.
    int n = 0, t = 0, f = 0;
    for (const Entry& e : rec->Journal()) {
      if (e.kind == Entry::Kind::Put && e.name == "TableNumber") t = e.value.ToInteger();
      if (e.kind == Entry::Kind::Put && e.name == "FieldNumber") f = e.value.ToInteger();
      if (e.kind == Entry::Kind::Call && e.name == "ReadTable" && t == table && f == field) ++n;
    }
    return n;
  }

  // The clock is declared before the task and so destroyed after it. In the other order a task
  // still at work could read a clock that is gone.
  FakeTicks ticks;
  std::atomic<int> sleeps{0};
  std::shared_ptr<RecordingControl> link;
  TCheckLANWorkTask task;
};

TEST_F(LANCheckTest, AddressAtOnceWhenDHCPIsReady) {
  Run();
  EXPECT_TRUE(task.State().Succeeded()) << task.State().Text().toStdString();
  EXPECT_EQ(task.State().Text(), "Связь успешно установлена: 10.0.0.5:7778\r\nНажмите \"Далее\"");
  EXPECT_EQ(task.State().PercentDone(), 100);
  EXPECT_EQ(sleeps, 0);
  EXPECT_EQ(Reads(16, 2), 1);
  EXPECT_EQ(rec->Calls().back(), "Disconnect");
  const Strings linkCalls = {"GetECRStatus", "Disconnect"};
  EXPECT_EQ(link->Calls(), linkCalls);
  EXPECT_EQ(link->Value("ConnectionType").ToInteger(), 6);
  EXPECT_EQ(link->Value("ComputerName").ToString(), u"10.0.0.5");
  EXPECT_EQ(link->Value("TCPPort").ToInteger(), 7778);
  // A property put on the link before it connects, like the address and port above. They are read
  // back from the control, since the calls themselves don't carry them.
  EXPECT_EQ(link->Value("TCPConnectionTimeout").ToInteger(), 10000);
}

TEST_F(LANCheckTest, WaitsForDHCPThenReadsTheAddress) {
  std::atomic<int> polls{0};
  rec->OnCall("ReadTable", [this, &polls](RecordingControl& c, int) {
    const int table = c.Value("TableNumber").ToInteger(), field = c.Value("FieldNumber").ToInteger();
    // The handler runs on the worker while the table of fields belongs to the test thread as well,
    // so reading it needs the lock. Looking up a missing key even inserts one.
    std::lock_guard<std::mutex> lock(fieldsLock);
    int value = ints[FieldKey(table, field)];
    // Polls one to three answer 3, the fourth answers 10. Four polls have three pauses between
    // them, which gives the expected number of sleeps.
    if (table == 16 && field == 2) value = ++polls < 4 ? 3 : 10;
    c.SetInt("ValueOfFieldInteger", value);
  });
  Run();
  EXPECT_TRUE(task.State().Succeeded()) << task.State().Text().toStdString();
  EXPECT_EQ(polls, 4);
  EXPECT_EQ(sleeps, 3);
}

TEST_F(LANCheckTest, GivesUpOnDHCPAfterAMinute) {
  SetInt(16, 2, 3);
  // After 1200 sleeps of 50 ms exactly 60000 ms have passed, which is not yet more than the limit.
  // One more sleep is therefore needed, at 60050.
  Run();
  EXPECT_FALSE(task.State().Succeeded());
  EXPECT_EQ(task.State().Text(), "Не удается получить IP по DHCP 3");
  // 50 ms apart until more than 60000 ms have passed.
  EXPECT_EQ(sleeps, 1201);
  EXPECT_TRUE(link->Calls().empty());
  EXPECT_EQ(rec->Calls().back(), "Disconnect");
}

TEST_F(LANCheckTest, FixedAddressNeedsNoWait) {
  SetInt(16, 1, 1);
  // Field 2 doesn't say that an address is ready, so the check can succeed only if it leaves this
  // field unread for a fixed address.
  SetInt(16, 2, 0);
  Run();
  EXPECT_TRUE(task.State().Succeeded()) << task.State().Text().toStdString();
  EXPECT_EQ(Reads(16, 2), 0);
  EXPECT_EQ(link->Value("ComputerName").ToString(), u"10.0.0.5");
}

TEST_F(LANCheckTest, RNDISUsesTheAddressTheSettingsPageGave) {
  task.SetTarget(true, "172.16.0.9", 7010);
  // Emptied so that the journal can show afterwards that the main control wasn't touched at all:
  // the address and port come from SetTarget.
  rec->ClearJournal();
  Run();
  EXPECT_TRUE(task.State().Succeeded()) << task.State().Text().toStdString();
  EXPECT_TRUE(rec->Journal().empty()) << rec->describe();
  EXPECT_EQ(link->Value("ComputerName").ToString(), u"172.16.0.9");
  EXPECT_EQ(link->Value("TCPPort").ToInteger(), 7010);
}

TEST_F(LANCheckTest, FailuresEndTheCheckWithTheirMessage) {
  // The result -3 itself doesn't appear in the message. The text between the address and the hint
  // is the link's own description, set up in the fixture.
  link->ScriptResults("GetECRStatus", {-3});
  Run();
  EXPECT_FALSE(task.State().Succeeded());
  EXPECT_EQ(task.State().Text(), "Ошибка подключения к : 10.0.0.5:7778, Нет связи \r\nПроверьте настройки сети");
  EXPECT_EQ(link->Calls().back(), "Disconnect");

  // The second run fails earlier, on the main control, so its message carries that control's
  // description. The same task is reused, and nothing of the first failure may show through.
  rec->ScriptResults("ReadTable", {4});
  Run();
  EXPECT_EQ(task.State().Text(), "Ошибка 4, Ошибка устройства");

  // The creation of the link's control fails. The wording isn't fixed here: the text must be there
  // and must not be the one of the first run.
  factory.FailCreation(1);
  Run();
  EXPECT_FALSE(task.State().Succeeded());
  EXPECT_FALSE(task.State().Text().isEmpty());
  EXPECT_NE(task.State().Text(), "Ошибка подключения к : 10.0.0.5:7778, Нет связи \r\nПроверьте настройки сети");
}

TEST_F(LANCheckTest, StopDuringTheDHCPWait) {
  SetInt(16, 2, 3);
  // This sleep really waits and leaves the fake clock alone, so the minute can't run out and the
  // wait ends by the stop. The 5 ms keep the worker from spinning.
  task.SetSleep([this](int) {
    ++sleeps;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  });
  bool done = false;
  task.SetOnCompleted([&](TWorkThread&) { done = true; });
  task.Execute();
  // Two sleeps prove that the worker is inside the DHCP wait, so the stop meets it there and not
  // before its start.
  ASSERT_TRUE(WaitUntil([&] { return sleeps >= 2; }));
  task.StopAsync();
  EXPECT_TRUE(task.Started());  // did not wait
  ASSERT_TRUE(WaitUntil([&] { return done; }));
  EXPECT_EQ(task.State().Text(), "Операция отменена");
  EXPECT_FALSE(task.State().Succeeded());
  EXPECT_TRUE(link->Calls().empty());

  // The blocking stop (closing the window) waits for the worker.
  done = false;
  // The counter is reset because the wait below must see sleeps of the new run, not those left
  // from the first.
  sleeps = 0;
  task.Execute();
  ASSERT_TRUE(WaitUntil([&] { return sleeps >= 2; }));
  task.Stop();
  // Checked straight after Stop with no WaitUntil between them, so the worker must have ended by
  // the time Stop returns.
  EXPECT_FALSE(task.State().IsRunning());
  EXPECT_EQ(task.State().Text(), "Операция отменена");
  EXPECT_TRUE(task.State().UserCancelled());
}

// The pages have a task of their own, so the replaced sleep of the fixture's task doesn't apply to
// them and they pause for real. The fake clock stands still meanwhile, and the DHCP limit of a
// minute is never reached.
class CheckPageTest : public LANCheckTest {};

TEST_F(CheckPageTest, NavigationWaitsForTheCheck) {
  TfmCheckEthernet page;
  // The worker waits on the first DHCP poll until the test lets it go on.
  std::atomic<bool> release{false};
  rec->OnCall("ReadTable", [this, &release](RecordingControl& c, int) {
    const int table = c.Value("TableNumber").ToInteger(), field = c.Value("FieldNumber").ToInteger();
    if (table == 16 && field == 2)
      while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // The lock is taken after the loop above. Held during it, it would shut the test thread out of
    // the fields for as long as the worker is kept waiting.
    std::lock_guard<std::mutex> lock(fieldsLock);
    c.SetInt("ValueOfFieldInteger", ints[FieldKey(table, field)]);
  });
  // Showing the page starts the check by itself. As the worker is held, the checks below see the
  // running state however quick the machine is.
  page.FormShow();
  EXPECT_TRUE(frame.NoneEnabled());
  EXPECT_FALSE(page.btnStart->isEnabled());
  EXPECT_TRUE(page.btnStop->isEnabled());
  EXPECT_TRUE(page.Timer->isActive());
  EXPECT_EQ(page.lblStatus->text(), "Подключение...");
  // A tick while it runs keeps "Повторить" off.
  page.TimerTimer();
  EXPECT_FALSE(page.btnStart->isEnabled());
  // From here the worker can finish. The page then has to undo all it did at the start: navigation
  // on, the two buttons swapped and the timer off.
  release = true;
  ASSERT_TRUE(WaitUntil([&] { return frame.AllEnabled(); }));
  EXPECT_TRUE(page.btnStart->isEnabled());
  EXPECT_FALSE(page.btnStop->isEnabled());
  EXPECT_FALSE(page.Timer->isActive());
  EXPECT_EQ(page.lblStatus->text(), "Связь успешно установлена: 10.0.0.5:7778\r\nНажмите \"Далее\"");
  page.Next();
  EXPECT_TRUE(Controller().NextPageClass == pc::TfmOFDExchangeState);

  // "Повторить" runs it again; a failure also lets the user go on.
  link->ScriptResults("GetECRStatus", {-1});
  // The click starts a second run on the same page. Navigation must be off again at once, before
  // any event is handled.
  page.btnStart->click();
  EXPECT_TRUE(frame.NoneEnabled());
  ASSERT_TRUE(WaitUntil([&] { return frame.AllEnabled(); }));
  EXPECT_EQ(page.lblStatus->text(), "Ошибка подключения к : 10.0.0.5:7778, Нет связи \r\nПроверьте настройки сети");
}

TEST_F(CheckPageTest, StopDoesNotBlockTheWindow) {
  TfmCheckRNDIS page;
  // With this flag off the page reads the address from the device, so the DHCP wait can be reached
  // on this page too.
  Controller().IsRNDIS = false;
  SetInt(16, 2, 3);
  page.FormShow();
  ASSERT_TRUE(WaitUntil([&] { return page.Task().State().Text() == "Ожидание получения IP адреса..."; }));
  page.btnStop->click();
  // The button goes off within the click, while the worker may still be busy. The rest follows
  // when the completion arrives, which is why the next line has to wait.
  EXPECT_FALSE(page.btnStop->isEnabled());
  ASSERT_TRUE(WaitUntil([&] { return frame.AllEnabled(); }));
  EXPECT_EQ(page.lblStatus->text(), "Операция отменена");
  EXPECT_TRUE(page.btnStart->isEnabled());
}

TEST_F(CheckPageTest, ClosingTheWindowStopsTheCheck) {
  // Held by a pointer so that the test can free the page before the driver.
  auto page = std::make_unique<TfmCheckEthernet>();
  SetInt(16, 2, 3);
  page->FormShow();
  ASSERT_TRUE(WaitUntil([&] { return page->Task().State().Text() == "Ожидание получения IP адреса..."; }));
  // Unlike the stop button, closing has to wait for the worker, for the page and the task in it
  // are about to go. The state is therefore checked without a wait.
  page->CloseEvent();
  EXPECT_FALSE(page->Task().State().IsRunning());
  // Freeing the page (and then the driver) is safe now.
  page.reset();
  FreeWizardDriver();
}

}  // namespace
}  // namespace wizard::test
