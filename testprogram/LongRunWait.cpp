// The waits of a long run: in the event loop, never spinning.
#include "testprogram/LongRun.h"

#include "driver/Exceptions.h"
#include "testprogram/untPages.h"

#include <QEventLoop>
#include <QTimer>

namespace velmor {

namespace {

// Between two calls that found the register busy.
constexpr int kBusyPauseMs = 50;

std::function<void(int)>& WaitHandler() {
  static std::function<void(int)> handler;
  return handler;
}

}  // namespace

void LongRun::Wait(int Ms) {
  if (WaitHandler()) {
    WaitHandler()(Ms);
    return;
  }
  QEventLoop loop;
  QTimer::singleShot(Ms < 0 ? 0 : Ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
}

void LongRun::SetWaitHandler(std::function<void(int Ms)> Handler) { WaitHandler() = std::move(Handler); }

void LongRun::RepeatWhile(int32_t Code, const std::function<int32_t()>& Call) {
  int32_t result = Call();
  while (result == Code) {
    if (step()) throw EAbort();
    Wait(kBusyPauseMs);
    if (FStopFlag) throw EAbort();
    result = Call();
  }
  TPage::Check(result);
}

}  // namespace velmor
