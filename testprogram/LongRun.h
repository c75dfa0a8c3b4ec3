// Long runs on the main thread and the driver-busy lease.
//
// A long run (a report walking hundreds of driver calls, a print or scan
// loop) keeps the window answering: after each step it lets the pending
// events through and then looks at its page's stop flag. While it runs, or
// while a page's worker runs, that page holds the driver: every other request
// (any page's button bracket, the main window's property dialogs) is refused
// with a message and sends nothing, so no request writes its properties into
// the middle of the run.
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

namespace velmor {

// The one process-wide holder of the driver at a time.
class TDriverLease {
 public:
  // Takes the driver for Holder (its window title names it in the refusal);
  // raises std::logic_error when another holds it already.
  explicit TDriverLease(QWidget* Holder);
  ~TDriverLease();
  TDriverLease(const TDriverLease&) = delete;
  TDriverLease& operator=(const TDriverLease&) = delete;

  // The holder now, null when the driver is free.
  static QWidget* Holder();
  // When the driver is held, shows "Драйвер занят: ..." and ends the
  // current handler with the silent abort; otherwise does nothing.
  static void CheckFree();
  static QString BusyText(const QWidget* Holder);
};

class LongRun {
 public:
  // Starts a run of Page, whose StopFlag it clears and watches; takes the
  // driver lease for its lifetime. Enter the page's bracket first.
  LongRun(QWidget* Page, bool& StopFlag);
  // A run that leaves the driver to other requests between its steps: a
  // test of the driver's own port lock, which other programs share anyway.
  // It is stopped and waited for as any run.
  struct TSharedDriver {};
  LongRun(QWidget* Page, bool& StopFlag, TSharedDriver);
  ~LongRun();
  LongRun(const LongRun&) = delete;
  LongRun& operator=(const LongRun&) = delete;

  // Lets the pending events through (the first step, then once 10 ms have
  // passed since the last turn); true when a stop was asked. Reach the
  // driver again through Driver() afterwards.
  bool step();
  bool Stopped() const { return FStopFlag; }

  // Waits in the event loop for Ms milliseconds: events and timers are
  // served meanwhile, and the processor is not kept busy.
  static void Wait(int Ms);
  // Replaces Wait (tests pass a clock of their own); null restores it.
  static void SetWaitHandler(std::function<void(int Ms)> Handler);
  // Makes the call; while it answers Code, lets the events through, waits
  // 50 ms and calls again. A stop asked meanwhile ends the handler with the
  // silent abort; the last code goes to TPage::Check.
  void RepeatWhile(int32_t Code, const std::function<int32_t()>& Call);

  // Sets the stop flag of every run (the main window does when it is closed
  // during a run).
  static void StopAll();
  // How many runs are on the stack.
  static int Running();
  // Runs Action (through the event loop) once the last run has unwound; at
  // once, also through the event loop, when none runs.
  static void WhenAllDone(QObject* Context, std::function<void()> Action);

 private:
  bool& FStopFlag;
  std::optional<TDriverLease> FLease;
  QElapsedTimer FTurn;
  LongRun* FOuter;
};

}  // namespace velmor
