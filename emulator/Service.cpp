/*
 * Runs the raw service commands that change the device or report its upgrade board. ServiceCommand
 * picks a handler by the second byte of the command; the handlers read their parameters from the
 * third byte on without checking the length, so the caller must pass the full six bytes. EnterDfu
 * stores an end time on the device, and InDfu compares the clock with it. Handlers that change the
 * device also mark the world dirty.
 */
#include "emulator/Service.h"

#include <algorithm>
#include <cmath>

#include "common/Cp1251.h"
#include "common/ServiceCommands.h"
#include "emulator/NetSupport.h"
#include "emulator/World.h"

namespace velmor::emu {

namespace {

constexpr uint8_t kDfu = 0xED;
constexpr uint8_t kNetworkSpeed = 0x0E;
constexpr uint8_t kBoardVersion = 0xEB;
constexpr int kNoData = 0x08;  // "Нет запрошенных данных"
constexpr int64_t kDefaultDfuSeconds = 10;
constexpr char kDefaultBoardVersion[] = " 1.0.3 ";

// Without the cast a signed char would turn 0xED into -19, and no case would match.
uint8_t Byte(const std::string& cmd, size_t i) { return static_cast<uint8_t>(cmd[i]); }

int EnterDfu(Ctx& x) {
  // The switch is held to 0..3600 seconds. The default 10 sets the end 10000 ms ahead; 0 ends the
  // mode at once.
  const int64_t seconds = std::clamp<int64_t>(
      net::SwitchInt(x.w, "dfuSeconds", "VELMOR_EMU_DFU_SECONDS", kDefaultDfuSeconds), 0, 3600);
  x.dev->dfuUntil = net::NowMs() + seconds * 1000;
  x.w.MarkDirty();
  // The answer still goes out; then the link is gone.
  x.c.connected = false;
  x.c.link.on = false;
  return rc::Ok;
}

// The device's date becomes that of the fiscal storage's last document; the
// time of day goes on.
int SetLastDocumentDate(Ctx& x, const std::string& cmd) {
  if (!std::equal(kLastFDDateConfirm.begin(), kLastFDDateConfirm.end(),
                  reinterpret_cast<const uint8_t*>(cmd.data()) + 2)) {
    x.extra = u"неверное подтверждение";
    return rc::BadParams;
  }
  Device& d = *x.dev;
  if (d.fiscal.docs.empty()) {
    x.extra = u"в ФН нет документов";
    return kNoData;
  }
  // Only whole days are subtracted: a document at 45300.9 and a clock at 45302.1 give -2, so the
  // offset drops by 172800 seconds.
  const int64_t days = static_cast<int64_t>(std::floor(d.fiscal.docs.back().dateTime)) -
                       static_cast<int64_t>(std::floor(d.Now()));
  d.clockOffset += days * 86400;
  d.pendingDate.reset();
  x.w.MarkDirty();
  return rc::Ok;
}

int SetNetworkSpeed(Ctx& x, const std::string& cmd) {
  // FE 0E 01 01 00 00 turns fast Ethernet on, FE 0E 01 00 00 00 turns it off.
  if (Byte(cmd, 2) != 1 || Byte(cmd, 3) > 1 || Byte(cmd, 4) != 0 || Byte(cmd, 5) != 0) {
    x.extra = u"неверный параметр";
    return rc::BadParams;
  }
  x.dev->fastEthernet = Byte(cmd, 3) == 1;
  x.w.MarkDirty();
  return rc::Ok;
}

int BoardVersion(Ctx& x, std::string& data) {
  if (!Prof(x).upgradeBoard) {
    x.extra = u"нет устройства модернизации";
    return rc::NotSupported;
  }
  std::u16string version = U(kDefaultBoardVersion);
  if (auto v = net::Switch(x.w, "boardVersion", "VELMOR_EMU_BOARD_VERSION"); v && v->is_string())
    version = U(v->get<std::string>());
  data = Cp1251::FromUnicode(version);
  return rc::Ok;
}

}  // namespace

bool IsServiceTable(const Profile& p, int table) { return table == 10 && !p.cashCore; }

int ServicePassword(const World& w) {
  const int64_t v = net::SwitchInt(w, "servicePassword", "VELMOR_EMU_SERVICE_PASSWORD", kDefaultServicePassword);
  // A switch value outside one digit, such as 12, falls back to the default.
  return v >= 0 && v <= 9 ? static_cast<int>(v) : kDefaultServicePassword;
}

bool InDfu(const Device& d) { return d.dfuUntil != 0 && net::NowMs() < d.dfuUntil; }

// `handled` has to be looked at before the result, since an unknown sub-command also returns
// NotSupported.
int ServiceCommand(Ctx& x, const std::string& cmd, std::string& data, bool& handled) {
  handled = true;
  switch (Byte(cmd, 1)) {
    case kDfu:
      return EnterDfu(x);
    case kLastFDDateCode:
      return SetLastDocumentDate(x, cmd);
    case kNetworkSpeed:
      return SetNetworkSpeed(x, cmd);
    case kBoardVersion:
      return BoardVersion(x, data);
    default:
      handled = false;
      return rc::NotSupported;
  }
}

}  // namespace velmor::emu
