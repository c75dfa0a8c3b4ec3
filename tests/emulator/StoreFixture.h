// Steps shared by the tests of the world's database: a fiscal register, a
// receipt, child processes and the database's own view of the registers.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "FiscalFixture.h"

namespace emutest {

// Runs the body in a child process; its exit code is the body's result (99
// when it did not exit by itself).
inline int InChild(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    int rc = 1;
    try {
      rc = body();
    } catch (...) {
    }
    ::_exit(rc);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

class StoreTest : public FiscalTest {
 protected:
  // A sale receipt of two lines paid in cash; the result of the close.
  static int Receipt(velmor::TVelmor& d, int64_t kop) {
    d.set_CheckType(0);
    if (int rc = d.OpenCheck()) return rc;
    for (int i = 0; i < 2; ++i) {
      d.set_Price(Rub(kop));
      d.set_Quantity(1);
      d.set_Department(1);
      d.set_StringForPrinting(u"Товар");
      if (int rc = d.Sale()) return rc;
    }
    d.set_Summ1(Rub(2 * kop));
    d.set_Summ2(Rub(0));
    d.set_Summ3(Rub(0));
    d.set_Summ4(Rub(0));
    d.set_DiscountOnCheck(0);
    return d.CloseCheck();
  }
  static int LastDocument(velmor::TVelmor& d) {
    EXPECT_EQ(d.FNGetStatus(), 0);
    return d.DocumentNumber();
  }
  // The com1 register as the database has it.
  nlohmann::json Com1State() const {
    nlohmann::json s = ReadState();
    for (auto& d : s["devices"])
      if (d["name"] == "com1") return d;
    return {};
  }
  // Documents of the receipts and their money agree with the registers.
  static void ExpectCountersAgree(const nlohmann::json& dev) {
    int64_t receipts = 0, sum = 0;
    int last = 0;
    for (const auto& doc : dev["fiscal"]["docs"]) {
      EXPECT_EQ(doc["number"].get<int>(), last + 1) << "numbers run without a gap";
      last = doc["number"].get<int>();
      if (doc["type"] != 3) continue;
      ++receipts;
      sum += doc["total"].get<int64_t>();
    }
    EXPECT_EQ(dev["documentNumber"].get<int>(), last);
    EXPECT_EQ(dev["fiscal"]["grand"]["counts"][0].get<int64_t>(), receipts);
    EXPECT_EQ(dev["fiscal"]["grand"]["sums"][0].get<int64_t>(), sum);
  }
  // No file of a half-done write stays in the folder.
  void ExpectNoTemporaryFiles() const {
    for (const auto& e : fs::directory_iterator(Dir())) {
      const std::string name = e.path().filename().string();
      EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
      EXPECT_EQ(name.find("-journal"), std::string::npos) << name;
    }
  }
};

}  // namespace emutest
