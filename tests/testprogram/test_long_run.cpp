// Long runs on the main thread: the driver-busy lease refuses every other
// request while a run holds the driver, and closing the main window during a
// run ends the run before the window closes.
#include "testprogram/LongRun.h"
#include "testprogram/fmuDeviceStatus.h"
#include "testprogram/fmuFullStatus.h"
#include "testprogram/fmuMain.h"
#include "tests/testprogram/ProbantTesting.h"

#include <QCoreApplication>

#include <functional>
#include <memory>

namespace velmor::test {
namespace {

class LongRuns : public ProbantTest {
 protected:
  // Runs `during` once, at the third cash register of a full status run.
  void RunFullStatus(TfmFullStatus& page, std::function<void()> during) {
    Ctl().ScriptResults("GetTableStruct", {93});
    Ctl().OnCall("GetCashReg", [during, n = std::make_shared<int>(0)](RecordingControl&, int) {
      if (++*n == 3) during();
    });
    Click(&page, "btnFullEcrStatus");
  }
};

TEST_F(LongRuns, WhileARunHoldsTheDriverOtherRequestsAreRefused) {
  TfmMain w;
  auto* full = w.Pages()->PageByClass<TfmFullStatus>();
  auto* status = w.Pages()->PageByClass<TfmDeviceStatus>();
  ASSERT_TRUE(full && status);
  dialogs.Clear();
  int callsDuring = -1;
  QString resultDuring;
  RunFullStatus(*full, [&] {
    EXPECT_EQ(TDriverLease::Holder(), full);
    const size_t before = Ctl().Calls().size();
    resultDuring = w.edtResult->text();
    status->btnEcrStatus->click();
    w.btnProperties->click();
    w.miShowProperties->trigger();
    callsDuring = static_cast<int>(Ctl().Calls().size() - before);
    EXPECT_EQ(w.edtResult->text(), resultDuring) << "the result panel is left alone";
  });
  EXPECT_EQ(callsDuring, 0) << "nothing reached the driver";
  const QString busy = "Драйвер занят: дождитесь окончания операции на странице \"Полное состояние\".";
  EXPECT_EQ(dialogs.Messages(), (QStringList{busy, busy, busy}));
  EXPECT_EQ(Ctl().CallCount("ShowProperties"), 0);
  EXPECT_EQ(errors, QStringList());

  // Free again after the run.
  EXPECT_EQ(TDriverLease::Holder(), nullptr);
  dialogs.Clear();
  status->btnEcrStatusClick();
  w.btnProperties->click();
  EXPECT_EQ(dialogs.Messages(), QStringList());
  EXPECT_EQ(Ctl().CallCount("ShowProperties"), 1);
}

TEST_F(LongRuns, ClosingTheMainWindowEndsTheRunFirst) {
  auto w = std::make_unique<TfmMain>();
  w->show();
  auto* full = w->Pages()->PageByClass<TfmFullStatus>();
  ASSERT_NE(full, nullptr);
  bool visibleAfterClose = false;
  RunFullStatus(*full, [&] {
    w->close();
    w->close();  // asked twice, closed once
    visibleAfterClose = w->isVisible();
  });
  EXPECT_TRUE(visibleAfterClose) << "the window stays while the run is on the stack";
  EXPECT_EQ(full->Memo->toPlainText().split(u'\n').last(), "<Прервано пользователем>");
  EXPECT_LT(Ctl().CallCount("GetCashReg"), 5) << "the run stopped at its next step";
  EXPECT_EQ(LongRun::Running(), 0);
  for (int i = 0; i < 10 && w->isVisible(); ++i) QCoreApplication::processEvents();
  EXPECT_FALSE(w->isVisible()) << "the close was repeated once the run had unwound";
}

}  // namespace
}  // namespace velmor::test
