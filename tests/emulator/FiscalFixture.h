// A register on COM1 and the steps that bring it into fiscal mode.
#pragma once

#include <string>

#include "EmuFixture.h"
#include "common/Cp1251.h"
#include "common/RegNumber.h"
#include "driver/Types.h"

namespace emutest {

inline velmor::Currency Rub(int64_t kopecks) { return velmor::Currency::FromRaw(kopecks * 100); }
inline int64_t Kop(velmor::Currency c) { return c.Raw() / 100; }

class FiscalTest : public EmuTest {
 protected:
  static constexpr char16_t kINN[] = u"7707083893";

  // The registration number that fits the INN and the register's serial.
  static std::u16string RnmFor(velmor::TVelmor& d, std::u16string_view inn, std::u16string_view number = u"0000000001") {
    EXPECT_EQ(d.ReadSerialNumber(), 0);
    return velmor::GenerateRNM(number, inn, d.SerialNumber(), velmor::RnmFill::KeepLonger);
  }
  static void SetRegistration(velmor::TVelmor& d, std::u16string_view inn = kINN, int taxType = 1, int workMode = 0) {
    d.set_INN(std::u16string(inn));
    d.set_KKTRegistrationNumber(RnmFor(d, inn));
    d.set_TaxType(taxType);
    d.set_WorkMode(workMode);
  }
  // Registers the storage; fails the test when it does not.
  static void Register(velmor::TVelmor& d, int workMode = 0) {
    SetRegistration(d, kINN, 1, workMode);
    ASSERT_EQ(d.FNBuildRegistrationReport(), 0) << Narrow(d.ResultCodeDescription());
  }
  static int LifeState(velmor::TVelmor& d) {
    EXPECT_EQ(d.FNGetStatus(), 0);
    return d.FNLifeState();
  }
  std::string Tape() const { return ReadFileBytes(Dir() / "tape-com1.txt"); }
  // The tape as UTF-8 text.
  std::string TapeText() const { return velmor::ToUtf8(velmor::Cp1251::ToUnicode(Tape())); }
};

}  // namespace emutest
