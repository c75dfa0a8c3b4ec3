// The print server page: the port list, the call of each button, the fields
// taken from an existing driver only, and the driver object deleted and
// created again, also while a worker or a run holds it.
#include "common/qt/CompName.h"
#include "driver/untDriver.h"
#include "testprogram/LongRun.h"
#include "testprogram/receipts/fmuPrintServer.h"
#include "tests/testprogram/ProbantTesting.h"

#include <QDialog>

#include <future>
#include <thread>

namespace velmor::test {
namespace {

// Fixture that owns one page per test. The page is built with the fixture but stays uninitialised
// until SetUp, so Initialize runs after the base class has made its own preparations.
class PrintServerPage : public ProbantTest {
 protected:
  void SetUp() override {
    ProbantTest::SetUp();
    page.Initialize();
  }
  TfmPrintServer page;
};

TEST_F(PrintServerPage, ThePortListHoldsCom1ToCom256AndEachButtonMakesItsCall) {
  ASSERT_EQ(page.cbCOMNumber->count(), 256);
  // The first two and the last entry are probed. An index is one less than its port number, so
  // index 0 carries 1 and index 255 carries 256.
  for (int i : {0, 1, 255}) {
    EXPECT_EQ(page.cbCOMNumber->itemText(i), "COM" + QString::number(i + 1));
    EXPECT_EQ(page.cbCOMNumber->itemData(i).toInt(), i + 1);
  }
  page.Initialize();
  EXPECT_EQ(page.cbCOMNumber->count(), 256) << "filled anew, not added to";

  page.edtComputerName->setText("srv.example.test");
  // Index 255 carries the number 256, which must come back in the LockPort row as "put ComNumber =
  // 256"; sending the bare index would give 255.
  page.cbCOMNumber->setCurrentIndex(255);
  struct Case {
    const char* button;
    std::vector<std::string> sent;
  };
  // Connecting writes the computer name first and locking writes the port number first. The other
  // four buttons must send their call with no property before it.
  const Case cases[] = {
      {"btnServerConnect", {"put ComputerName = \"srv.example.test\"", "call ServerConnect -> 0"}},
      {"btnServerDisconnect", {"call ServerDisconnect -> 0"}},
      {"btnLockPort", {"put ComNumber = 256", "call LockPort -> 0"}},
      {"btnUnlockPort", {"call UnlockPort -> 0"}},
      {"btnAdminUnlockPort", {"call AdminUnlockPort -> 0"}},
      {"btnAdminUnlockPorts", {"call AdminUnlockPorts -> 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // Without this the entries of the earlier buttons would still stand in front and the
    // comparison would fail from the second row on.
    Ctl().ClearJournal();
    Click(&page, c.button);
    EXPECT_EQ(PutsAndCalls(), c.sent);
  }
  // A refused call is only shown by the main window.
  Ctl().ScriptResults("LockPort", {-3});
  Click(&page, "btnLockPort");
  EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
  EXPECT_TRUE(dialogs.Messages().isEmpty());
}

TEST_F(PrintServerPage, ShowingThePageTakesTheFieldsOnlyFromAnExistingDriver) {
  page.edtComputerName->setText("typed");
  page.cbCOMNumber->setCurrentIndex(4);
  // Checked before UpdatePage, since an instance already there would make the next expectations
  // meaningless.
  ASSERT_FALSE(DriverExists());
  page.UpdatePage();
  EXPECT_FALSE(DriverExists()) << "showing the page creates no driver";
  EXPECT_EQ(factory.Creations(), 0);
  EXPECT_EQ(page.edtComputerName->text(), "typed");
  EXPECT_EQ(page.cbCOMNumber->currentIndex(), 4);

  Ctl().SetStr("ComputerName", u"kkt-server");
  struct Case {
    int comNumber;
    int index;
  };
  // A listed number selects the index one below it: 3 gives 2, 256 gives 255. 0 and 257 lie just
  // outside the list and give -1, no selection. As 0 follows 256, it also shows that the old
  // selection is cleared and not left at 255.
  for (const Case& c : {Case{3, 2}, Case{256, 255}, Case{0, -1}, Case{257, -1}}) {
    SCOPED_TRACE(c.comNumber);
    Ctl().SetInt("ComNumber", c.comNumber);
    // Creates the instance on the first turn and returns the same one on later turns, hence the
    // single creation counted after the loop.
    Driver();
    page.UpdatePage();
    EXPECT_EQ(page.cbCOMNumber->currentIndex(), c.index);
    EXPECT_EQ(page.edtComputerName->text(), "kkt-server");
  }
  EXPECT_EQ(factory.Creations(), 1);
}

TEST_F(PrintServerPage, DeletedDriverStaysGoneUntilItIsCreatedAgain) {
  // Held to the end of the test: while the old object lives, a new one cannot get its address, so
  // comparing the two pointers below is meaningful.
  const auto first = Driver();
  Click(&page, "btnDeleteDriver");
  EXPECT_FALSE(DriverExists());
  page.UpdatePage();
  EXPECT_FALSE(DriverExists()) << "showing the page right after the removal";
  Click(&page, "btnCreateDriver");
  ASSERT_TRUE(DriverExists());
  // One creation came from Driver() at the start, the second from the create button; the page
  // update in between added none.
  EXPECT_EQ(factory.Creations(), 2);
  EXPECT_NE(Driver().get(), first.get()) << "a new instance";
  Ctl().ClearJournal();
  Click(&page, "btnCreateDriver");
  EXPECT_EQ(factory.Creations(), 2) << "an existing driver is kept";
  EXPECT_TRUE(Ctl().Journal().empty()) << "creating sends nothing";
}

TEST_F(PrintServerPage, AWorkerFinishesItsCallOnTheInstanceItHolds) {
  std::promise<void> deleted;
  // The captures are evaluated in this thread, so the worker owns its instance before the delete
  // button is clicked. The future then holds its call back until the removal is done, which fixes
  // the order of the two threads.
  std::future<int> result = std::async(std::launch::async, [held = Driver(), go = deleted.get_future()]() mutable {
    go.wait();
    return held->GetECRStatus();
  });
  Click(&page, "btnDeleteDriver");
  EXPECT_FALSE(DriverExists());
  deleted.set_value();
  // Waits for the worker to end, so the journal and the creation count below are read with its
  // call complete. It would block for good if the promise were not fulfilled first.
  EXPECT_EQ(result.get(), 0) << "the worker's instance lived on";
  EXPECT_EQ(Ctl().CallCount("GetECRStatus"), 1);
  // Still one: the worker's call went to the removed instance and did not bring a new one into
  // being.
  EXPECT_EQ(factory.Creations(), 1);
  Driver();
  EXPECT_EQ(factory.Creations(), 2) << "the next use makes a new instance";
}

TEST_F(PrintServerPage, DuringAnotherPagesRunTheRemovalIsRefused) {
  const auto d = Driver();
  QWidget other;
  other.setWindowTitle("Тестовые чеки");
  bool stop = false;
  {
    // The run lasts as long as this object, so the inner block decides when the driver is free
    // again. The title of the widget given here is the page name expected in the message.
    LongRun run(&other, stop);
    Ctl().ClearJournal();
    Click(&page, "btnDeleteDriver");
    Click(&page, "btnLockPort");
  }
  EXPECT_TRUE(DriverExists());
  EXPECT_EQ(Driver().get(), d.get());
  EXPECT_TRUE(Ctl().Journal().empty()) << "nothing was sent";
  const QString busy = "Драйвер занят: дождитесь окончания операции на странице \"Тестовые чеки\".";
  // Two refusals, one for the removal and one for the port lock: an ordinary request of this page
  // is turned away as well.
  EXPECT_EQ(dialogs.Messages(), (QStringList{busy, busy}));
  EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
  Click(&page, "btnDeleteDriver");
  EXPECT_FALSE(DriverExists()) << "free again after the run";
}

TEST_F(PrintServerPage, TheBrowseButtonAsksForAComputerName) {
  page.edtComputerName->setText("old-host");
  QString started;
  dialogs.AnswerDialog([&](QDialog& dialog) {
    // A cast to a reference throws if some other dialog opens, so the test cannot pass on the
    // wrong one.
    auto& browse = dynamic_cast<qt::TBrowseComputerDlg&>(dialog);
    started = browse.ComputerName();
    browse.NameBox()->setCurrentText("kkt-7");
    return int(QDialog::Accepted);
  });
  Click(&page, "btnComputerName");
  EXPECT_EQ(started, "old-host");
  EXPECT_EQ(page.edtComputerName->text(), "kkt-7");
  EXPECT_EQ(dialogs.Shown().back().Title, "Укажите имя компьютера");
  // The name is changed here too but the dialog is rejected, so the field must keep "kkt-7" from
  // the accepted round.
  dialogs.AnswerDialog([](QDialog& dialog) {
    dynamic_cast<qt::TBrowseComputerDlg&>(dialog).NameBox()->setCurrentText("other");
    return int(QDialog::Rejected);
  });
  Click(&page, "btnComputerName");
  EXPECT_EQ(page.edtComputerName->text(), "kkt-7");
  EXPECT_FALSE(DriverExists()) << "nothing reached the driver";
}

}  // namespace
}  // namespace velmor::test
