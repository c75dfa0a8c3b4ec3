// What the files of operations share: the context of one operation, small
// encoders, and the hook through which a file adds its operations to the
// module's table.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/Utf.h"
#include "emulator/Control.h"
#include "emulator/Model.h"
#include "emulator/ResultCodes.h"

namespace velmor::emu {

enum Flags : int {
  kDevice = 1,    // needs a register answering at the current link
  kOperator = 2,  // the command carries the operator password
  kAdmin = 4,     // only the system administrator's password is accepted
};

struct Ctx {
  Control& c;
  World& w;
  Device* dev = nullptr;
  uint8_t cmd = 0;
  std::string reqData;  // parameters after the command byte (and password)
  std::string ansData;  // answer bytes after the command and result bytes
  std::u16string extra; // detail appended to the result text
  // Byte ranges of reqData (first, count) that hold a secret: the frame
  // shows them masked (Control::secretBytes).
  std::vector<std::pair<size_t, size_t>> secret;
  // The shift's totals as a Z report found them before it ran, for the
  // record the fiscal memory adds after it.
  std::optional<std::array<int64_t, 4>> closingTotals;
};

inline std::u16string U(std::string_view s) { return velmor::FromUtf8(s); }
inline std::u16string Num(int64_t n) { return U(std::to_string(n)); }

// The lowest `bytes` bytes of v, least significant first.
inline std::string Le(int64_t v, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return s;
}

inline const Profile& Prof(const Ctx& x) { return *x.dev->profile; }

// One operation: the register's command byte (0 when it sends none), its
// flags, and the function that does the work inside a world session. The
// device is linked and the password checked before fn runs, by the flags.
struct OpDef {
  uint8_t cmd;
  int flags;
  int (*fn)(Ctx&);
};

using OpRow = std::pair<std::string_view, OpDef>;

// A file of operations adds its rows at load time:
//   const OpRegistrar kFiscalOps{{"FNGetStatus", {0xFF, kDevice | kOperator, FNGetStatus}}, ...};
// A name that is already in the table is an error of the module's build and
// aborts loading, so two files never answer one operation.
struct OpRegistrar {
  OpRegistrar(std::initializer_list<OpRow> rows);
};

// Hooks: a file may watch the operations of the others.
//   afterLink   runs once an operation has linked its register, before the
//               password check and the operation itself;
//   beforeOp    runs after the password check; a value answers the
//               operation with that code and the operation does not run;
//   afterOp     runs after the operation with its code;
//   beforeRead  runs before ReadTable takes a field's value;
//   afterWrite  runs after WriteTable stored a field's value.
// Any of them may be null. Hooks run inside the world's session.
struct Hooks {
  void (*afterLink)(Ctx&) = nullptr;
  void (*beforeRead)(Ctx&, int table, int row, int field) = nullptr;
  void (*afterWrite)(Ctx&, int table, int row, int field) = nullptr;
  std::optional<int> (*beforeOp)(Ctx&, std::string_view operation) = nullptr;
  void (*afterOp)(Ctx&, std::string_view operation, int code) = nullptr;
};
struct HookRegistrar {
  explicit HookRegistrar(Hooks hooks);
};

// Shared steps of the base operations.
// Links the control to the register at its current connection settings.
int LinkDevice(Ctx& x, bool anyBaud = false);
// Prints lines on the device's tape.
int PrintLines(Ctx& x, std::vector<std::u16string> lines);
// Strict hexadecimal text: pairs of hex digits, blanks between bytes allowed.
bool ParseHexText(std::u16string_view text, std::string& bytes);
// The register's memory card (emulator/SDCard.cpp): its folder in the state
// folder, and the format that empties it.
std::filesystem::path SDCardFolder(const World& w, const Device& d);
int FormatSDCard(Ctx& x);
// The content of a memory dump (emulator/DumpStreams.cpp): byte `offset` of
// the device `code` of the register with this serial number.
uint32_t DumpSeed(const std::u16string& serial, int code);
uint8_t DumpByte(uint32_t seed, int64_t offset);
// The firmware update (emulator/FirmwareUpdate.cpp): the PortNumber the
// register reports, and the update's state as the control shows it when its
// status properties are read.
int PortNumberOf(const Device& d);
void ShowFirmwareUpdate(Control& c);
// Prints lines as the text printing operations do (kept in an open receipt).
int PrintTextLines(Ctx& x, std::vector<std::u16string> lines);
// Runs the hooks that follow a field's change.
void AfterTableWrite(Ctx& x, int table, int row, int field);
// Strict hex text: pairs of hex digits, blanks between bytes allowed.
bool ParseHex(std::u16string_view text, std::string& out);
// Appends a secret to reqData: the frame carries it, shown masked.
inline void AddSecret(Ctx& x, const std::string& bytes) {
  x.secret.emplace_back(x.reqData.size(), bytes.size());
  x.reqData += bytes;
}
// FileName as an absolute path (UTF-8), or the code for a missing or
// relative one (emulator/TableFiles.cpp).
int FileNameOf(Ctx& x, std::string& name);
// Zeroes the money and operation registers.
void ZeroRegisters(Device& d);
// GetFontMetrics' answer for the font of that number and metrics.
void PutFontMetrics(Ctx& x, int font, const FontDef& f);

}  // namespace velmor::emu
