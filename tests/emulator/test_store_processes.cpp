/*
 * Runs the emulated register from several processes at once, all forked from the test and working
 * on one database. The children register receipts until they are killed, compete for the port, or
 * hold a lock, and they report back through pipes or exit statuses. The parent then compares those
 * reports with the stored device state or with the result codes of its own control. Children
 * forked here leave by _exit or by a signal, so none of them runs on into the rest of the test.
 */
#include <fcntl.h>
#include <poll.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <set>
#include <thread>

#include "StoreFixture.h"

namespace emutest {
namespace {

// Reads every number the child wrote so far without waiting.
int LastNumberIn(int fd, int last) {
  // An int is far smaller than PIPE_BUF, so each write to the pipe is atomic and a killed child
  // leaves no half number. The loop ends at end of file or when a non-blocking read finds nothing;
  // an empty pipe gives back the caller's own value.
  int n = 0;
  while (::read(fd, &n, sizeof n) == static_cast<ssize_t>(sizeof n)) last = n;
  return last;
}

TEST_F(StoreTest, AKilledProcessLosesNoReceiptThatReturned) {
  {
    // The block destroys this control before the first fork, so no child inherits a live one.
    auto d = Com1();
    Register(*d);
    ASSERT_EQ(d->OpenSession(), 0);
  }
  int last = Com1State()["documentNumber"].get<int>();
  // The fixed seed gives the same sequence of delays on each run.
  std::mt19937 random(20261226);
  for (int kill = 0; kill < 50; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    int pipeFd[2];
    ASSERT_EQ(::pipe2(pipeFd, O_CLOEXEC), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(pipeFd[0]);
      auto d = Com1();
      for (;;) {
        // A receipt that an earlier child left open is given up first.
        if (d->GetECRStatus() == 0 && d->ECRMode() == 8) d->CancelCheck();
        // A failed receipt is not reported; the next pass cancels whatever it left open and tries
        // again.
        if (Receipt(*d, 100) != 0) continue;
        const int n = LastDocument(*d);
        // The number goes out only after Receipt has returned, so whatever the parent reads was
        // promised to a caller.
        if (::write(pipeFd[1], &n, sizeof n) != static_cast<ssize_t>(sizeof n)) ::_exit(3);
      }
    }
    ::close(pipeFd[1]);
    // Every other kill lands while the child is starting; the rest once it
    // registers receipts, however slow the machine.
    int first = last;
    if (kill % 2 == 1) {
      pollfd p{pipeFd[0], POLLIN, 0};
      // If no number comes within 10 seconds the round goes on like an even one, so a stuck child
      // cannot hang the test here.
      if (::poll(&p, 1, 10000) == 1 && ::read(pipeFd[0], &first, sizeof first) == static_cast<ssize_t>(sizeof first))
        last = first;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 40000));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::fcntl(pipeFd[0], F_SETFL, O_NONBLOCK);
    // The child is already reaped, so nothing more can arrive and this drain ends at its last
    // report.
    last = LastNumberIn(pipeFd[0], last);
    ::close(pipeFd[0]);
    const nlohmann::json dev = Com1State();
    ASSERT_TRUE(dev.is_object()) << "the database opens";
    const int stored = dev["documentNumber"].get<int>();
    // The kill may fall between storing a receipt and reporting it. With 41 reported, 41 or 42 may
    // be stored; 40 would be a lost receipt.
    EXPECT_TRUE(stored == last || stored == last + 1) << "stored " << stored << ", last returned " << last;
    // Carry on from the stored number, or an unreported receipt would count against the next
    // round.
    last = stored;
    ExpectCountersAgree(dev);
  }
  EXPECT_GT(last, 3) << "the children got receipts through";
  auto d = Com1();
  EXPECT_EQ(d->GetECRStatus(), 0) << "a world starts on what the children left";
}

TEST_F(StoreTest, TwoProcessesRegisteringAtOnceShareOneNumbering) {
  constexpr int kReceipts = 20;
  {
    auto d = Com1();
    Register(*d);
    ASSERT_EQ(d->OpenSession(), 0);
  }
  const int before = Com1State()["documentNumber"].get<int>();
  pid_t pids[2];
  for (pid_t& p : pids) {
    p = ::fork();
    if (p == 0) {
      // The port lock keeps the other program out of this receipt.
      auto d = Com1();
      int done = 0;
      // At 200 microseconds or more a try, a child that never gets the lock sleeps at least 20
      // seconds in all and then exits with 4, apart from 2 for a failed receipt and 3 for a failed
      // unlock.
      for (int tries = 0; done < kReceipts && tries < 100000; ++tries) {
        if (d->LockPort() != 0) {
          std::this_thread::sleep_for(std::chrono::microseconds(200));
          continue;
        }
        if (Receipt(*d, 100 + done) != 0) ::_exit(2);
        ++done;
        if (d->UnlockPort() != 0) ::_exit(3);
      }
      ::_exit(done == kReceipts ? 0 : 4);
    }
  }
  for (pid_t p : pids) {
    int status = 0;
    ::waitpid(p, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  const nlohmann::json dev = Com1State();
  // Two children with 20 receipts each must add exactly 40; two receipts sharing a number would
  // leave the counter short.
  EXPECT_EQ(dev["documentNumber"].get<int>(), before + 2 * kReceipts);
  std::set<int> numbers;
  for (const auto& doc : dev["fiscal"]["docs"]) EXPECT_TRUE(numbers.insert(doc["number"].get<int>()).second);
  ExpectCountersAgree(dev);
}

TEST_F(StoreTest, APortLockHoldsAcrossProcessesUntilItsOwnerIsGone) {
  int toParent[2], toChild[2];
  // One pipe carries the result of the child's lock, the other keeps the child alive until the
  // parent has made its checks.
  ASSERT_EQ(::pipe(toParent), 0);
  ASSERT_EQ(::pipe(toChild), 0);
  auto d = Com1();
  ASSERT_EQ(d->GetShortECRStatus(), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    auto c = Com1();
    char byte = c->LockPort() == 0 ? 'L' : 'F';
    if (::write(toParent[1], &byte, 1) != 1) ::_exit(1);
    if (::read(toChild[0], &byte, 1) != 1) ::_exit(1);
    ::_exit(0);  // without unlocking
  }
  char byte = 0;
  ASSERT_EQ(::read(toParent[0], &byte, 1), 1);
  ASSERT_EQ(byte, 'L');
  EXPECT_EQ(d->LockPort(), -3);
  EXPECT_EQ(d->GetShortECRStatus(), -3) << "the port is another program's";
  // A control that does not own the lock cannot release it either.
  EXPECT_EQ(d->UnlockPort(), -3);
  ASSERT_EQ(::write(toChild[1], "x", 1), 1);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_EQ(d->LockPort(), 0) << "its owner is gone";
  EXPECT_EQ(d->GetShortECRStatus(), 0);
  // The lambda turns the expected -3 into exit status 0.
  EXPECT_EQ(InChild([] { return Com1()->LockPort() == -3 ? 0 : 1; }), 0) << "now this process holds it";
  ASSERT_EQ(d->UnlockPort(), 0);
  EXPECT_EQ(InChild([] { return Com1()->LockPort(); }), 0);
  ASSERT_EQ(d->LockPort(), 0);
  ASSERT_EQ(d->Disconnect(), 0);
  EXPECT_EQ(InChild([] { return Com1()->LockPort(); }), 0) << "Disconnect releases the control's locks";
  for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]}) ::close(fd);
}

// Another program that holds the database longer than the control's
// timeout: the call gives up with a code and says why.
TEST_F(StoreTest, AProgramHoldingTheDatabaseMakesACallFailNotHang) {
  auto d = Com1();
  ASSERT_EQ(d->GetShortECRStatus(), 0);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    sqlite3* db = nullptr;
    sqlite3_open(Database().c_str(), &db);
    // BEGIN IMMEDIATE takes the write lock at once; a plain BEGIN would hold nothing until the
    // first statement.
    const bool held = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    const char byte = held ? 'H' : 'F';
    if (::write(ready[1], &byte, 1) != 1) ::_exit(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    ::_exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ASSERT_EQ(byte, 'H');
  d->set_Timeout(100);
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(d->GetShortECRStatus(), -1);
  const auto waited = std::chrono::steady_clock::now() - t0;
  EXPECT_NE(Narrow(d->ResultCodeDescription()).find("Эмулятор занят другой программой"), std::string::npos)
      << Narrow(d->ResultCodeDescription());
  // The lock lasts 2500 ms and the control's timeout is 100 ms, so an answer within 2400 ms came
  // from the timeout and not from the lock being freed.
  EXPECT_LT(waited, std::chrono::milliseconds(2400)) << "it gave up before the other program let go";
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_EQ(d->GetShortECRStatus(), 0) << "and works once it has";
  ::close(ready[0]);
  ::close(ready[1]);
}

}  // namespace
}  // namespace emutest
