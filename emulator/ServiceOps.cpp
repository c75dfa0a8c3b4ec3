// The register's service operations: the resets, the attribute printing, the
// decimal point, the service centre's password and the authorisation key.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "common/BinUtils.h"
#include "common/TextFile.h"
#include "emulator/OpSupport.h"
#include "emulator/Sha256.h"
#include "emulator/World.h"

namespace velmor::emu {

// Clears the money and receipt counters but keeps the stored documents and registrations. The
// caller has to mark the world dirty.
void ZeroRegisters(Device& d) {
  FiscalState& f = d.fiscal;
  f.cash = f.cashIn = f.cashOut = 0;
  f.shift = Totals{};
  f.grand = Totals{};
  f.receiptNumber = 0;
}

namespace {

using std::u16string;

// ------------------------------------------------------------ resets

int ResetSummary(Ctx& x) {
  if (x.dev->Mode() != 4) return rc::WrongMode;
  ZeroRegisters(*x.dev);
  x.w.MarkDirty();
  return rc::Ok;
}

// The model this is meant for is none of the emulated ones.
int InitEEPROM(Ctx&) { return rc::NotSupported; }

// ------------------------------------------------------------ attributes

int PrintAttribute(Ctx& x) {
  const int n = x.c.I(P::AttributeNumber);
  // The number is sent as a single byte, hence the limit of 255.
  if (n < 0 || n > 255) {
    x.extra = u"AttributeNumber " + Num(n);
    return rc::BadParams;
  }
  std::vector<u16string> lines = velmor::SplitLines(x.c.S(P::AttributeValue));
  // front() needs at least one line; with an empty value the number is still printed, as "5: ".
  if (lines.empty()) lines.emplace_back();
  lines.front() = Num(n) + u": " + lines.front();
  x.reqData = Le(n, 1);
  return PrintTextLines(x, std::move(lines));
}

// ------------------------------------------------------------ decimal point

int SetPointPosition(Ctx& x) {
  if (x.dev->sessionOpen) return rc::WrongMode;
  const bool two = x.c.B(P::PointPosition);
  // Only this one flag changes; the other bits of ecrFlags are kept.
  x.dev->ecrFlags = two ? (x.dev->ecrFlags | kPointPositionFlag) : (x.dev->ecrFlags & ~kPointPositionFlag);
  x.reqData = Le(two, 1);
  x.w.MarkDirty();
  return rc::Ok;
}

// ------------------------------------------------------------ service centre password

// The factory password of the service centre.
constexpr int64_t kDefaultSCPassword = 0;
constexpr int64_t kMaxSCPassword = 99999999;

// Setting and checking a password both go through here, so a change to the text hashed or to the
// hex form would make every stored hash fail.
std::string DigestOf(const std::string& salt, int64_t password) {
  const auto digest = Sha256(salt + ":" + std::to_string(password));
  return velmor::BinUtils::StrToHex(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
}

// An empty hash stands for the factory password. Otherwise the form is salt, colon, digest; the
// salt is hex, so the first colon is the divider, and a text without one matches nothing.
bool SCPasswordMatches(const Device& d, int64_t password) {
  if (d.scPasswordHash.empty()) return password == kDefaultSCPassword;
  const size_t colon = d.scPasswordHash.find(':');
  if (colon == std::string::npos) return false;
  return DigestOf(d.scPasswordHash.substr(0, colon), password) == d.scPasswordHash.substr(colon + 1);
}

// Four random values of 4 bytes make 16 bytes, which are 32 hex digits once the spaces are
// removed.
std::string NewSalt() {
  std::random_device random;
  std::string salt;
  for (int i = 0; i < 4; ++i) {
    const uint32_t v = random();
    salt += std::string(reinterpret_cast<const char*>(&v), sizeof v);
  }
  std::string hex = velmor::BinUtils::StrToHex(salt);
  hex.erase(std::remove(hex.begin(), hex.end(), ' '), hex.end());
  return hex;
}

int SetSCPassword(Ctx& x) {
  // The current password is read as unsigned, so -1 becomes 4294967295, while the new one keeps
  // its sign for the range check to refuse it.
  const int64_t current = static_cast<uint32_t>(x.c.I(P::SCPassword));
  const int64_t next = x.c.I(P::NewSCPassword);
  // Both passwords are registered as secrets before the first return, so a refused attempt is
  // covered too.
  AddSecret(x, Le(current, 4));
  AddSecret(x, Le(next, 4));
  // The current password is checked first: when it is wrong, the caller learns nothing about the
  // new one's range.
  if (!SCPasswordMatches(*x.dev, current)) return rc::WrongPassword;
  if (next < 0 || next > kMaxSCPassword) {
    x.extra = u"NewSCPassword: 0..99999999";
    return rc::BadParams;
  }
  // The factory password is kept as an empty hash, the same state as a device whose password was
  // never set.
  if (next == kDefaultSCPassword) {
    x.dev->scPasswordHash.clear();
  } else {
    const std::string salt = NewSalt();
    x.dev->scPasswordHash = salt + ":" + DigestOf(salt, next);
  }
  x.w.MarkDirty();
  return rc::Ok;
}

// ------------------------------------------------------------ authorisation key

constexpr size_t kAuthKeyBytes = 16;

// Checks the key, 32 hex digits for 16 bytes, and registers it as a secret. The local copy is then
// overwritten and nothing is handed back: the device remembers only that a key is present.
int KeyOf(Ctx& x) {
  std::string key;
  if (!ParseHex(x.c.S(P::AuthKey), key) || key.size() != kAuthKeyBytes) {
    x.extra = u"AuthKey: 16 байт HEX";
    return rc::BadParams;
  }
  AddSecret(x, key);
  std::fill(key.begin(), key.end(), '\0');
  return rc::Ok;
}

int WriteAuthKey(Ctx& x) {
  if (const int code = KeyOf(x)) return code;
  // The key's form is checked before this, so a malformed key gives BadParams even when one is
  // already written.
  if (x.dev->authKeyPresent) {
    x.extra = u"ключ уже записан";
    return rc::WrongMode;
  }
  x.dev->authKeyPresent = true;
  x.w.MarkDirty();
  return rc::Ok;
}

// The counterpart of WriteAuthKey: it needs a key to be present. As the key itself is not kept, no
// field changes.
int RewriteAuthKey(Ctx& x) {
  if (const int code = KeyOf(x)) return code;
  if (!x.dev->authKeyPresent) {
    x.extra = u"ключ не записан";
    return rc::WrongMode;
  }
  x.w.MarkDirty();
  return rc::Ok;
}

// Succeeds without a key as well; afterwards WriteAuthKey is accepted again.
int ResetAuthKey(Ctx& x) {
  x.dev->authKeyPresent = false;
  x.w.MarkDirty();
  return rc::Ok;
}

// SetSCPassword carries neither kAdmin nor kOperator; its handler compares the service centre's
// own password instead.
const OpRegistrar kServiceOps{
    {"ResetSummary", {0x27, kDevice | kAdmin, ResetSummary}},
    {"InitEEPROM", {0x2C, kDevice | kAdmin, InitEEPROM}},
    {"PrintAttribute", {0x2A, kDevice | kOperator, PrintAttribute}},
    {"SetPointPosition", {0x2B, kDevice | kAdmin, SetPointPosition}},
    {"SetSCPassword", {0x0C, kDevice, SetSCPassword}},
    {"WriteAuthKey", {0x4A, kDevice | kAdmin, WriteAuthKey}},
    {"RewriteAuthKey", {0x4B, kDevice | kAdmin, RewriteAuthKey}},
    {"ResetAuthKey", {0x4C, kDevice | kAdmin, ResetAuthKey}},
};

}  // namespace
}  // namespace velmor::emu
