// The firmware update: the method the connection allows, the file it takes,
// its states over time, the cancel, a failure on demand and the busy answer
// of the register's other operations while it runs.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "EmuFixture.h"

namespace emutest {
namespace {

// Runs firmware updates through the driver and compares return code, status and message as time
// passes: status 0 before a first update, 1 while it runs, 2 at its end, 3 after a cancel and 4
// after a failure. A test writes switches.json to set the duration, calls Start and polls the
// status, sleeping where the end has to come by time. The switches are written before the Start
// that depends on them, also when the control is already connected.
class FirmwareUpdate : public EmuTest {
 protected:
  // Replaces the whole file, so a switch missing from j is dropped. The temporary stream closes at
  // the end of the statement, before the next driver call.
  void Switches(const nlohmann::json& j) { std::ofstream(Dir() / "switches.json") << j.dump(); }
  // The name comes from the size, so files of different sizes can exist together in one test.
  std::u16string File(size_t size) {
    const fs::path p = Dir() / ("fw" + std::to_string(size) + ".bin");
    std::ofstream(p, std::ios::binary) << std::string(size, 'F');
    return velmor::FromUtf8(p.string());
  }
  // A result of 0 means the update was accepted, not that it has finished.
  int Start(velmor::TVelmor& d, int method, const std::u16string& file) {
    d.set_UpdateFirmwareMethod(method);
    d.set_FileName(file);
    return d.UpdateFirmware();
  }
  static void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

TEST_F(FirmwareUpdate, TheMethodMustFitTheConnectionAndTheFileMustBeReadable) {
  auto d = Com1();
  EXPECT_EQ(d->UpdateFirmwareStatus(), 0);
  EXPECT_EQ(d->UpdateFirmwareStatusMessage(), u"Обновление не выполнялось");
  ASSERT_EQ(d->GetECRStatus(), 0);
  EXPECT_EQ(d->PortNumber(), 0);
  EXPECT_NE(Start(*d, 0, File(100)), 0) << "no DFU on a serial port";
  EXPECT_NE(d->ResultCodeDescription().find(u"USB"), std::u16string::npos);
  // An empty file, one byte over 16 MiB (16777217), a missing path and a directory. Method 1 suits
  // this connection, so the file is what gets refused.
  for (const std::u16string& bad : {File(0), File((16u << 20) + 1), velmor::FromUtf8((Dir() / "none.bin").string()),
                                    velmor::FromUtf8(Dir().string())})
    EXPECT_NE(Start(*d, 1, bad), 0) << Narrow(bad);
  EXPECT_EQ(d->UpdateFirmwareStatus(), 0);
  EXPECT_NE(Start(*d, 2, File(100)), 0);

  // A register connected by USB takes DFU, and reports version D.3.
  std::ofstream(Dir() / "registers.json") << R"({"registers": [{"name": "com1", "comNumber": 1, "baudRate": 115200,
      "profile": "model254", "serialNumber": "0467100000012345"}]})";
  // Without the reset, Com1 would build the new control while the old one still existed.
  d.reset();
  d = Com1();
  ASSERT_EQ(d->GetECRStatus(), 0);
  EXPECT_EQ(d->PortNumber(), 1);
  EXPECT_EQ(d->ECRSoftVersion().substr(0, 3), u"D.3");
  // With a duration of 0 the first status query already finds the end.
  Switches({{"firmwareUpdateMs", 0}});
  EXPECT_EQ(Start(*d, 0, File(100)), 0);
  EXPECT_EQ(d->UpdateFirmwareStatus(), 2);
}

TEST_F(FirmwareUpdate, TheStatusRisesToTheEndWhileTheRegisterAnswersOnlyTheCancel) {
  Switches({{"firmwareUpdateMs", 400}});
  auto d = Com1();
  ASSERT_EQ(Start(*d, 1, File(1000)), 0);
  ASSERT_EQ(d->UpdateFirmwareStatus(), 1);
  // rfind from position 0 matches a prefix only; the percentage itself depends on timing and is
  // not compared.
  EXPECT_EQ(d->UpdateFirmwareStatusMessage().rfind(u"Идет обновление прошивки: ", 0), 0u);
  EXPECT_EQ(d->UpdateFirmwareStatusMessage().back(), u'%');
  EXPECT_EQ(d->GetECRStatus(), 0x73);
  EXPECT_NE(d->ResultCodeDescription().find(u"обновление прошивки"), std::u16string::npos);
  EXPECT_EQ(Start(*d, 1, File(1000)), 0x73) << "no second update meanwhile";
  auto other = NewDriver();  // another control sees the same register busy
  other->set_ComNumber(1);
  EXPECT_EQ(other->GetShortECRStatus(), 0x73);
  other.reset();
  Sleep(450);
  EXPECT_EQ(d->UpdateFirmwareStatus(), 2);
  EXPECT_EQ(d->UpdateFirmwareStatusMessage(), u"Обновление прошивки завершено");
  EXPECT_EQ(d->GetECRStatus(), 0);
  EXPECT_NE(d->CancelFirmwareUpdate(), 0) << "nothing to cancel";
}

TEST_F(FirmwareUpdate, ACancelOrAFailureEndsTheUpdate) {
  Switches({{"firmwareUpdateMs", 60000}});
  auto d = Com1();
  ASSERT_EQ(Start(*d, 1, File(10)), 0);
  // The cancel below still succeeds, so disconnecting does not stop the update.
  EXPECT_EQ(d->Disconnect(), 0) << "Disconnect is let through";
  ASSERT_EQ(d->CancelFirmwareUpdate(), 0);
  EXPECT_EQ(d->UpdateFirmwareStatus(), 3);
  EXPECT_EQ(d->UpdateFirmwareStatusMessage(), u"Обновление прошивки прервано");
  EXPECT_EQ(d->GetECRStatus(), 0);

  Switches({{"firmwareUpdateMs", 200}, {"firmwareFailAt", 40}});
  ASSERT_EQ(Start(*d, 1, File(10)), 0);
  EXPECT_EQ(d->UpdateFirmwareStatus(), 1);
  // 120 ms is less than the full 200, so status 4 comes from the failure and not from the end of
  // the time.
  Sleep(120);
  EXPECT_EQ(d->UpdateFirmwareStatus(), 4);
  EXPECT_EQ(d->UpdateFirmwareStatusMessage(), u"Ошибка обновления прошивки");
  EXPECT_EQ(d->GetECRStatus(), 0);
}

}  // namespace
}  // namespace emutest
