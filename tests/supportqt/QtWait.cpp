/*
 * Polls a condition on the calling thread and handles Qt events between checks; the condition is
 * tested before the deadline, so one that already holds succeeds even with a timeout of 0.
 */
#include "tests/supportqt/QtWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace velmor::testing {

bool WaitUntil(const std::function<bool()>& Condition, int TimeoutMs) {
  QDeadlineTimer Deadline(TimeoutMs);
  while (!Condition()) {
    if (Deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  return true;
}

}  // namespace velmor::testing
