#include "testprogram/LongRun.h"

#include "common/qt/Dialogs.h"
#include "driver/Exceptions.h"
#include "testprogram/PageSupport.h"

#include <QCoreApplication>
#include <QTimer>

#include <stdexcept>
#include <vector>

namespace velmor {

namespace {

QPointer<QWidget>& LeaseHolder() {
  static QPointer<QWidget> holder;
  return holder;
}
bool& LeaseTaken() {
  static bool taken = false;
  return taken;
}
// The innermost run; each run links to the one it interrupted.
LongRun*& InnermostRun() {
  static LongRun* run = nullptr;
  return run;
}
int& RunCount() {
  static int count = 0;
  return count;
}
struct TPendingAction {
  QPointer<QObject> Context;
  std::function<void()> Action;
};
std::vector<TPendingAction>& Pending() {
  static std::vector<TPendingAction> pending;
  return pending;
}
void RunPending() {
  std::vector<TPendingAction> actions;
  actions.swap(Pending());
  for (TPendingAction& a : actions)
    if (a.Context) QTimer::singleShot(0, a.Context.data(), std::move(a.Action));
}

}  // namespace

TDriverLease::TDriverLease(QWidget* Holder) {
  if (LeaseTaken()) throw std::logic_error("the driver is held by another run");
  LeaseTaken() = true;
  LeaseHolder() = Holder;
}

TDriverLease::~TDriverLease() {
  LeaseTaken() = false;
  LeaseHolder() = nullptr;
}

QWidget* TDriverLease::Holder() { return LeaseTaken() ? LeaseHolder().data() : nullptr; }

QString TDriverLease::BusyText(const QWidget* Holder) {
  return Res(u"Драйвер занят: дождитесь окончания операции на странице \"%1\".")
      .arg(Holder ? Holder->windowTitle() : QString());
}

void TDriverLease::CheckFree() {
  if (!LeaseTaken()) return;
  qt::MessageBox(BusyText(LeaseHolder().data()), QMessageBox::Warning, QMessageBox::Ok);
  throw EAbort();
}

LongRun::LongRun(QWidget* Page, bool& StopFlag) : LongRun(Page, StopFlag, TSharedDriver{}) { FLease.emplace(Page); }

LongRun::LongRun(QWidget*, bool& StopFlag, TSharedDriver) : FStopFlag(StopFlag), FOuter(InnermostRun()) {
  FStopFlag = false;
  InnermostRun() = this;
  ++RunCount();
}

LongRun::~LongRun() {
  InnermostRun() = FOuter;
  if (--RunCount() == 0) RunPending();
}

bool LongRun::step() {
  // A turn of the event loop, with the page's repainting, costs more than a
  // quick step: the events are let through once 10 ms have passed since the
  // last turn, which keeps the window painting at 100 turns a second.
  if (!FTurn.isValid() || FTurn.nsecsElapsed() >= 10'000'000) {
    QCoreApplication::processEvents();
    FTurn.start();
  }
  return FStopFlag;
}

void LongRun::StopAll() {
  for (LongRun* r = InnermostRun(); r; r = r->FOuter) r->FStopFlag = true;
}

int LongRun::Running() { return RunCount(); }

void LongRun::WhenAllDone(QObject* Context, std::function<void()> Action) {
  Pending().push_back({Context, std::move(Action)});
  if (RunCount() == 0) RunPending();
}

}  // namespace velmor
