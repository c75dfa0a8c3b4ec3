// The register's firmware update: started from a file by USB (DFU) or by the
// serial line (XMODEM), it runs for a while with no thread of its own: its
// state is worked out from the time since the start whenever somebody looks.
// While it runs, the register answers nothing else but the cancel.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "common/Utf.h"
#include "emulator/NetSupport.h"
#include "emulator/OpSupport.h"
#include "emulator/World.h"

namespace velmor::emu {

namespace fs = std::filesystem;

namespace {

// The size check uses a strict comparison, so a file of exactly 16,777,216 bytes still passes.
constexpr uintmax_t kMaxFirmwareSize = 16u << 20;
constexpr int64_t kDefaultDurationMs = 5000;

// Holds only what is fixed at the start, plus the cancel flag. Progress is never stored; StatusOf
// derives it on every look, so nothing has to advance or finish an update.
struct Update {
  int64_t startMs = 0;
  int64_t durationMs = kDefaultDurationMs;
  int failAt = -1;  // the percentage at which it fails, -1 never
  bool cancelled = false;
};
// Guards both maps below. Running and StatusOf do not lock it themselves; as the mutex is not
// recursive, their callers must already hold it.
std::mutex gMu;
// By register; and the register each control last updated.
std::map<std::string, Update>& Updates() {
  static std::map<std::string, Update> updates;
  return updates;
}
// Maps a control's id to a key of Updates, so ShowFirmwareUpdate can report without a device at
// hand.
std::map<uint64_t, std::string>& Watched() {
  static std::map<uint64_t, std::string> watched;
  return watched;
}
std::string Key(const World& w, const std::string& device) { return w.Dir().string() + '\n' + device; }

// The steady clock keeps progress unaffected by changes of the system time; only differences
// between two readings mean anything.
int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// 1 running with its percentage, 2 done, 3 cancelled, 4 failed.
int StatusOf(const Update& u, int& percent) {
  const int64_t elapsed = NowMs() - u.startMs;
  // With 5000 ms and 1250 ms elapsed this gives 25. A zero duration counts as complete at once,
  // which also avoids dividing by zero.
  percent = u.durationMs <= 0 ? 100 : static_cast<int>(std::min<int64_t>(100, elapsed * 100 / u.durationMs));
  // The order matters: a cancelled update stays cancelled although its percentage keeps growing,
  // and a failure at 100 wins over completion. A failAt above 100 is never reached, since the
  // percentage is capped.
  if (u.cancelled) return 3;
  if (u.failAt >= 0 && percent >= u.failAt) return 4;
  return percent >= 100 ? 2 : 1;
}

bool Running(const World& w, const Device& d) {
  auto it = Updates().find(Key(w, d.name));
  int percent = 0;
  return it != Updates().end() && StatusOf(it->second, percent) == 1;
}

int UpdateFirmware(Ctx& x) {
  const int method = x.c.I(P::UpdateFirmwareMethod);
  if (method == 0 && PortNumberOf(*x.dev) != 1) {
    x.extra = u"DFU только при подключении по USB";
    return rc::BadDriverParam;
  }
  if (method == 1 && x.dev->connectionType != 0) {
    x.extra = u"XMODEM только при подключении по RS-232";
    return rc::BadDriverParam;
  }
  if (method != 0 && method != 1) {
    x.extra = u"UpdateFirmwareMethod " + Num(method);
    return rc::BadDriverParam;
  }
  // The file is only read, never run.
  const fs::path file(velmor::ToUtf8(x.c.S(P::FileName)));
  std::error_code ec;
  // The error_code overloads report a missing or unreadable path through ec instead of throwing;
  // the temporary stream then proves the file can be opened.
  const uintmax_t size = fs::file_size(file, ec);
  if (ec || !fs::is_regular_file(file, ec) || !std::ifstream(file, std::ios::binary)) {
    x.extra = u"файл прошивки не прочитан";
    return rc::BadDriverParam;
  }
  if (size == 0 || size > kMaxFirmwareSize) {
    x.extra = u"размер файла прошивки " + Num(static_cast<int64_t>(size));
    return rc::BadDriverParam;
  }
  Update u;
  u.startMs = NowMs();
  // The switches are read once here, so changing them later does not affect a running update. A
  // negative duration becomes 0.
  u.durationMs = std::max<int64_t>(0, net::SwitchInt(x.w, "firmwareUpdateMs", "VELMOR_EMU_FIRMWARE_MS",
                                                     kDefaultDurationMs));
  u.failAt = static_cast<int>(net::SwitchInt(x.w, "firmwareFailAt", "VELMOR_EMU_FIRMWARE_FAIL_AT", -1));
  std::lock_guard<std::mutex> guard(gMu);
  const std::string key = Key(x.w, x.dev->name);
  // Replaces the record of the register's earlier update, including its cancel flag.
  Updates()[key] = u;
  Watched()[x.c.Id()] = key;
  return rc::Ok;
}

int CancelFirmwareUpdate(Ctx& x) {
  std::lock_guard<std::mutex> guard(gMu);
  auto it = Updates().find(Key(x.w, x.dev->name));
  // Without the Running test a late cancel would turn a finished or failed update into a cancelled
  // one, because StatusOf looks at the flag first.
  if (it == Updates().end() || !Running(x.w, *x.dev)) {
    x.extra = u"обновление прошивки не выполняется";
    return rc::WrongMode;
  }
  it->second.cancelled = true;
  return rc::Ok;
}

std::optional<int> BeforeOp(Ctx& x, std::string_view operation) {
  if (!x.dev || operation == "CancelFirmwareUpdate" || operation == "Disconnect") return std::nullopt;
  std::lock_guard<std::mutex> guard(gMu);
  // The refusal lifts by itself once the elapsed time takes the status out of 1.
  if (!Running(x.w, *x.dev)) return std::nullopt;
  x.extra = u"идет обновление прошивки";
  return rc::WrongMode;
}

const OpRegistrar kFirmwareOps{
    {"UpdateFirmware", {0, kDevice | kOperator, UpdateFirmware}},
    {"CancelFirmwareUpdate", {0, kDevice | kOperator, CancelFirmwareUpdate}},
};
const HookRegistrar kFirmwareHooks{{nullptr, nullptr, nullptr, BeforeOp, nullptr}};

}  // namespace

// A profile's non-negative port number takes precedence. The fallback yields only 2 or 0, so the
// DFU check in UpdateFirmware passes only with a profile that says 1.
int PortNumberOf(const Device& d) {
  if (d.profile && d.profile->portNumber >= 0) return d.profile->portNumber;
  return d.connectionType == 6 ? 2 : 0;
}

void ShowFirmwareUpdate(Control& c) {
  int status = 0, percent = 0;
  {
    std::lock_guard<std::mutex> guard(gMu);
    auto watched = Watched().find(c.Id());
    if (watched != Watched().end()) {
      auto it = Updates().find(watched->second);
      if (it != Updates().end()) status = StatusOf(it->second, percent);
    }
  }
  // Indexed by status, so the order must match StatusOf's codes, with 0 for a control that has
  // started no update.
  static const char16_t* const kTexts[] = {u"Обновление не выполнялось", u"Идет обновление прошивки: ",
                                           u"Обновление прошивки завершено", u"Обновление прошивки прервано",
                                           u"Ошибка обновления прошивки"};
  std::u16string text = kTexts[status];
  if (status == 1) text += Num(percent) + u"%";
  c.Set(P::UpdateFirmwareStatus, status);
  c.SetStr(P::UpdateFirmwareStatusMessage, std::move(text));
}

}  // namespace velmor::emu
