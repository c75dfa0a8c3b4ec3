// A page test with the locale pinned to Russian and the driver steps without
// the connection the first call makes.
#pragma once

#include "tests/testprogram/ProbantTesting.h"

#include <QLocale>

#include <algorithm>
#include <string>
#include <vector>

namespace velmor::test {

class RussianPageTest : public ProbantTest {
 protected:
  void SetUp() override {
    ProbantTest::SetUp();
    previousLocale = QLocale();
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  }
  void TearDown() override {
    QLocale::setDefault(previousLocale);
    ProbantTest::TearDown();
  }
  std::vector<std::string> Steps() {
    std::vector<std::string> lines = PutsAndCalls();
    std::erase_if(lines, [](const std::string& l) { return l.rfind("call Connect", 0) == 0; });
    return lines;
  }
  static bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  QLocale previousLocale;
};

}  // namespace velmor::test
