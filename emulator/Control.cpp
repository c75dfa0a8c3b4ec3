/*
 * Keeps a table of typed property slots and runs operations on a shared World. A caller's value is
 * converted into a slot, an operation takes its settings from the slots and leaves its result
 * code, texts and frames there, and GetProperty hands them back. GetProperty, PutProperty and
 * Invoke hold the control's mutex from start to end, so the private methods they call must not
 * lock it again. World sessions are opened inside that lock and last only as long as the World is
 * needed. A 1C control uses none of the slots: it has a single property and passes its method
 * calls to a OneCDriver.
 */
#include "emulator/Control.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <mutex>

#include "common/BinUtils.h"
#include "common/Cp1251.h"
#include "common/Utf.h"
#include "emulator/Latency.h"
#include "emulator/OpSupport.h"
#include "emulator/OneCControl.h"
#include "emulator/ResultCodes.h"

namespace velmor::emu {
namespace {

// Atomic, so controls created on different threads still get different ids; the World's locks are
// released by this id.
std::atomic<uint64_t> g_nextId{1};

constexpr int32_t kFirstValueMethod = 10501;
constexpr int32_t kLastValueMethod = 10504;
constexpr int32_t kGetPortNames = 10505;
constexpr int32_t kFormatVersionId = 217;

// Gives a slot its starting kind. Enum is held as a plain integer, and a Variant stays empty until
// SetVariantBool or SetVariantInt gives it a kind.
int32_t VtOf(PType t) {
  switch (t) {
    case PType::Integer:
    case PType::Enum:
      return VELMOR_VT_INTEGER;
    case PType::WideString:
      return VELMOR_VT_WIDESTRING;
    case PType::WordBool:
      return VELMOR_VT_WORDBOOL;
    case PType::Currency:
      return VELMOR_VT_CURRENCY;
    case PType::Double:
      return VELMOR_VT_DOUBLE;
    case PType::DateTime:
      return VELMOR_VT_DATETIME;
    case PType::Variant:
      return VELMOR_VT_EMPTY;
  }
  return VELMOR_VT_EMPTY;
}

// Reads a whole decimal number with optional blanks around it: " -12 " gives -12, while "1 2" and
// "12a" fail. On failure out is left as it was.
bool ParseInt(std::u16string_view s, int64_t& out) {
  size_t i = 0;
  while (i < s.size() && s[i] == u' ') ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) neg = s[i++] == u'-';
  if (i >= s.size()) return false;
  int64_t v = 0;
  for (; i < s.size() && s[i] != u' '; ++i) {
    if (s[i] < u'0' || s[i] > u'9') return false;
    v = v * 10 + (s[i] - u'0');
    // Stopping above 2^40 keeps the next multiplication by 10 far from overflow; Convert then
    // applies the narrower 32-bit range.
    if (v > (int64_t{1} << 40)) return false;
  }
  while (i < s.size() && s[i] == u' ') ++i;
  if (i != s.size()) return false;
  out = neg ? -v : v;
  return true;
}

// Converts a value to the slot's kind as an automation server would.
bool Convert(PType target, const VelmorValue& v, Slot& out) {
  // Currency is kept out of isInt because its integer is scaled by 10000 and each target has to
  // treat it separately.
  const bool isInt = v.type == VELMOR_VT_INTEGER || v.type == VELMOR_VT_WORDBOOL || v.type == VELMOR_VT_INT64;
  const bool isReal = v.type == VELMOR_VT_DOUBLE || v.type == VELMOR_VT_DATETIME;
  switch (target) {
    case PType::Integer:
    case PType::Enum: {
      // Fractions are rounded to the nearest whole number, halves away from zero: a currency of
      // 1.5 arrives as 15000 and becomes 2.
      int64_t x;
      if (isInt)
        x = v.i;
      else if (v.type == VELMOR_VT_CURRENCY)
        x = std::llround(static_cast<double>(v.i) / 10000.0);
      else if (isReal && std::isfinite(v.d))
        x = std::llround(v.d);
      else if (v.type == VELMOR_VT_WIDESTRING) {
        if (!ParseInt(std::u16string_view(v.str ? v.str : u"", v.len), x)) return false;
      } else
        return false;
      // Both signed and unsigned 32-bit values are taken. 4294967295 passes and is stored as -1,
      // the same 32 bits.
      if (x < std::numeric_limits<int32_t>::min() || x > std::numeric_limits<uint32_t>::max()) return false;
      out.i = static_cast<int32_t>(static_cast<uint32_t>(x));
      out.vt = VELMOR_VT_INTEGER;
      return true;
    }
    case PType::WordBool:
      // True is stored as -1, the automation form with every bit set. Text is not accepted here,
      // not even "0" or "1".
      if (isInt || v.type == VELMOR_VT_CURRENCY)
        out.i = v.i != 0 ? -1 : 0;
      else if (isReal)
        out.i = v.d != 0 ? -1 : 0;
      else
        return false;
      out.vt = VELMOR_VT_WORDBOOL;
      return true;
    // The stored integer counts ten-thousandths, so 2.5 becomes 25000. Reals of 9e14 and above are
    // refused because the scaled value would come close to the 64-bit limit.
    case PType::Currency:
      if (v.type == VELMOR_VT_CURRENCY)
        out.i = v.i;
      else if (isInt)
        out.i = v.i * 10000;
      else if (isReal && std::isfinite(v.d) && std::fabs(v.d) < 9e14)
        out.i = std::llround(v.d * 10000.0);
      else
        return false;
      out.vt = VELMOR_VT_CURRENCY;
      return true;
    case PType::Double:
    case PType::DateTime:
      if (isReal)
        out.d = v.d;
      else if (isInt)
        out.d = static_cast<double>(v.i);
      else if (v.type == VELMOR_VT_CURRENCY)
        out.d = static_cast<double>(v.i) / 10000.0;
      else
        return false;
      out.vt = target == PType::Double ? VELMOR_VT_DOUBLE : VELMOR_VT_DATETIME;
      return true;
    case PType::WideString:
      // Only text and whole numbers become text; reals, dates and currency are a type mismatch.
      if (v.type == VELMOR_VT_WIDESTRING)
        out.s.assign(v.str ? v.str : u"", v.len);
      else if (isInt)
        out.s = velmor::FromUtf8(std::to_string(v.i));
      else
        return false;
      out.vt = VELMOR_VT_WIDESTRING;
      return true;
    case PType::Variant:
      // No value converts to a Variant, so a caller's write to such a property is refused.
      return false;
  }
  return false;
}

// Lets the time pass on a timed wait rather than a sleep: the module binds
// no newer glibc symbol than its floor has (compat/GlibcFloor*), and that
// covers the timed waits.
void Pause(std::chrono::steady_clock::duration time) {
  std::mutex pause;
  std::condition_variable never;
  std::unique_lock<std::mutex> lock(pause);
  // Nothing notifies this local condition, and the predicate stays false, so a spurious wake-up
  // goes back to waiting until the deadline.
  never.wait_until(lock, std::chrono::steady_clock::now() + time, [] { return false; });
}

}  // namespace

Control::Control(Kind kind) : kind_(kind), id_(g_nextId++), world_(World::Acquire()), slots_(kPropCount) {
  // The kinds must be set before anything is stored, because GetProperty picks the member to
  // return by the slot's kind. Factory values follow, and saved settings come last so that they
  // win.
  for (int i = 0; i < kPropCount; ++i) slots_[i].vt = VtOf(Info(static_cast<P>(i)).type);
  formatVersion_.vt = VELMOR_VT_INTEGER;
  formatVersion_.i = 30;
  if (kind_ != Kind::Main) return;
  // Factory settings of a fresh driver object.
  Set(P::ConnectionType, 0);
  Set(P::ComNumber, 1);
  Set(P::BaudRate, 6);
  Set(P::Timeout, 100);
  Set(P::TCPPort, 7778);
  SetStr(P::IPAddress, u"127.0.0.1");
  SetStr(P::ComputerName, u"127.0.0.1");
  SetBool(P::UseIPAddress, false);  // a link set up by the computer name alone goes there
  Set(P::ConnectionTimeout, 0);
  Set(P::Password, 30);
  Set(P::SysAdminPassword, 30);
  Set(P::FontType, 1);
  Set(P::StringQuantity, 1);
  Set(P::TableNumber, 1);
  Set(P::RowNumber, 1);
  Set(P::FieldNumber, 1);
  Set(P::ModelParamNumber, 1);
  SetBool(P::UseReceiptRibbon, true);
  SetBool(P::PointPosition, true);
  Set(P::DriverMajorVersion, 4);
  Set(P::DriverMinorVersion, 13);
  Set(P::DriverRelease, 0);
  Set(P::DriverBuild, 594);
  SetStr(P::DriverVersion, u"4.13.0.594");
  SetStr(P::ResultCodeDescription, ResultText(0));
  // Settings saved by SaveParams.
  World::Session s(*world_);
  // Settings are matched by property name, and names without a property are passed over. The
  // reference belongs to the World, so the session stays open while it is read.
  const auto& saved = world_->DriverParams();
  for (const auto& [name, value] : saved.items()) {
    for (int i = 0; i < kPropCount; ++i) {
      const PropInfo& pi = Info(static_cast<P>(i));
      if (pi.name != name) continue;
      // The saved value's own kind decides which member is filled. A fractional number, a null or
      // a nested value fits neither branch and leaves the factory setting.
      if (value.is_string())
        slots_[i].s = velmor::FromUtf8(value.get<std::string>());
      else if (value.is_number_integer() || value.is_boolean())
        slots_[i].i = value.is_boolean() ? (value.get<bool>() ? -1 : 0) : value.get<int64_t>();
    }
  }
}

Control::~Control() {
  World::Session s(*world_);
  world_->ReleaseLocksOf(id_);
}

void Control::Set(P p, int64_t v) {
  Slot& s = slots_[Idx(p)];
  // Brings a flag to the stored form: both 1 and 5 become -1.
  if (Info(p).type == PType::WordBool) v = v != 0 ? -1 : 0;
  s.i = v;
}
void Control::SetBool(P p, bool v) { slots_[Idx(p)].i = v ? -1 : 0; }
void Control::SetDouble(P p, double v) { slots_[Idx(p)].d = v; }
void Control::SetStr(P p, std::u16string v) { slots_[Idx(p)].s = std::move(v); }
// A Variant's kind changes with its value, so the kind is written too; the plain setters leave it
// alone.
void Control::SetVariantBool(P p, bool v) {
  Slot& s = slots_[Idx(p)];
  s.vt = VELMOR_VT_WORDBOOL;
  s.i = v ? -1 : 0;
}
void Control::SetVariantInt(P p, int32_t v) {
  Slot& s = slots_[Idx(p)];
  s.vt = VELMOR_VT_INTEGER;
  s.i = v;
}

// Stores the text that ErrorDescription returns and passes the status through, so a caller can
// fail in one return statement.
int32_t Control::Fail(int32_t status, std::u16string text) {
  error_ = std::move(text);
  return status;
}

int32_t Control::GetProperty(int32_t dispid, VelmorValue* out) {
  std::lock_guard<std::mutex> guard(mu_);
  if (!out) return Fail(VELMOR_E_INVALIDARG, u"Не задан приемник значения");
  *out = VelmorValue{};
  const Slot* slot = nullptr;
  if (kind_ == Kind::OneC) {
    if (dispid == kFormatVersionId) slot = &formatVersion_;
  } else {
    int idx = PropIndexById(dispid);
    // The pointer goes to the live slot, so what the firmware refresh writes below is what gets
    // returned.
    if (idx >= 0) slot = &slots_[idx];
    // The firmware update's state is worked out when it is looked at.
    if (idx == static_cast<int>(P::UpdateFirmwareStatus) || idx == static_cast<int>(P::UpdateFirmwareStatusMessage))
      ShowFirmwareUpdate(*this);
  }
  if (!slot)
    return Fail(VELMOR_E_MEMBERNOTFOUND,
                u"Неизвестный идентификатор свойства " + velmor::FromUtf8(std::to_string(dispid)));
  error_.clear();
  out->type = slot->vt;
  switch (slot->vt) {
    case VELMOR_VT_WIDESTRING:
      // The caller gets a pointer into out_, not into the slot, so a later change of the property
      // does not disturb it. It lasts until the next string is handed out, by this method or by
      // the port list.
      out_ = slot->s;
      out->str = out_.c_str();
      out->len = static_cast<uint32_t>(out_.size());
      break;
    case VELMOR_VT_DOUBLE:
    case VELMOR_VT_DATETIME:
      out->d = slot->d;
      break;
    // Integers, flags and raw currency share the integer member; an empty Variant returns its
    // integer with the empty kind.
    default:
      out->i = slot->i;
      break;
  }
  return VELMOR_S_OK;
}

int32_t Control::PutProperty(int32_t dispid, const VelmorValue* value) {
  std::lock_guard<std::mutex> guard(mu_);
  if (!value) return Fail(VELMOR_E_INVALIDARG, u"Не задано значение");
  if (kind_ == Kind::OneC) {
    if (dispid != kFormatVersionId)
      return Fail(VELMOR_E_MEMBERNOTFOUND,
                  u"Неизвестный идентификатор свойства " + velmor::FromUtf8(std::to_string(dispid)));
    Slot s;
    if (!Convert(PType::Integer, *value, s)) return Fail(VELMOR_E_TYPEMISMATCH, u"Несовместимый тип значения");
    formatVersion_.i = s.i;
    error_.clear();
    return VELMOR_S_OK;
  }
  int idx = PropIndexById(dispid);
  if (idx < 0)
    return Fail(VELMOR_E_MEMBERNOTFOUND,
                u"Неизвестный идентификатор свойства " + velmor::FromUtf8(std::to_string(dispid)));
  const PropInfo& pi = Info(static_cast<P>(idx));
  if (pi.readOnly)
    return Fail(VELMOR_E_READONLY, u"Свойство " + velmor::FromUtf8(std::string(pi.name)) + u" только для чтения");
  // Converting into a temporary first leaves the property untouched when the value does not fit.
  Slot s;
  if (!Convert(pi.type, *value, s))
    return Fail(VELMOR_E_TYPEMISMATCH,
                u"Несовместимый тип значения свойства " + velmor::FromUtf8(std::string(pi.name)));
  // The kind is not copied: it was fixed when the control was created. The other members are
  // overwritten too, so nothing of an earlier value remains.
  Slot& target = slots_[idx];
  target.i = s.i;
  target.d = s.d;
  target.s = std::move(s.s);
  error_.clear();
  const P p = static_cast<P>(idx);
  // These flags record which of two rival properties the user wrote last. Only writes through this
  // method move them; values an operation stores with the setters do not.
  if (p == P::ValueOfFieldString) fieldStringWrittenLast = true;
  if (p == P::ValueOfFieldInteger) fieldStringWrittenLast = false;
  if (p == P::TagValueBin) tagBinWrittenLast = true;
  if (p == P::TagValueVLN) tagBinWrittenLast = false;
  if (p == P::BarCode) barcodeHexWrittenLast = false;
  if (p == P::BarcodeHex) {
    // A page reading BarCode back after a write of the hexadecimal form sees
    // the code; an invalid text leaves BarCode and fails the operation.
    barcodeHexWrittenLast = true;
    const BinUtils::THexStrict read = BinUtils::HexToStrStrict(velmor::Cp1251::FromUnicode(target.s));
    if (read.Ok) slots_[Idx(P::BarCode)].s = velmor::Cp1251::ToUnicode(read.Bytes);
  }
  if (p == P::LineDataHex) lineHexWrittenLast = true;
  if (p == P::LineData) lineHexWrittenLast = false;
  if (p == P::BlockDataHex) blockHexWrittenLast = true;
  // Writing the code in either form withdraws the earlier block data.
  if (p == P::BarCode || p == P::BarcodeHex) blockHexWrittenLast = false;
  switch (p) {
    case P::ConnectionType:
    case P::ComNumber:
    case P::BaudRate:
    case P::IPAddress:
    case P::ComputerName:
    case P::UseIPAddress:
    case P::TCPPort:
      link.on = false;  // the next operation links from the new settings
      break;
    default:
      break;
  }
  // The slot already holds the requested state, but the operation writes the real one back when it
  // ends, so a failed connect reads as false. The write itself still succeeds; the outcome is in
  // ResultCode.
  if (p == P::Connected) {
    // Switching the state connects or disconnects like the operations do.
    const int op = OpIndexByName(target.i ? "Connect" : "Disconnect");
    if (op >= 0) RunOperation(op);
  }
  return VELMOR_S_OK;
}

int32_t Control::Invoke(int32_t dispid, VelmorValue* args, uint32_t nargs, VelmorValue* result) {
  std::lock_guard<std::mutex> guard(mu_);
  if (result) *result = VelmorValue{};
  if (kind_ == Kind::OneC) {
    // Created at the first method call and kept for the control's life. The format version is
    // passed with each call, so a change counts from the next one.
    if (!onec_) onec_ = std::make_unique<OneCDriver>();
    return onec_->Invoke(dispid, args, nargs, result, static_cast<int32_t>(formatVersion_.i), error_);
  }
  if (kind_ == Kind::Main) {
    const int op = OpIndexById(dispid);
    if (op >= 0) {
      if (nargs != 0) return Fail(VELMOR_E_BADPARAMCOUNT, u"Операция не принимает параметров");
      // A failed operation is still a successful call: its code goes into the result and the
      // properties, while the returned status stays VELMOR_S_OK.
      const int32_t code = RunOperation(op);
      if (result) {
        result->type = VELMOR_VT_INTEGER;
        result->i = code;
      }
      error_.clear();
      return VELMOR_S_OK;
    }
    if (dispid >= kFirstValueMethod && dispid <= kLastValueMethod) {
      if (nargs != 1 || !args) return Fail(VELMOR_E_BADPARAMCOUNT, u"Метод принимает один параметр");
      error_.clear();
      return VELMOR_S_OK;  // settings of the table editor, which has no window here
    }
    if (dispid == kGetPortNames) {
      if (nargs != 0) return Fail(VELMOR_E_BADPARAMCOUNT, u"Метод не принимает параметров");
      {
        // The inner block ends the session as soon as the list is copied. Reusing out_ ends the
        // life of any string handed out before.
        World::Session s(*world_);
        out_ = PortNames(*world_);
      }
      if (result) {
        result->type = VELMOR_VT_WIDESTRING;
        result->str = out_.c_str();
        result->len = static_cast<uint32_t>(out_.size());
      }
      error_.clear();
      return VELMOR_S_OK;
    }
  }
  return Fail(VELMOR_E_MEMBERNOTFOUND, u"Неизвестный идентификатор метода " + velmor::FromUtf8(std::to_string(dispid)));
}

int32_t Control::RunOperation(int opIndex) {
  // The waits look again every 50 ms until ConnectionTimeout has passed,
  // each look an operation of its own: the world is free between them.
  const std::string_view name = Info(static_cast<Op>(opIndex)).name;
  // The code that means "not yet" for the two waiting operations; 0 marks all the others, which
  // run once.
  int waitingCode = 0;
  if (name == "WaitForCheckClose") waitingCode = rc::WaitTimeout;
  if (name == "WaitConnection") waitingCode = rc::NoLink;
  int32_t code = RunOperationOnce(opIndex);
  if (!waitingCode || code != waitingCode) return code;
  using Clock = std::chrono::steady_clock;
  // Counted from the end of the first look. A timeout of 0 or less gives just that one; 120 ms
  // gives pauses of about 50, 50 and 20 ms, each followed by a look, if the looks take no time.
  // Any other code, success or error, ends the wait at once.
  const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(0, I(P::ConnectionTimeout)));
  while (code == waitingCode) {
    const auto now = Clock::now();
    if (now >= deadline) break;
    Pause(std::min<Clock::duration>(deadline - now, std::chrono::milliseconds(50)));
    code = RunOperationOnce(opIndex);
  }
  return code;
}

int32_t Control::RunOperationOnce(int opIndex) {
  const std::string name(Info(static_cast<Op>(opIndex)).name);
  std::string request, answer;
  std::u16string extra;
  // Ranges left from the previous frame would otherwise mask the wrong bytes of this one.
  secretBytes.clear();
  int code;
  std::u16string notice;
  int64_t latencyMs = 0;
  try {
    // Timeout is clamped to 1000..30000 for the session, so the factory value of 100 counts as
    // 1000.
    World::Session session(*world_, static_cast<int>(std::clamp<int64_t>(I(P::Timeout), 1000, 30000)));
    if (!session.Usable()) {
      code = session.Commit(extra);
    } else {
      // Worked out while the World is held, but waited for only after the session has closed, so
      // other controls are not kept waiting.
      latencyMs = OperationLatencyMs(*world_, name);
      if (auto scripted = world_->TakeScripted(name)) {
        // The register answers the command with the scripted code; nothing
        // is executed.
        code = *scripted;
        const char cmd = static_cast<char>(CommandOf(name));
        // The made-up frames are the command byte alone and the command byte with the low byte of
        // the code. A negative code or an operation without a command leaves both empty.
        if (code >= 0 && cmd) {
          request = std::string(1, cmd);
          answer = std::string{cmd, static_cast<char>(code & 0xFF)};
        }
      } else {
        code = RunDeviceOperation(*this, opIndex, request, answer, extra);
      }
    }
    std::u16string failed;
    if (session.Commit(failed) != 0) {
      // Not saved: the register is as it was, and the call says so.
      code = rc::NoLink;
      extra = failed;
      request.clear();
      answer.clear();
    }
    // The notice is fetched after the commit, while the session is still open.
    notice = world_->TakeNotice();
  } catch (...) {
    // An exception from the session or the operation ends here as a result code, so the properties
    // below are filled in this case too.
    code = rc::NoLink;
    extra = u"внутренняя ошибка эмулятора";
  }
  // The register's own time, spent without holding the world.
  if (latencyMs > 0) Pause(std::chrono::milliseconds(latencyMs));
  // The parts come in a fixed order: the code's text, then ": " and the details, then the notice
  // in brackets.
  std::u16string text = ResultText(code);
  if (!extra.empty()) text += u": " + extra;
  if (!notice.empty()) text += u" (" + notice + u")";
  Set(P::ResultCode, code);
  SetStr(P::ResultCodeDescription, std::move(text));
  // Masking works on the finished text. A range (5, 2) covers characters 15, 16, 18 and 19 and
  // keeps the blank at 17. The bounds test in the loop matters when a failed commit has emptied
  // the request but the ranges remain.
  std::u16string input = velmor::FromUtf8(velmor::BinUtils::StrToHex(request));
  // Each byte is two digits and a blank: a masked frame keeps its length.
  for (const auto& [from, count] : secretBytes)
    for (size_t i = from; i < from + count && 3 * i + 1 < input.size(); ++i) input[3 * i] = input[3 * i + 1] = u'*';
  SetStr(P::ECRInput, std::move(input));
  SetStr(P::ECROutput, velmor::FromUtf8(velmor::BinUtils::StrToHex(answer)));
  SetBool(P::Connected, connected);
  return code;
}

}  // namespace velmor::emu
