// Runs of the FN receipt pages that read the documents they made back from
// the emulated register: the locale pinned to Russian, the storage
// registered and a session opened through the pages, and a document's
// top-level tags in hexadecimal.
#pragma once

#include "E2EFixture.h"
#include "common/BinUtils.h"
#include "testprogram/fiscalstorage/fmuFN.h"

#include <QLocale>

#include <string>
#include <vector>

namespace velmor::e2e {

class FNDocumentEndToEnd : public FiscalEndToEnd {
 protected:
  void SetUp() override {
    FiscalEndToEnd::SetUp();
    previousLocale = QLocale();
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  }
  void TearDown() override {
    QLocale::setDefault(previousLocale);
    FiscalEndToEnd::TearDown();
  }
  // The document's top-level tags in hexadecimal ("F0 03 05 00 ..."), and
  // its type.
  static std::vector<std::string> DocumentTags(int number, int& type) {
    const auto d = Driver();
    d->set_DocumentNumber(number);
    EXPECT_EQ(d->FNRequestFiscalDocumentTLV(), 0);
    type = d->DocumentType();
    std::vector<std::string> tags;
    while (d->FNReadFiscalDocumentTLV() == 0)
      tags.push_back(BinUtils::StrToHex(Cp1251::FromUnicode(d->TLVData())));
    return tags;
  }
  static bool Holds(const std::vector<std::string>& tags, const std::string& hex) {
    for (const auto& t : tags)
      if (t == hex) return true;
    return false;
  }
  // Registers the storage through its page and opens a session on
  // "Состояние ФН".
  void OpenSession(TfmMain& w) {
    RegisterFromPage(w);
    auto* status = w.findChild<TfmFN*>();
    ASSERT_NE(status, nullptr);
    Click(status, "btnFNOpenSession");
    ASSERT_TRUE(w.edtResult->text().startsWith("(0) ")) << w.edtResult->text().toStdString();
  }

  QLocale previousLocale;
};

}  // namespace velmor::e2e
