/*
 * Answers 1C's method calls by turning them into operations of a register control. Invoke checks
 * the arguments and runs the handler from the method's row; the handler reads and fills the
 * caller's arguments through a Call and reports refusals through Fail. Every connection owns its
 * own main control, on which handlers set properties and then run an operation, a non-zero code
 * failing the method. State that the operations do not hand back is read from the register Locate
 * finds inside a World::Session. Opening a connection yields an id, which the device methods need
 * until Close drops it.
 */
#include "emulator/OneCControl.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <pugixml.hpp>
#include <sstream>
#include <string_view>
#include <tuple>
#include <vector>

#include "common/Cp1251.h"
#include "common/Utf.h"
#include "driver/Velmor1C30.h"
#include "emulator/Control.h"
#include "emulator/FiscalSupport.h"
#include "emulator/ResultCodes.h"
#include "emulator/World.h"

namespace velmor::emu {

using std::u16string;
using std::u16string_view;

// ------------------------------------------------------------ the call

class OneCDriver::Call {
 public:
  // Works on the caller's own array without copying it and without checking indexes or types;
  // Invoke has compared both with the method's signature before a Call exists.
  Call(OneCDriver& d, VelmorValue* args) : d_(d), args_(args) {}
  u16string Text(int i) const { return u16string(args_[i].str ? args_[i].str : u"", args_[i].len); }
  int32_t Int(int i) const { return static_cast<int32_t>(args_[i].i); }
  bool Bool(int i) const { return args_[i].i != 0; }
  double Dbl(int i) const { return args_[i].d; }
  int64_t I64(int i) const { return args_[i].i; }
  const VelmorValue& Raw(int i) const { return args_[i]; }
  // The argument points into texts_, which the next Invoke clears, so the caller has to copy the
  // text before then. Writing also replaces the input: an argument read after Out gives the new
  // text.
  void Out(int i, u16string text) {
    d_.texts_.push_back(std::move(text));
    const u16string& kept = d_.texts_.back();
    args_[i] = VelmorValue{};
    args_[i].type = VELMOR_VT_WIDESTRING;
    args_[i].str = kept.c_str();
    args_[i].len = static_cast<uint32_t>(kept.size());
  }
  void OutInt(int i, int32_t v) {
    args_[i] = VelmorValue{};
    args_[i].type = VELMOR_VT_INTEGER;
    args_[i].i = v;
  }

 private:
  OneCDriver& d_;
  VelmorValue* args_;
};

// One connection made for 1C. Inside the driver's members the bare name Device means this type,
// while emu::Device is the emulated register itself; several connections may lead to the same
// register.
struct OneCDriver::Device {
  Settings settings;
  std::unique_ptr<Control> main;
  // The marking-code session and its requests by GUID.
  bool kmSession = false;
  // Lives from RequestKM until ConfirmKM with type 1 or the end of the session removes it; the
  // flags are kept here and are not sent to the register.
  struct KmRequest {
    std::string code;  // the raw marking code
    bool done = false;
    bool confirmed = false;
  };
  std::map<u16string, KmRequest> km;
  u16string kmPending;  // GUID of the request whose result is not read yet
};

namespace {

// Codes of the 1C control's own refusals (the register's codes pass as they are).
constexpr int kBadData = rc::BadData;              // a package that is not well-formed or does not add up
constexpr int kBadSetting = rc::BadDriverParam;    // settings, ids, unknown names
constexpr int kNotEmulated = rc::NotEmulated;

constexpr const char16_t* kDriverName = u"Velmor: эмулятор ККТ";

std::string Utf8(u16string_view s) { return velmor::ToUtf8(s); }
u16string U16(std::string_view s) { return velmor::FromUtf8(s); }

// Covers Latin A to Z and the contiguous Cyrillic range; Ё lies outside that range and stays as it
// is.
u16string Lower(u16string s) {
  for (auto& ch : s) {
    if (ch >= u'A' && ch <= u'Z') ch = static_cast<char16_t>(ch - u'A' + u'a');
    if (ch >= u'А' && ch <= u'Я') ch = static_cast<char16_t>(ch - u'А' + u'а');
  }
  return s;
}

// ------------------------------------------------------------ XML

u16string XmlText(const pugi::xml_document& doc) {
  std::ostringstream out;
  doc.save(out, "", pugi::format_raw, pugi::encoding_utf8);
  return U16(out.str());
}

pugi::xml_node Root(pugi::xml_document& doc, const char* name) {
  auto decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  return doc.append_child(name);
}

// Attributes: texts (UTF-16 or ASCII), whole numbers, and flags through
// AttrBool only; a text of UTF-16 characters would otherwise be taken for a
// flag (a pointer converts to bool before it converts to a view).
void Attr(pugi::xml_node n, const char* name, u16string_view value) {
  n.append_attribute(name) = Utf8(value).c_str();
}
void Attr(pugi::xml_node n, const char* name, const char16_t* value) { Attr(n, name, u16string_view(value)); }
void Attr(pugi::xml_node n, const char* name, const char* value) { n.append_attribute(name) = value; }
void Attr(pugi::xml_node n, const char* name, int64_t value) { n.append_attribute(name) = std::to_string(value).c_str(); }
void Attr(pugi::xml_node n, const char* name, bool value) = delete;
void AttrBool(pugi::xml_node n, const char* name, bool value) { n.append_attribute(name) = value ? "true" : "false"; }

// 25569 is the day count of 1970-01-01 counted from 1899-12-30, so 25569.5 gives
// 1970-01-01T12:00:00. Rounding to whole seconds keeps a fraction that binary cannot hold exactly
// from losing a second.
std::string IsoDate(double dt) {
  const int64_t secs = std::llround((dt - 25569.0) * 86400.0);
  const std::time_t t = static_cast<std::time_t>(secs);
  std::tm tm{};
  gmtime_r(&t, &tm);  // the day count is already the local calendar
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
  return buf;
}

// A decimal number of an attribute ("12.50", "12,50"); false when it is none.
bool Number(const pugi::xml_attribute& a, double& out) {
  std::string s = a.value();
  std::replace(s.begin(), s.end(), ',', '.');
  s.erase(0, s.find_first_not_of(' '));
  s.erase(s.find_last_not_of(' ') + 1);
  if (s.empty()) return false;
  const char* b = s.data();
  const char* e = b + s.size();
  // from_chars takes no leading plus sign, so it is stepped over here.
  if (*b == '+') ++b;
  auto [p, ec] = std::from_chars(b, e, out);
  return ec == std::errc() && p == e && std::isfinite(out);
}

// A missing attribute reads as an empty text and so as false; callers cannot tell it from an
// explicit "false".
bool Flag(const pugi::xml_node& n, const char* name) {
  const std::string v = n.attribute(name).value();
  return v == "true" || v == "True" || v == "TRUE" || v == "1";
}

// Rounds rather than truncates: 0.29 * 100 is slightly below 29 in binary and would otherwise lose
// a kopeck.
int64_t Kop(double rubles) { return std::llround(rubles * 100.0); }

// What the XML reader found wrong, in words of the user.
const char16_t* XmlProblem(pugi::xml_parse_status status) {
  switch (status) {
    case pugi::status_out_of_memory: return u"недостаточно памяти";
    case pugi::status_unrecognized_tag: return u"неверная разметка после знака «<»";
    case pugi::status_bad_pi: return u"неверное объявление XML или инструкция обработки";
    case pugi::status_bad_comment: return u"неверный комментарий";
    case pugi::status_bad_cdata: return u"неверный раздел CDATA";
    case pugi::status_bad_doctype: return u"неверное объявление типа документа";
    case pugi::status_bad_pcdata: return u"неверный текст внутри элемента";
    case pugi::status_bad_start_element: return u"неверный открывающий тег";
    case pugi::status_bad_attribute: return u"неверный атрибут";
    case pugi::status_bad_end_element: return u"неверный закрывающий тег";
    case pugi::status_end_element_mismatch: return u"закрывающий тег не совпадает с открывающим";
    case pugi::status_no_document_element: return u"нет корневого элемента";
    default: return u"текст не является документом XML";
  }
}

// Reads an XML text; on a fault `why` is `what` (the start of the refusal,
// "Пакет чека не прочитан"), the fault and its line and position (in
// characters, from 1).
bool LoadXml(pugi::xml_document& doc, u16string_view text, u16string_view what, u16string& why) {
  const std::string bytes = Utf8(text);
  const pugi::xml_parse_result res = doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default,
                                                     pugi::encoding_utf8);
  if (res) return true;
  int64_t line = 1, pos = 1;
  const size_t end = res.offset > 0 ? std::min(static_cast<size_t>(res.offset), bytes.size()) : 0;
  for (size_t i = 0; i < end; ++i) {
    const auto ch = static_cast<unsigned char>(bytes[i]);
    if (ch == '\n') {
      // Continuation bytes of UTF-8 have the top bits 10 and are skipped, so a Cyrillic letter of
      // two bytes moves the position by one.
      ++line;
      pos = 1;
    } else if ((ch & 0xC0) != 0x80) {
      ++pos;
    }
  }
  why = u16string(what) + u": " + XmlProblem(res.status) + u" (строка " + Num(line) + u", позиция " + Num(pos) +
        u")";
  return false;
}

}  // namespace

// ------------------------------------------------------------ plumbing

OneCDriver::OneCDriver() = default;
OneCDriver::~OneCDriver() = default;

// Returns false so that a handler can record the refusal and leave in one statement. GetLastError
// hands out what is stored here until another method is invoked.
bool OneCDriver::Fail(int code, u16string text) {
  lastCode_ = code;
  lastText_ = std::move(text);
  return false;
}

namespace {

using Handler = bool (OneCDriver::*)(OneCDriver::Call&);

// Ties a method id to its handler; Invoke looks the handler up here after the signature check has
// passed.
struct Row {
  int32_t id;
  Handler fn;
};

#define ONEC_ROW(Name) {dispid1c::Name, &OneCDriver::Name}
// ONEC_ROW needs a handler of the same name as the id. The rows written out share one:
// DisconnectEquipment runs Close, and the methods without emulation run NotEmulated.
const Row kRows[] = {
    ONEC_ROW(GetDescription),
    ONEC_ROW(GetParameters),
    ONEC_ROW(SetParameter),
    ONEC_ROW(Open),
    ONEC_ROW(Close),
    ONEC_ROW(DeviceTest),
    ONEC_ROW(EquipmentParameters),
    ONEC_ROW(ConnectEquipment),
    {dispid1c::DisconnectEquipment, &OneCDriver::Close},
    ONEC_ROW(EquipmentTest),
    ONEC_ROW(EquipmentAutoSetup),
    ONEC_ROW(SetApplicationInformation),
    {dispid1c::FNPiotEncryptData, &OneCDriver::NotEmulated},
    {dispid1c::FNPiotDecryptData, &OneCDriver::NotEmulated},
    {dispid1c::PiotSetChallenge, &OneCDriver::NotEmulated},
    {dispid1c::PiotCheckChallenge, &OneCDriver::NotEmulated},
    {dispid1c::PiotSetDKMsg, &OneCDriver::NotEmulated},
    {dispid1c::PiotGetDKMsg, &OneCDriver::NotEmulated},
    ONEC_ROW(GetAdditionalActions),
    ONEC_ROW(DoAdditionalAction),
    ONEC_ROW(GetDataKKT),
    ONEC_ROW(OperationFN),
    ONEC_ROW(OpenShift),
    ONEC_ROW(CloseShift),
    ONEC_ROW(ProcessCheck),
    ONEC_ROW(ProcessCorrectionCheck),
    ONEC_ROW(CashInOutcome),
    ONEC_ROW(PrintXReport),
    ONEC_ROW(GetCurrentStatus),
    ONEC_ROW(ReportCurrentStatusOfSettlements),
    ONEC_ROW(OpenCashDrawer),
    ONEC_ROW(GetLineLength),
    ONEC_ROW(PrintCheckCopy),
    ONEC_ROW(PrintTextDocument),
    ONEC_ROW(OpenSessionRegistrationKM),
    ONEC_ROW(CloseSessionRegistrationKM),
    ONEC_ROW(RequestKM),
    ONEC_ROW(GetProcessingKMResult),
    ONEC_ROW(ConfirmKM),
    ONEC_ROW(GetLocalizationPattern),
    ONEC_ROW(SetLocalization),
};
#undef ONEC_ROW
// The two are GetInterfaceRevision and GetLastError, which Invoke answers itself. Just the counts
// are compared, so a row listed twice in place of another would pass; the other method would then
// return false with code 0.
static_assert(std::size(kRows) + 2 == std::size(k1CMethods), "every method but the two Integer ones has a row");

// The case of the letter makes no difference to the type expected. A letter not listed fits
// nothing, so a method with one is refused with a type mismatch.
bool KindFits(char sig, int32_t vt) {
  switch (sig) {
    case 'S':
    case 's': return vt == VELMOR_VT_WIDESTRING;
    case 'I':
    case 'i': return vt == VELMOR_VT_INTEGER;
    case 'B': return vt == VELMOR_VT_WORDBOOL;
    case 'D': return vt == VELMOR_VT_DOUBLE;
    case 'L': return vt == VELMOR_VT_INT64;
    case 'V':
      return vt == VELMOR_VT_WIDESTRING || vt == VELMOR_VT_INTEGER || vt == VELMOR_VT_WORDBOOL ||
             vt == VELMOR_VT_DOUBLE || vt == VELMOR_VT_INT64 || vt == VELMOR_VT_CURRENCY;
  }
  return false;
}

}  // namespace

// Keeps two kinds of failure apart. A wrong id, count or type returns a VELMOR_E code with the
// reason in error; a method that ran and refused returns VELMOR_S_OK with a false result, and the
// reason waits for GetLastError.
int32_t OneCDriver::Invoke(int32_t dispid, VelmorValue* args, uint32_t nargs, VelmorValue* result,
                           int32_t formatVersion, u16string& error) {
  const Method1CInfo* m = Find1CMethod(dispid);
  if (!m) {
    error = u"Неизвестный идентификатор метода " + Num(dispid);
    return VELMOR_E_MEMBERNOTFOUND;
  }
  if (nargs != m->signature.size() || (nargs && !args)) {
    error = u"Метод " + U16(m->name) + u" принимает параметров: " + Num(static_cast<int64_t>(m->signature.size()));
    return VELMOR_E_BADPARAMCOUNT;
  }
  for (uint32_t i = 0; i < nargs; ++i) {
    if (!KindFits(m->signature[i], args[i].type)) {
      error = u"Несовместимый тип параметра " + Num(i + 1) + u" метода " + U16(m->name);
      return VELMOR_E_TYPEMISMATCH;
    }
  }
  // Done after the checks, so a call refused for its arguments leaves the texts handed out earlier
  // in place.
  texts_.clear();
  Call call(*this, args);
  VelmorValue r{};
  if (dispid == dispid1c::GetInterfaceRevision) {
    r.type = VELMOR_VT_INTEGER;
    r.i = formatVersion >= 40 ? 4004 : 3004;
  } else if (dispid == dispid1c::GetLastError) {
    // This branch leaves the stored code and text alone, so the same error can be asked for
    // repeatedly; the branch below resets them before each ordinary method.
    call.Out(0, lastText_);
    r.type = VELMOR_VT_INTEGER;
    r.i = lastCode_;
  } else {
    lastCode_ = 0;
    lastText_.clear();
    bool ok = false;
    for (const Row& row : kRows)
      if (row.id == dispid) ok = (this->*row.fn)(call);
    r.type = VELMOR_VT_WORDBOOL;
    // The Boolean type used here writes true as -1, not 1.
    r.i = ok ? -1 : 0;
  }
  if (result) *result = r;
  error.clear();
  return VELMOR_S_OK;
}

// ------------------------------------------------------------ the register

namespace {

// The reverse of BaudRateOfCode, found by trying each code: 2400 gives 0. A rate outside the list
// gives -1, which Connect refuses for a serial link.
int BaudCode(int rate) {
  for (int code = 0; code < kBaudCodeCount; ++code)
    if (BaudRateOfCode(code) == rate) return code;
  return -1;
}

// Operations take no arguments: their inputs must already be set as properties of the control. The
// result code comes back as the value of the call, 0 meaning success.
int RunOp(Control& m, Op op) {
  VelmorValue r{};
  m.Invoke(Info(op).dispid, nullptr, 0, &r);
  return static_cast<int>(r.i);
}

// The register the settings lead to, inside a session of the world.
emu::Device* Locate(World& w, const OneCDriver::Settings& s) {
  if (s.connectionType == 0) {
    emu::Device* d = w.FindSerial(s.comNumber);
    return d && BaudRateOfCode(d->baudCode) == s.baudRate ? d : nullptr;
  }
  return w.FindNetwork(Utf8(s.ipAddress), s.tcpPort);
}

}  // namespace

// Runs one operation of the device's main control; a non-zero code fails
// the method with the register's text.
#define ONEC_RUN(dev, op)                                   \
  do {                                                      \
    if (const int code_ = RunOp(*(dev).main, op))           \
      return Refuse(dev, code_);                            \
  } while (0)

namespace {

constexpr const char16_t* kNotRegistered =
    u"ФН не зарегистрирован: сначала зарегистрируйте ККТ (ОперацияФН, тип операции 1)";

// Whether the register has a fiscal storage that is not registered yet.
bool Unregistered(const emu::Device& dev) {
  // A model without a fiscal storage counts as not waiting for registration, so its receipts are
  // not stopped by this test.
  return dev.profile->hasFN && (dev.fnLifeState == fnlife::Setup || dev.fnLifeState == fnlife::Ready);
}

// The width of a text field of the register's table, 0 when there is none.
size_t FieldWidth(const emu::Device& dev, int table, int field) {
  // Fields are numbered from 1 and stored from 0, hence the subtraction. A numeric field also
  // gives 0, which WriteText takes to mean that there is no text to write.
  const TableDef* t = dev.profile->Table(table);
  if (!t || field < 1 || static_cast<size_t>(field) > t->fields.size()) return 0;
  const FieldDef& f = t->fields[static_cast<size_t>(field) - 1];
  return f.isString ? static_cast<size_t>(f.size) : 0;
}

}  // namespace

// Reached through ONEC_RUN right after the failed operation, while the control still holds that
// operation's description. The register is looked at for one code alone, to replace a general
// refusal with the advice to register first.
bool OneCDriver::Refuse(Device& d, int code) {
  u16string text = d.main->S(P::ResultCodeDescription);
  if (code == fiscal::code::FNState) {
    // A storage waiting for its registration refuses shifts and receipts
    // alike; say what to do first.
    World& w = d.main->TheWorld();
    World::Session session(w);
    if (const emu::Device* dev = Locate(w, d.settings); dev && Unregistered(*dev)) text = kNotRegistered;
  }
  return Fail(code, text);
}

// Writes a text into field `field` of row `row` of table `table`, cut to the
// field's width.
bool OneCDriver::WriteText(Device& d, int table, int row, int field, u16string text) {
  // A width of 0 counts as success, so callers can offer every text without knowing which ones the
  // model keeps. The session closes before WriteTable runs.
  size_t width = 0;
  {
    World& w = d.main->TheWorld();
    World::Session session(w);
    if (const emu::Device* dev = Locate(w, d.settings)) width = FieldWidth(*dev, table, field);
  }
  if (!width) return true;  // the model keeps no such text
  if (text.size() > width) text.resize(width);
  Control& m = *d.main;
  m.Set(P::TableNumber, table);
  m.Set(P::RowNumber, row);
  m.Set(P::FieldNumber, field);
  m.SetStr(P::ValueOfFieldString, text);
  // Tells the control that the text value is the one to write. OperationFN clears the flag before
  // it writes numbers through the same operation, so each writer has to set it for itself.
  m.fieldStringWrittenLast = true;
  ONEC_RUN(d, Op::WriteTable);
  return true;
}

// The cashier of the operator the password logs in: the register prints the
// name from its table of operators. The host's name is Unicode; what the
// register's code page lacks is written as "?", so no name keeps a shift or
// receipt from going through.
bool OneCDriver::SetCashier(Device& d, const u16string& name) {
  // Without a name the register's table is left as it is and the name stored earlier stays in
  // force.
  if (name.empty()) return true;
  // The round trip through the code page replaces what it lacks before the text is cut and
  // written. The row is the operator number the control holds at this moment.
  return WriteText(d, 2, d.main->I(P::OperatorNumber), 2, Cp1251::ToUnicode(Cp1251::FromUnicode(name)));
}

// Fills a fresh control with the settings and connects it. out is assigned as the last step, so on
// any refusal it stays untouched and the half-made device, control included, is destroyed on
// return.
bool OneCDriver::Connect(const Settings& s, std::unique_ptr<Device>& out, u16string* description) {
  if (s.connectionType != 0 && s.connectionType != 6)
    return Fail(kBadSetting, u"Неверный тип подключения: " + Num(s.connectionType));
  const int baud = BaudCode(s.baudRate);
  if (s.connectionType == 0 && baud < 0) return Fail(kBadSetting, u"Неверная скорость обмена: " + Num(s.baudRate));
  auto d = std::make_unique<Device>();
  d->settings = s;
  d->main = std::make_unique<Control>(Control::Kind::Main);
  Control& m = *d->main;
  m.Set(P::ConnectionType, s.connectionType);
  m.Set(P::ComNumber, s.comNumber);
  // A network connection may carry a speed outside the list; its -1 is raised to 0 here, since the
  // speed was checked for serial links alone.
  m.Set(P::BaudRate, std::max(baud, 0));
  // The address goes into both properties and UseIPAddress is switched on, so the same text serves
  // whichever of the two is consulted.
  m.SetStr(P::IPAddress, s.ipAddress);
  m.SetStr(P::ComputerName, s.ipAddress);
  m.SetBool(P::UseIPAddress, true);
  m.Set(P::TCPPort, s.tcpPort);
  m.Set(P::Timeout, s.timeout);
  m.Set(P::Password, s.password);
  ONEC_RUN(*d, Op::Connect);
  if (description) {
    // The register may have gone between the operation and this session; the description is then
    // left empty and the connection still counts as made.
    World& w = m.TheWorld();
    World::Session session(w);
    if (const emu::Device* dev = Locate(w, s))
      *description = dev->profile->description + u", заводской номер " + dev->serial;
  }
  out = std::move(d);
  return true;
}

// Looks up the id held in the given argument. On null the refusal is already recorded, so callers
// just return false. The pointer belongs to devices_ and dies when Close erases the entry.
OneCDriver::Device* OneCDriver::Find(Call& c, int arg) {
  const u16string id = c.Text(arg);
  auto it = devices_.find(id);
  if (it == devices_.end()) {
    Fail(kBadSetting, u"Устройство не подключено: \"" + id + u"\"");
    return nullptr;
  }
  return it->second.get();
}

// ------------------------------------------------------------ settings

namespace {

// Drives both directions of the settings XML. A new setting needs a row here, a branch in
// SettingValue and one in ApplySetting, all with the same name.
struct SettingDef {
  const char* name;
  const char16_t* caption;
  const char* type;  // Number, String
};
const SettingDef kSettings[] = {
    {"ConnectionType", u"Тип подключения (0 COM-порт, 6 TCP)", "Number"},
    {"ComNumber", u"Номер COM-порта", "Number"},
    {"BaudRate", u"Скорость обмена, бит/с", "Number"},
    {"IPAddress", u"IP-адрес", "String"},
    {"TCPPort", u"TCP-порт", "Number"},
    {"Timeout", u"Таймаут, мс", "Number"},
    {"Password", u"Пароль администратора", "Number"},
};

u16string SettingValue(const OneCDriver::Settings& s, std::string_view name) {
  if (name == "ConnectionType") return Num(s.connectionType);
  if (name == "ComNumber") return Num(s.comNumber);
  if (name == "BaudRate") return Num(s.baudRate);
  if (name == "IPAddress") return s.ipAddress;
  if (name == "TCPPort") return Num(s.tcpPort);
  if (name == "Timeout") return Num(s.timeout);
  // Whatever name was not matched above ends here and is answered with the password, so a row
  // added to kSettings without its own branch would show the wrong value.
  return Num(s.password);
}

// Takes a complete decimal number with an optional minus: "5" and "-5" pass, while "+5", "5 ", an
// empty text and a number too large for int do not.
bool ParseIntText(u16string_view text, int& out) {
  const std::string s = Utf8(text);
  const char* b = s.data();
  const char* e = b + s.size();
  auto [p, ec] = std::from_chars(b, e, out);
  return ec == std::errc() && p == e && b != e;
}

// Applies one named setting; false with the reason when the name or value is wrong.
bool ApplySetting(OneCDriver::Settings& s, u16string_view name, u16string_view value, u16string& why) {
  const std::string n = Utf8(name);
  if (n == "IPAddress") {
    if (value.empty()) {
      why = u"IP-адрес не задан";
      return false;
    }
    s.ipAddress = u16string(value);
    return true;
  }
  int* target = nullptr;
  if (n == "ConnectionType") target = &s.connectionType;
  else if (n == "ComNumber") target = &s.comNumber;
  else if (n == "BaudRate") target = &s.baudRate;
  else if (n == "TCPPort") target = &s.tcpPort;
  else if (n == "Timeout") target = &s.timeout;
  else if (n == "Password") target = &s.password;
  if (!target) {
    why = u"Неизвестный параметр: " + u16string(name);
    return false;
  }
  int v = 0;
  if (!ParseIntText(value, v)) {
    why = u"Неверное значение параметра " + u16string(name) + u": \"" + u16string(value) + u"\"";
    return false;
  }
  *target = v;
  return true;
}

// The defaults come from a freshly constructed Settings, so they follow the initialisers of that
// struct; the current values come from s.
u16string SettingsTable(const OneCDriver::Settings& s) {
  pugi::xml_document doc;
  auto root = Root(doc, "Settings");
  auto page = root.append_child("Page");
  Attr(page, "Caption", u"Параметры");
  auto group = page.append_child("Group");
  Attr(group, "Caption", u"Подключение");
  for (const SettingDef& def : kSettings) {
    auto p = group.append_child("Parameter");
    Attr(p, "Name", def.name);
    Attr(p, "Caption", def.caption);
    Attr(p, "TypeValue", def.type);
    Attr(p, "DefaultValue", SettingValue(OneCDriver::Settings{}, def.name));
    Attr(p, "Value", SettingValue(s, def.name));
  }
  return XmlText(doc);
}

// Connection parameters as 1C hands them over: <Settings><Parameter Name Value/>...
// (any root); applied over `s`.
bool ReadConnectionParameters(u16string_view text, OneCDriver::Settings& s, u16string& why) {
  if (text.empty()) return true;
  pugi::xml_document doc;
  if (!LoadXml(doc, text, u"Параметры подключения не прочитаны", why)) return false;
  for (auto p : doc.document_element().select_nodes(".//Parameter")) {
    const pugi::xml_node n = p.node();
    if (!n.attribute("Name")) continue;
    if (!ApplySetting(s, U16(n.attribute("Name").value()), U16(n.attribute("Value").value()), why)) return false;
  }
  return true;
}

}  // namespace

bool OneCDriver::GetDescription(Call& c) {
  pugi::xml_document doc;
  auto root = Root(doc, "DriverDescription");
  Attr(root, "Name", kDriverName);
  Attr(root, "Description", kDriverName);
  Attr(root, "EquipmentType", "KKT");
  AttrBool(root, "IntegrationComponent", false);
  AttrBool(root, "MainDriverInstalled", true);
  Attr(root, "DriverVersion", "4.13.0.594");
  Attr(root, "IntegrationComponentVersion", "4.13.0.594");
  AttrBool(root, "IsEmulator", true);
  AttrBool(root, "LocalizationSupported", false);
  AttrBool(root, "AutoSetup", true);
  c.Out(0, XmlText(doc));
  return true;
}

bool OneCDriver::GetParameters(Call& c) {
  c.Out(0, SettingsTable(settings_));
  return true;
}

// Accepts a value of several types but brings each to text, since ApplySetting has one parser. The
// change is made on a copy and stored after it succeeds.
bool OneCDriver::SetParameter(Call& c) {
  const VelmorValue& v = c.Raw(1);
  u16string value;
  switch (v.type) {
    case VELMOR_VT_WIDESTRING: value = c.Text(1); break;
    case VELMOR_VT_WORDBOOL: value = v.i ? u"1" : u"0"; break;
    case VELMOR_VT_DOUBLE: {
      char buf[64];
      // Prints a whole double without point or exponent, so 115200.0 becomes "115200" and passes
      // as an integer; 0.5 stays "0.5" and is refused for the numeric settings.
      std::snprintf(buf, sizeof buf, "%.15g", v.d);
      value = U16(buf);
      break;
    }
    default: value = Num(v.i); break;
  }
  u16string why;
  Settings s = settings_;
  if (!ApplySetting(s, c.Text(0), value, why)) return Fail(kBadSetting, why);
  settings_ = s;
  return true;
}

// Connects with the settings stored by SetParameter. The id is taken after the connection
// succeeds, and the counter just grows, so a closed id is not handed out again for another device.
bool OneCDriver::Open(Call& c) {
  std::unique_ptr<Device> d;
  if (!Connect(settings_, d, nullptr)) return false;
  const u16string id = Num(nextId_++);
  devices_[id] = std::move(d);
  c.Out(0, id);
  return true;
}

bool OneCDriver::Close(Call& c) {
  Device* d = Find(c, 0);
  if (!d) return false;
  // The code is ignored on purpose: the entry is removed even when the register no longer answers,
  // and the id becomes unknown either way.
  RunOp(*d->main, Op::Disconnect);
  devices_.erase(c.Text(0));
  return true;
}

namespace {
// An empty type is accepted as well, and the comparison ignores case: "KKT" and "kkt" are the
// same.
bool KnownEquipment(const u16string& type) {
  const u16string t = Lower(type);
  return t.empty() || t == u"kkt" || t == u"ккт" || t == u"фискальныйрегистратор" || t == u"fiscalregister";
}
}  // namespace

// Uses a device that is never entered in devices_ and is destroyed on return, so the test leaves
// no id behind. The output argument carries the refusal's text on failure too.
bool OneCDriver::DeviceTest(Call& c) {
  std::unique_ptr<Device> d;
  u16string description;
  if (!Connect(settings_, d, &description)) {
    c.Out(0, lastText_);
    return false;
  }
  c.Out(0, u"Тест пройден: " + description);
  return true;
}

bool OneCDriver::EquipmentParameters(Call& c) {
  if (!KnownEquipment(c.Text(0))) return Fail(kBadSetting, u"Неизвестный тип оборудования: " + c.Text(0));
  c.Out(1, SettingsTable(settings_));
  return true;
}

// The parameters are laid over a copy of the stored settings: what the XML leaves out comes from
// SetParameter, and what it gives holds for this connection alone.
bool OneCDriver::ConnectEquipment(Call& c) {
  if (!KnownEquipment(c.Text(1))) return Fail(kBadSetting, u"Неизвестный тип оборудования: " + c.Text(1));
  Settings s = settings_;
  u16string why;
  if (!ReadConnectionParameters(c.Text(2), s, why)) return Fail(kBadSetting, why);
  std::unique_ptr<Device> d;
  if (!Connect(s, d, nullptr)) return false;
  const u16string id = Num(nextId_++);
  devices_[id] = std::move(d);
  c.Out(0, id);
  return true;
}

bool OneCDriver::EquipmentTest(Call& c) {
  if (!KnownEquipment(c.Text(0))) return Fail(kBadSetting, u"Неизвестный тип оборудования: " + c.Text(0));
  Settings s = settings_;
  u16string why;
  // The reason goes both into the output argument and into the stored error, so a caller sees it
  // without asking GetLastError.
  if (!ReadConnectionParameters(c.Text(1), s, why)) {
    c.Out(2, why);
    return Fail(kBadSetting, why);
  }
  std::unique_ptr<Device> d;
  u16string description;
  if (!Connect(s, d, &description)) {
    c.Out(2, lastText_);
    return false;
  }
  c.Out(2, u"Тест пройден: " + description);
  return true;
}

// Finds the first register of the world and hands out its connection.
bool OneCDriver::EquipmentAutoSetup(Call& c) {
  Settings found;
  bool any = false;
  {
    std::shared_ptr<World> w = World::Acquire();
    World::Session session(*w);
    for (const emu::Device& d : w->Devices()) {
      found.connectionType = d.connectionType;
      if (d.connectionType == 0) {
        found.comNumber = d.comNumber;
        found.baudRate = BaudRateOfCode(d.baudCode);
      } else {
        found.ipAddress = U16(d.host);
        found.tcpPort = d.tcpPort;
      }
      any = true;
      break;
    }
  }
  if (!any) return Fail(rc::NoLink, u"ККТ не найдена");
  c.Out(0, u"KKT");
  pugi::xml_document doc;
  auto root = Root(doc, "Settings");
  for (const SettingDef& def : kSettings) {
    auto p = root.append_child("Parameter");
    Attr(p, "Name", def.name);
    Attr(p, "Value", SettingValue(found, def.name));
  }
  c.Out(2, XmlText(doc));
  return true;
}

// Unlike the methods that take InputParameters, this one refuses an empty text, because LoadXml
// finds no root element in it. The root may have any name; a missing attribute leaves the
// application's name empty.
bool OneCDriver::SetApplicationInformation(Call& c) {
  pugi::xml_document doc;
  u16string why;
  if (!LoadXml(doc, c.Text(0), u"Сведения о приложении не прочитаны", why)) return Fail(kBadData, why);
  appName_ = U16(doc.document_element().attribute("ApplicationName").value());
  return true;
}

bool OneCDriver::NotEmulated(Call&) {
  return Fail(kNotEmulated, u"Метод не поддерживается эмулятором ККТ");
}

// The list is empty, which is why DoAdditionalAction refuses whatever name it is given.
bool OneCDriver::GetAdditionalActions(Call& c) {
  pugi::xml_document doc;
  Root(doc, "Actions");
  c.Out(0, XmlText(doc));
  return true;
}

bool OneCDriver::DoAdditionalAction(Call& c) { return Fail(kBadSetting, u"Неизвестное действие: " + c.Text(0)); }

bool OneCDriver::GetLocalizationPattern(Call& c) {
  c.Out(0, u"");
  return true;
}

// Accepts the text and ignores it, matching the empty pattern above and the LocalizationSupported
// flag of the description.
bool OneCDriver::SetLocalization(Call&) { return true; }

// ------------------------------------------------------------ register state

namespace {

// Operation types of 1C (1 sale, 2 return of sale, 3 buy, 4 return of buy)
// as receipt types of the register (CheckType 0 sale, 1 buy, 2 return of sale, 3 return of buy).
constexpr int kCheckTypeOf[5] = {-1, 0, 2, 1, 3};

// Writes the register's state as it stands, so the caller must hold the session that protects d
// for the whole call. The storage's last document gives CheckNumber; with no documents the
// register's own counter stands in.
void StatusAttributes(pugi::xml_node p, const emu::Device& d) {
  const FiscalState& f = d.fiscal;
  Attr(p, "ShiftNumber", static_cast<int64_t>(fiscal::CurrentShift(d)));
  // CheckNumber: the last fiscal document's number; ShiftClosingCheckNumber:
  // the last receipt of the open shift, or of the shift closed last.
  Attr(p, "CheckNumber", static_cast<int64_t>(f.docs.empty() ? d.documentNumber : f.docs.back().number));
  Attr(p, "ShiftClosingCheckNumber", static_cast<int64_t>(f.receiptNumber));
  Attr(p, "DateTime", IsoDate(d.Now()).c_str());
  const int mode = d.Mode();
  // 1 is a closed shift, 2 an open one and 3 an open one that has run too long: mode 3 is the one
  // Receipt refuses with Shift24Over.
  Attr(p, "ShiftState", static_cast<int64_t>(!d.sessionOpen ? 1 : mode == 3 ? 3 : 2));
  Attr(p, "CashBalance", Utf8(fiscal::Money(f.cash)).c_str());
  Attr(p, "BacklogDocumentsCounter", static_cast<int64_t>(UnsentCount(f)));
  const FiscalDoc* first = FirstUnsent(f);
  Attr(p, "BacklogDocumentFirstNumber", static_cast<int64_t>(first ? first->number : 0));
  Attr(p, "BacklogDocumentFirstDateTime", first ? IsoDate(first->dateTime).c_str() : "");
  AttrBool(p, "FNError", false);
  AttrBool(p, "FNOverflow", false);
  // Reported as failed once the storage has used up its registrations.
  AttrBool(p, "FNFail", f.registrations.size() >= static_cast<size_t>(fiscal::kMaxRegistrations));
  Attr(p, "FNValidityDate", d.profile->hasFN ? IsoDate(f.expiry).c_str() : "");
  for (int op = 1; op <= 4; ++op) {
    // Two numberings meet here. Ordinary counters are indexed by the register's receipt type,
    // corrections by the 1C type less one: for type 3, a purchase, t is 1, so counts[1] and
    // correctionCounts[2] are read.
    const int t = kCheckTypeOf[op];
    auto counters = p.append_child(("CountersOperationType" + std::to_string(op)).c_str());
    Attr(counters, "CheckCount", static_cast<int64_t>(f.shift.counts[t]));
    Attr(counters, "TotalChecksAmount", Utf8(fiscal::Money(f.shift.sums[t])).c_str());
    Attr(counters, "CorrectionCheckCount", static_cast<int64_t>(f.shift.correctionCounts[op - 1]));
    Attr(counters, "TotalCorrectionChecksAmount", Utf8(fiscal::Money(f.shift.corrections[op - 1])).c_str());
  }
}

}  // namespace

// Runs after the operation, so the values include its effect. The attributes are copied into the
// document inside the session, and the output argument is written after it ends and only when the
// register was found.
bool OneCDriver::StatusOut(Device& d, Call& c, int arg) {
  World& w = d.main->TheWorld();
  pugi::xml_document doc;
  auto root = Root(doc, "OutputParameters");
  {
    World::Session session(w);
    const emu::Device* dev = Locate(w, d.settings);
    if (!dev) return Fail(rc::NoLink, ResultText(rc::NoLink));
    StatusAttributes(root.append_child("Parameters"), *dev);
  }
  c.Out(arg, XmlText(doc));
  return true;
}

namespace {

// Reads InputParameters; false when the text is given but is no XML.
bool ReadInput(u16string_view text, pugi::xml_document& doc, u16string& why) {
  if (text.empty()) return true;
  return LoadXml(doc, text, u"Входные параметры не прочитаны", why);
}

// The cashier named in InputParameters, empty when none is.
u16string CashierOf(const pugi::xml_document& in) {
  // No step needs a test: a missing node gives an empty handle, whose attribute reads as an empty
  // text.
  return U16(in.child("InputParameters").child("Parameters").attribute("CashierName").value());
}

}  // namespace

// The common path of the shift methods. The input is parsed before anything reaches the register,
// and the cashier is written before the operation because the register takes the name from its
// table when it prints. With output false, argument 2 is not touched, as PrintXReport needs.
bool OneCDriver::ShiftOperation(Call& c, int op, bool output) {
  Device* d = Find(c, 0);
  if (!d) return false;
  pugi::xml_document in;
  u16string why;
  if (!ReadInput(c.Text(1), in, why)) return Fail(kBadData, why);
  // A status query must not change the register, so the cashier's name is not written for it even
  // when it is given.
  if (static_cast<Op>(op) != Op::GetShortECRStatus && !SetCashier(*d, CashierOf(in))) return false;
  ONEC_RUN(*d, static_cast<Op>(op));
  return output ? StatusOut(*d, c, 2) : true;
}

bool OneCDriver::OpenShift(Call& c) { return ShiftOperation(c, static_cast<int>(Op::OpenSession), true); }
bool OneCDriver::CloseShift(Call& c) { return ShiftOperation(c, static_cast<int>(Op::PrintReportWithCleaning), true); }
bool OneCDriver::PrintXReport(Call& c) {
  return ShiftOperation(c, static_cast<int>(Op::PrintReportWithoutCleaning), false);
}
bool OneCDriver::GetCurrentStatus(Call& c) { return ShiftOperation(c, static_cast<int>(Op::GetShortECRStatus), true); }

bool OneCDriver::ReportCurrentStatusOfSettlements(Call& c) {
  Device* d = Find(c, 0);
  if (!d) return false;
  pugi::xml_document in;
  u16string why;
  if (!ReadInput(c.Text(1), in, why)) return Fail(kBadData, why);
  if (!SetCashier(*d, CashierOf(in))) return false;
  // The report takes two steps, and the first leaves a document begun in the storage. If the
  // second fails, that document has to be cancelled before the method returns.
  ONEC_RUN(*d, Op::FNBeginCalculationStateReport);
  if (const int code = RunOp(*d->main, Op::FNBuildCalculationStateReport)) {
    // Taken before FNCancelDocument runs, since the control then describes the result of that
    // operation instead.
    const u16string text = d->main->S(P::ResultCodeDescription);
    RunOp(*d->main, Op::FNCancelDocument);
    return Fail(code, text);
  }
  return StatusOut(*d, c, 2);
}

bool OneCDriver::CashInOutcome(Call& c) {
  Device* d = Find(c, 0);
  if (!d) return false;
  pugi::xml_document in;
  u16string why;
  if (!ReadInput(c.Text(1), in, why)) return Fail(kBadData, why);
  const double amount = c.Dbl(2);
  // An infinite, undefined or huge amount becomes 0 and falls into the refusal below, as does one
  // that rounds to nothing: 0.004 gives 0 kopecks.
  const int64_t kop = std::isfinite(amount) && std::fabs(amount) < 1e12 ? Kop(amount) : 0;
  if (kop == 0) return Fail(kBadData, u"Неверная сумма внесения или выплаты");
  if (!SetCashier(*d, CashierOf(in))) return false;
  // The sign just chooses between paying in and paying out; the sum itself is positive. The
  // control counts in hundredths of a kopeck: 12.50 becomes 1250 kopecks and then 125000.
  d->main->Set(P::Summ1, std::llabs(kop) * 100);
  ONEC_RUN(*d, kop > 0 ? Op::CashIncome : Op::CashOutcome);
  return true;
}

bool OneCDriver::OpenCashDrawer(Call& c) {
  Device* d = Find(c, 0);
  if (!d) return false;
  // The emulated register has no drawer to refuse; it has to answer, though.
  ONEC_RUN(*d, Op::GetShortECRStatus);
  return true;
}

bool OneCDriver::GetLineLength(Call& c) {
  Device* d = Find(c, 0);
  if (!d) return false;
  // Makes the method fail with the register's own code when it does not answer, before its profile
  // is read for the width of font 1.
  ONEC_RUN(*d, Op::GetShortECRStatus);
  World& w = d->main->TheWorld();
  World::Session session(w);
  const emu::Device* dev = Locate(w, d->settings);
  if (!dev) return Fail(rc::NoLink, ResultText(rc::NoLink));
  c.OutInt(1, dev->profile->LineWidth(1));
  return true;
}

// A copy of the receipt whose fiscal document has the number given: when it
// is the last document printed it is repeated as it stands, otherwise it is
// printed from its record in the storage's archive.
bool OneCDriver::PrintCheckCopy(Call& c) {
  Device* d = Find(c, 0);
  if (!d) return false;
  const u16string text = c.Text(1);
  int number = 0;
  if (!ParseIntText(text, number) || number < 1)
    return Fail(kBadData, u"Неверный номер чека для копии: \"" + text + u"\"");
  // Collected inside the session and printed after it, because the document record must not be
  // used once the session has ended.
  std::vector<u16string> copy;
  bool last = false;
  {
    World& w = d->main->TheWorld();
    World::Session session(w);
    const emu::Device* dev = Locate(w, d->settings);
    if (!dev) return Fail(rc::NoLink, ResultText(rc::NoLink));
    const FiscalDoc* doc = nullptr;
    for (const FiscalDoc& each : dev->fiscal.docs)
      if (each.number == number) doc = &each;
    if (!doc || doc->type != fndoc::Receipt)
      return Fail(fiscal::code::FNNoData, u"Нет чека с номером " + Num(number));
    // The last document printed is this receipt when it carries its number
    // and sign.
    const u16string number = u"ФД " + Num(doc->number) + u" ";
    const u16string sign = u"ФП " + fiscal::SignText(doc->fiscalSign);
    // Both must stand on one line of the last printed document: the number at its start and the
    // sign at its end. The number alone could come from other printed text.
    for (const u16string& line : dev->fiscal.lastDocument)
      if (line.starts_with(number) && line.ends_with(sign)) last = true;
    if (!last) {
      const char16_t* const titles[5] = {u"", u"ПРИХОД", u"ВОЗВРАТ ПРИХОДА", u"РАСХОД", u"ВОЗВРАТ РАСХОДА"};
      copy = {u"КОПИЯ",
              u"КАССОВЫЙ ЧЕК",
              doc->operationType >= 1 && doc->operationType <= 4 ? titles[doc->operationType] : u"",
              u"ИТОГ =" + fiscal::Money(doc->total),
              u"ЧЕК " + Num(doc->receiptNumber) + u" СМЕНА " + Num(doc->sessionNumber),
              u"ФД " + Num(doc->number) + u" ФП " + fiscal::SignText(doc->fiscalSign)};
    }
  }
  if (last) {
    ONEC_RUN(*d, Op::RepeatDocument);
    return true;
  }
  for (const u16string& line : copy) {
    d->main->SetStr(P::StringForPrinting, line);
    // A refusal in the middle ends the method at once; the lines printed before it stay printed.
    ONEC_RUN(*d, Op::PrintStringWithWrap);
  }
  return true;
}

// All positions are turned into lines before the first one is printed, so a document with an
// unknown element prints nothing. A barcode is printed as a text of its type and encoded value.
bool OneCDriver::PrintTextDocument(Call& c) {
  Device* d = Find(c, 0);
  if (!d) return false;
  pugi::xml_document doc;
  u16string why;
  if (!LoadXml(doc, c.Text(1), u"Документ не прочитан", why)) return Fail(kBadData, why);
  const pugi::xml_node positions = doc.child("Document").child("Positions");
  if (!positions) return Fail(kBadData, u"В документе нет элемента Document/Positions");
  std::vector<u16string> lines;
  for (pugi::xml_node n : positions.children()) {
    const std::string name = n.name();
    if (name == "TextString") {
      lines.push_back(U16(n.attribute("Text").value()));
    } else if (name == "Barcode") {
      // Loose text between the elements has no name and is no element, so it passes both tests
      // below and is ignored.
      lines.push_back(u"[" + U16(n.attribute("Type").value()) + u"] " + U16(n.attribute("ValueBase64").value()));
    } else if (n.type() == pugi::node_element) {
      return Fail(kBadData, u"Неизвестный элемент документа: " + U16(name));
    }
  }
  for (const u16string& line : lines) {
    d->main->SetStr(P::StringForPrinting, line);
    ONEC_RUN(*d, Op::PrintStringWithWrap);
  }
  return true;
}

// ------------------------------------------------------------ fiscal storage

namespace {

// A number of the storage's table (row 1), 0 when the model has none.
int64_t FsInt(const emu::Device& d, int field) {
  // Gives 0 both for a model without the table and for a field that is missing, so callers cannot
  // tell these from a stored zero.
  const int t = d.profile->fnTable;
  const FieldValue* v = t ? d.Field(t, 1, field) : nullptr;
  return v ? v->i : 0;
}

// The table of the extended work modes: the platform's own layout keeps them
// in table 13.
int ExModesTable(const emu::Device& d) { return d.profile->fnTable ? (d.profile->cashCore ? 13 : d.profile->fnTable) : 0; }

// The FFD version the register works in, from its table ("" when it keeps
// none).
const char* FfdText(const emu::Device& d) {
  // The layout decides where the version is kept. An unlisted value, like a missing field, gives
  // the empty text.
  const FieldValue* v = d.profile->cashCore ? d.Field(10, 1, 4) : d.Field(17, 1, 17);
  switch (v ? v->i : 0) {
    case 1: return "1.0";
    case 2: return "1.05";
    case 3: return "1.1";
    case 4: return "1.2";
  }
  return "";
}

// Bits of the agent sign as the standard lists them: "0,3".
std::string AgentList(int64_t bits) {
  // Writes the number of each set bit, lowest first: 9 is binary 1001 and gives "0,3". CodeBits is
  // the reverse.
  std::string out;
  for (int b = 0; b < 8; ++b)
    if (bits & (int64_t{1} << b)) out += (out.empty() ? "" : ",") + std::to_string(b);
  return out;
}

// A comma list of codes 0..max as bits; false on anything else.
bool CodeBits(std::string_view text, int max, int& bits) {
  bits = 0;
  std::string list(text);
  std::stringstream in(list);
  for (std::string item; std::getline(in, item, ',');) {
    item.erase(0, item.find_first_not_of(' '));
    item.erase(item.find_last_not_of(' ') + 1);
    if (item.empty()) continue;
    int code = -1;
    auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), code);
    if (ec != std::errc() || end != item.data() + item.size() || code < 0 || code > max) return false;
    bits |= 1 << code;
  }
  return true;
}

}  // namespace

bool OneCDriver::GetDataKKT(Call& c) {
  Device* d = Find(c, 0);
  if (!d) return false;
  ONEC_RUN(*d, Op::GetShortECRStatus);
  World& w = d->main->TheWorld();
  pugi::xml_document doc;
  auto p = Root(doc, "TableParametersKKT");
  {
    World::Session session(w);
    const emu::Device* dev = Locate(w, d->settings);
    if (!dev) return Fail(rc::NoLink, ResultText(rc::NoLink));
    const FiscalState& f = dev->fiscal;
    // The latest registration is the source of most values. Without one they are written as empty
    // texts, zeros and false flags rather than left out, so the reader finds every attribute.
    const Registration* r = f.registrations.empty() ? nullptr : &f.registrations.back();
    Attr(p, "KKTNumber", r ? r->rnm : u"");
    Attr(p, "KKTSerialNumber", dev->serial);
    Attr(p, "FirmwareVersion", dev->profile->softVersion);
    AttrBool(p, "Fiscal", dev->fnLifeState == fnlife::Fiscal);
    Attr(p, "FFDVersionFN", FfdText(*dev));
    Attr(p, "FFDVersionKKT", FfdText(*dev));
    Attr(p, "FNSerialNumber", dev->fnSerial);
    Attr(p, "DocumentNumber", static_cast<int64_t>(r ? r->documentNumber : 0));
    // The registration's date is taken from its document in the archive; when that record is not
    // found the attribute is empty.
    const FiscalDoc* rd = r ? f.docs.Find(r->documentNumber) : nullptr;
    Attr(p, "DateTime", rd ? IsoDate(rd->dateTime).c_str() : "");
    Attr(p, "CompanyName", fiscal::FsText(*dev, 7));
    Attr(p, "INN", r ? r->inn : u"");
    Attr(p, "SaleAddress", fiscal::FsText(*dev, 9));
    Attr(p, "SaleLocation", fiscal::FsText(*dev, 14));
    std::string systems;
    // Bit b stands for code b: a taxType of 5 gives "0,2". OperationFN builds the same bits from
    // such a list.
    for (int b = 0; b < 6; ++b)
      if (r && (r->taxType & (1 << b))) systems += (systems.empty() ? "" : ",") + std::to_string(b);
    Attr(p, "TaxationSystems", systems.c_str());
    // The bit values here and for the extended modes below must agree with those OperationFN puts
    // together, otherwise a registration would read back with other flags than it was given.
    const int mode = r ? r->workMode : 0;
    AttrBool(p, "IsEncrypted", (mode & 1) != 0);
    AttrBool(p, "IsOffline", (mode & 2) != 0);
    AttrBool(p, "IsAutomatic", (mode & 4) != 0);
    AttrBool(p, "IsService", (mode & 8) != 0);
    AttrBool(p, "BSOSing", (mode & 16) != 0);
    AttrBool(p, "IsOnlineOnly", (mode & 32) != 0);
    Attr(p, "OFDCompany", fiscal::FsText(*dev, 10));
    Attr(p, "OFDCompanyINN", r ? r->innOfd : u"");
    // What the registration was given beside the work modes.
    const int tex = ExModesTable(*dev);
    const FieldValue* exField = tex ? dev->Field(tex, 1, 21) : nullptr;
    // Before the first registration the flags come from the register's table, where they may
    // already have been written; afterwards the registration's own record counts.
    const int64_t ex = r ? r->workModeEx : exField ? exField->i : 0;
    AttrBool(p, "IsExcisable", (ex & 1) != 0);
    AttrBool(p, "IsGambling", (ex & 2) != 0);
    AttrBool(p, "IsLottery", (ex & 4) != 0);
    AttrBool(p, "IsMarking", (ex & 16) != 0);
    Attr(p, "AgentTypes", AgentList(FsInt(*dev, 16)).c_str());
    Attr(p, "SenderEmail", fiscal::FsText(*dev, 15));
    Attr(p, "FNSURL", fiscal::FsText(*dev, 13));
  }
  c.Out(1, XmlText(doc));
  return true;
}

// Type 1 registers, 2 registers again and 3 closes the fiscal mode. The order is to check the
// whole package, write its texts and flags into the register's tables, and then run the report
// that takes them. A refusal of the package therefore comes before any table is changed.
bool OneCDriver::OperationFN(Call& c) {
  Device* d = Find(c, 0);
  if (!d) return false;
  const int type = c.Int(1);
  if (type < 1 || type > 3) return Fail(kBadData, u"Неверный тип операции с ФН: " + Num(type));
  pugi::xml_document doc;
  u16string why;
  if (!LoadXml(doc, c.Text(2), u"Параметры фискализации не прочитаны", why)) return Fail(kBadData, why);
  pugi::xml_node p = doc.child("ParametersFiscal");
  // Either root name is accepted. The text must parse and have one of them even for type 3, which
  // takes no values from it.
  if (!p) p = doc.child("Parameters");
  if (!p) return Fail(kBadData, u"В параметрах фискализации нет элемента ParametersFiscal");
  Control& m = *d->main;
  if (type == 3) {
    // The same two steps as the settlements report: a document begun and not completed is
    // cancelled, with the refusal's text saved first.
    ONEC_RUN(*d, Op::FNBeginCloseFiscalMode);
    if (const int code = RunOp(m, Op::FNCloseFiscalMode)) {
      const u16string text = m.S(P::ResultCodeDescription);
      RunOp(m, Op::FNCancelDocument);
      return Fail(code, text);
    }
    return true;
  }
  // Taxation systems and agent signs: comma lists of codes.
  int taxType = 0;
  if (!CodeBits(p.attribute("TaxationSystems").value(), 5, taxType))
    return Fail(kBadData, u"Неверная система налогообложения (TaxationSystems): \"" +
                              U16(p.attribute("TaxationSystems").value()) + u"\"");
  // CodeBits accepts an empty list, so the missing system is caught separately; for the agent
  // signs below an empty list is allowed.
  if (!taxType) return Fail(kBadData, u"Не задана система налогообложения (TaxationSystems)");
  int agents = 0;
  if (!CodeBits(p.attribute("AgentTypes").value(), 7, agents))
    return Fail(kBadData, u"Неверные признаки агента (AgentTypes): \"" + U16(p.attribute("AgentTypes").value()) + u"\"");
  const bool excise = Flag(p, "IsExcisable"), gambling = Flag(p, "IsGambling"), lottery = Flag(p, "IsLottery");
  const int workModeEx = (excise ? 1 : 0) | (gambling ? 2 : 0) | (lottery ? 4 : 0) | (Flag(p, "IsMarking") ? 16 : 0);
  const int workMode = (Flag(p, "IsEncrypted") ? 1 : 0) | (Flag(p, "IsOffline") ? 2 : 0) |
                       (Flag(p, "IsAutomatic") ? 4 : 0) | (Flag(p, "IsService") ? 8 : 0) |
                       (Flag(p, "BSOSing") ? 16 : 0) | (Flag(p, "IsOnlineOnly") ? 32 : 0);
  u16string inn = U16(p.attribute("INN").value());
  if (inn.empty()) inn = U16(p.attribute("VATIN").value());
  m.SetStr(P::INN, inn);
  m.SetStr(P::KKTRegistrationNumber, U16(p.attribute("KKTNumber").value()));
  m.Set(P::TaxType, taxType);
  m.Set(P::WorkMode, workMode);
  // This value stands for a first registration too and whenever the attribute is missing; just
  // type 2 reads a code from the package.
  int reason = 4;
  if (type == 2 && p.attribute("RegistrationReasonCode")) {
    if (!ParseIntText(U16(p.attribute("RegistrationReasonCode").value()), reason))
      return Fail(kBadData, u"Неверный код причины перерегистрации");
  }
  m.Set(P::RegistrationReasonCode, reason);
  // The registration's texts go to the register's table before the report
  // prints them.
  // The registration's texts and flags go to the register's table before
  // the report takes them.
  int fsTable = 0, exTable = 0;
  {
    // The table numbers are copied out so that the session is over before the writes, each of
    // which opens its own.
    World& w = m.TheWorld();
    World::Session session(w);
    if (const emu::Device* dev = Locate(w, d->settings)) {
      fsTable = dev->profile->fnTable;
      exTable = ExModesTable(*dev);
    }
  }
  if (fsTable) {
    const std::pair<const char*, int> texts[] = {{"CompanyName", 7},  {"CashierName", 8},   {"SaleAddress", 9},
                                                 {"OFDCompany", 10},  {"OFDCompanyINN", 12}, {"FNSURL", 13},
                                                 {"SaleLocation", 14}, {"SenderEmail", 15}};
    for (const auto& [attr, field] : texts) {
      // An attribute left out keeps what the register already has, while one given as an empty
      // text overwrites it.
      if (!p.attribute(attr)) continue;
      if (!WriteText(*d, fsTable, 1, field, U16(p.attribute(attr).value()))) return false;
    }
    // Unlike the texts, these are written every time, so a flag missing from the package clears
    // the register's earlier value. Excise, gambling and lottery are stored twice: in a field each
    // and as bits of the extended modes.
    const std::tuple<int, int, int> numbers[] = {{fsTable, 16, agents},     {fsTable, 18, lottery ? 1 : 0},
                                                 {fsTable, 19, gambling ? 1 : 0}, {fsTable, 20, excise ? 1 : 0},
                                                 {exTable, 21, workModeEx}};
    for (const auto& [table, field, value] : numbers) {
      m.Set(P::TableNumber, table);
      m.Set(P::RowNumber, 1);
      m.Set(P::FieldNumber, field);
      m.Set(P::ValueOfFieldInteger, value);
      // The integer was set last and must be the value written; WriteText above may have left the
      // flag on.
      m.fieldStringWrittenLast = false;
      ONEC_RUN(*d, Op::WriteTable);
    }
  }
  // Field 8 written above belongs to the storage's table; this writes the same name into the table
  // of operators.
  if (!SetCashier(*d, U16(p.attribute("CashierName").value()))) return false;
  ONEC_RUN(*d, type == 1 ? Op::FNBuildRegistrationReport : Op::FNBuildReregistrationReport);
  return true;
}

// ------------------------------------------------------------ receipts

namespace {

// A line of the receipt in the package's order. Text and Barcode use the name alone; the numbers
// belong to an Item.
struct Line {
  enum Kind { Item, Text, Barcode } kind = Item;
  u16string name;
  double quantity = 0;
  int64_t price = 0;   // kopecks
  int64_t amount = 0;  // kopecks
  int department = 1;
  int tax = 4;
};

// Filled and checked by ReadPackage before the register is touched, so Receipt can rely on its
// sums and codes. The order of pays must match the attribute names there and the Summ properties
// Receipt assigns.
struct Package {
  int operationType = 1;
  u16string cashier;
  std::vector<Line> lines;
  int64_t total = 0;
  int64_t pays[5] = {};  // cash, electronic, prepayment, postpayment, barter
  // A correction receipt's data: its type (0 on one's own, 1 by order), the
  // order's number and its date (a day count).
  int correctionType = 0;
  u16string correctionNumber;
  double correctionDate = 0;
};

// "YYYY-MM-DD", optionally followed by a time, as a day count.
bool IsoDay(std::string_view text, double& out) {
  // Anything after the letter T is ignored and not checked. The calendar test further down refuses
  // dates such as 2023-02-30, whose parts are numbers but which do not exist.
  if (text.size() < 10 || text[4] != '-' || text[7] != '-' || (text.size() > 10 && text[10] != 'T')) return false;
  int parts[3] = {};
  const size_t at[3][2] = {{0, 4}, {5, 2}, {8, 2}};
  for (int i = 0; i < 3; ++i) {
    const char* b = text.data() + at[i][0];
    const auto [end, ec] = std::from_chars(b, b + at[i][1], parts[i]);
    if (ec != std::errc() || end != b + at[i][1]) return false;
  }
  const std::chrono::year_month_day ymd{std::chrono::year(parts[0]), std::chrono::month(static_cast<unsigned>(parts[1])),
                                        std::chrono::day(static_cast<unsigned>(parts[2]))};
  if (!ymd.ok() || parts[0] < 1900) return false;
  // Shifts days since 1970 to the day count the register uses: 1970-01-02 is 1 and becomes 25570.
  out = static_cast<double>(std::chrono::sys_days(ymd).time_since_epoch().count()) + 25569.0;
  return true;
}

// Tax rows of the register: 1 20%, 2 10%, 3 0%, 4 without VAT, 5 20/120, 6 10/110.
int TaxRow(std::string rate) {
  for (char& ch : rate)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  if (rate.empty() || rate == "none") return 4;
  if (rate == "20" || rate == "18") return 1;
  if (rate == "10") return 2;
  if (rate == "0") return 3;
  if (rate == "20/120" || rate == "18/118") return 5;
  if (rate == "10/110") return 6;
  return 0;
}

// Reads and checks a check package; false with the reason when it is not
// well-formed or does not add up.
bool ReadPackage(u16string_view text, bool correction, Package& pkg, u16string& why) {
  pugi::xml_document doc;
  if (!LoadXml(doc, text, u"Пакет чека не прочитан", why)) return false;
  const pugi::xml_node root = doc.child("CheckPackage");
  if (!root) {
    why = u"В пакете чека нет элемента CheckPackage";
    return false;
  }
  const pugi::xml_node params = root.child("Parameters");
  double v = 0;
  // Number accepts fractions, so the floor test is what refuses an operation type such as 2.5.
  if (!Number(params.attribute("OperationType"), v) || v != std::floor(v) || v < 1 || v > 4) {
    why = u"Неверный тип операции (OperationType): \"" + U16(params.attribute("OperationType").value()) + u"\"";
    return false;
  }
  pkg.operationType = static_cast<int>(v);
  pkg.cashier = U16(params.attribute("CashierName").value());
  if (correction && !params.child("CorrectionData")) {
    why = u"В чеке коррекции нет данных коррекции (CorrectionData)";
    return false;
  }
  if (correction) {
    const pugi::xml_node data = params.child("CorrectionData");
    double type = 0;
    if (!Number(data.attribute("Type"), type) || (type != 0 && type != 1)) {
      why = u"Неверный тип коррекции (Type): \"" + U16(data.attribute("Type").value()) + u"\"";
      return false;
    }
    pkg.correctionType = static_cast<int>(type);
    pkg.correctionNumber = U16(data.attribute("Number").value());
    if (!IsoDay(data.attribute("Date").value(), pkg.correctionDate)) {
      why = u"Неверная дата коррекции (Date): \"" + U16(data.attribute("Date").value()) + u"\"";
      return false;
    }
  }
  for (pugi::xml_node n : root.child("Positions").children()) {
    const std::string kind = n.name();
    Line l;
    if (kind == "TextString") {
      l.kind = Line::Text;
      l.name = U16(n.attribute("Text").value());
    } else if (kind == "Barcode") {
      l.kind = Line::Barcode;
      l.name = u"[" + U16(n.attribute("Type").value()) + u"] " + U16(n.attribute("ValueBase64").value());
    } else if (kind == "FiscalString") {
      // Counts text and barcode lines too: an item after one text line is reported as position 2.
      const u16string at = u"позиция " + Num(static_cast<int64_t>(pkg.lines.size()) + 1) + u": ";
      l.name = U16(n.attribute("Name").value());
      double price = 0, amount = 0;
      if (!Number(n.attribute("Quantity"), l.quantity) || l.quantity <= 0 || l.quantity > 1e7) {
        why = at + u"неверное количество";
        return false;
      }
      if (!Number(n.attribute("PriceWithDiscount"), price) || price < 0 || price > 1e9) {
        why = at + u"неверная цена";
        return false;
      }
      if (!Number(n.attribute("AmountWithDiscount"), amount) || amount < 0 || amount > 1e9) {
        why = at + u"неверная сумма";
        return false;
      }
      l.price = Kop(price);
      l.amount = Kop(amount);
      // The price times the quantity must give the amount to the kopeck.
      const int64_t computed = std::llround(static_cast<long double>(l.price) * l.quantity);
      if (std::llabs(computed - l.amount) > 1) {
        why = at + u"сумма " + fiscal::Money(l.amount) + u" не равна цене " + fiscal::Money(l.price) +
              u", умноженной на количество";
        return false;
      }
      double dep = 1;
      if (n.attribute("Department") && (!Number(n.attribute("Department"), dep) || dep < 1 || dep > 16)) {
        why = at + u"неверная секция";
        return false;
      }
      l.department = static_cast<int>(dep);
      l.tax = TaxRow(n.attribute("VATRate").value());
      if (!l.tax) {
        why = at + u"неизвестная ставка НДС \"" + U16(n.attribute("VATRate").value()) + u"\"";
        return false;
      }
      double vat = 0;
      // The VAT sum is checked against the line's amount and then dropped: it is not passed on,
      // the rate's row is.
      if (n.attribute("VATAmount") && (!Number(n.attribute("VATAmount"), vat) || vat < 0 || Kop(vat) > l.amount)) {
        why = at + u"неверная сумма НДС";
        return false;
      }
      pkg.total += l.amount;
    } else {
      continue;  // attributes of other kinds are carried by the register's own tags
    }
    pkg.lines.push_back(std::move(l));
  }
  // Texts and barcodes alone make no receipt, so at least one item is required.
  if (std::none_of(pkg.lines.begin(), pkg.lines.end(), [](const Line& l) { return l.kind == Line::Item; })) {
    why = u"В чеке нет ни одной позиции (FiscalString)";
    return false;
  }
  const pugi::xml_node pay = root.child("Payments");
  const char* kinds[5] = {"Cash", "ElectronicPayment", "PrePayment", "PostPayment", "Barter"};
  int64_t paid = 0, cashless = 0;
  for (int i = 0; i < 5; ++i) {
    if (!pay.attribute(kinds[i])) continue;
    double sum = 0;
    if (!Number(pay.attribute(kinds[i]), sum) || sum < 0 || sum > 1e10) {
      why = u"Неверная сумма оплаты " + U16(kinds[i]);
      return false;
    }
    pkg.pays[i] = Kop(sum);
    paid += pkg.pays[i];
    // Index 0 is cash; everything after it counts as cashless.
    if (i) cashless += pkg.pays[i];
  }
  // Too much may be paid in cash alone, as change can be given for it: for a total of 100.00, cash
  // of 150.00 passes and an electronic payment of 150.00 is refused below.
  if (paid < pkg.total) {
    why = u"Сумма оплат " + fiscal::Money(paid) + u" меньше итога чека " + fiscal::Money(pkg.total);
    return false;
  }
  if (cashless > pkg.total) {
    why = u"Безналичные оплаты " + fiscal::Money(cashless) + u" больше итога чека " + fiscal::Money(pkg.total);
    return false;
  }
  return true;
}

}  // namespace

// Prints one receipt from a package. After the package is checked and the shift found usable, it
// goes through cashier, opening, correction data, lines and closing in that order. Up to the
// opening a refusal just returns; after it each refusal has to cancel the receipt, so ONEC_RUN
// must not be used there.
bool OneCDriver::Receipt(Call& c, bool correction) {
  Device* d = Find(c, 0);
  if (!d) return false;
  Package pkg;
  u16string why;
  if (!ReadPackage(c.Text(2), correction, pkg, why)) return Fail(kBadData, why);
  const bool electronically = c.Bool(1);
  Control& m = *d->main;
  ONEC_RUN(*d, Op::GetShortECRStatus);
  {
    // The shift must be open: 1C opens it itself, the receipt does not.
    World& w = m.TheWorld();
    World::Session session(w);
    const emu::Device* dev = Locate(w, d->settings);
    if (!dev) return Fail(rc::NoLink, ResultText(rc::NoLink));
    // Tested before the shift, because an unregistered storage needs another remedy than opening a
    // shift, and the user should be told that first.
    if (Unregistered(*dev)) return Fail(fiscal::code::FNState, kNotRegistered);
    if (!dev->sessionOpen) return Fail(fiscal::code::ShiftClosed, ResultText(fiscal::code::ShiftClosed));
    if (dev->Mode() == 3) return Fail(rc::Shift24Over, ResultText(rc::Shift24Over));
  }
  if (!SetCashier(*d, pkg.cashier)) return false;
  const int checkType = kCheckTypeOf[pkg.operationType];
  // Indexed by the register's receipt type, not by 1C's: operation type 3 becomes receipt type 1
  // and so Buy.
  const Op itemOp[4] = {Op::Sale, Op::Buy, Op::ReturnSale, Op::ReturnBuy};
  m.Set(P::CheckType, checkType);
  if (correction) {
    ONEC_RUN(*d, Op::FNOpenCheckCorrection);
  } else {
    ONEC_RUN(*d, Op::OpenCheck);
  }
  // From here a refusal cancels the receipt begun.
  auto refuse = [&](int code) {
    // The text is saved before CancelCheck, whose own result would replace the description of the
    // refusal.
    const u16string text = m.S(P::ResultCodeDescription);
    RunOp(m, Op::CancelCheck);
    return Fail(code, text);
  };
  auto print = [&](const u16string& text) {
    m.SetStr(P::StringForPrinting, text);
    return RunOp(m, Op::PrintStringWithWrap);
  };
  // A correction receipt's data as the attributes page sends them: 1173,
  // for a correction by order 1179, then 1178 at the day's start.
  if (correction) {
    m.Set(P::TagNumber, 1173);
    m.Set(P::TagType, 0);
    m.Set(P::TagValueInt, pkg.correctionType);
    if (const int code = RunOp(m, Op::FNSendTag)) return refuse(code);
    if (pkg.correctionType == 1) {
      m.Set(P::TagNumber, 1179);
      m.Set(P::TagType, 7);
      m.SetStr(P::TagValueStr, pkg.correctionNumber);
      if (const int code = RunOp(m, Op::FNSendTag)) return refuse(code);
    }
    m.Set(P::TagNumber, 1178);
    m.Set(P::TagType, 6);
    m.SetDouble(P::TagValueDateTime, pkg.correctionDate);
    if (const int code = RunOp(m, Op::FNSendTag)) return refuse(code);
  }
  // The lines of the package in their order; text and barcodes are printed
  // inside the receipt where they stand.
  if (!pkg.cashier.empty()) {
    if (const int code = print(u"КАССИР " + pkg.cashier)) return refuse(code);
  }
  for (const Line& l : pkg.lines) {
    int code = 0;
    if (l.kind != Line::Item) {
      code = print(l.name);
    } else {
      m.SetStr(P::StringForPrinting, l.name);
      m.SetDouble(P::Quantity, l.quantity);
      // Kopecks become hundredths of a kopeck, as with the other money properties: 33.33 is 3333
      // here and 333300 in the control.
      m.Set(P::Price, l.price * 100);
      m.Set(P::Department, l.department);
      m.Set(P::Tax1, l.tax);
      m.Set(P::Tax2, 0);
      m.Set(P::Tax3, 0);
      m.Set(P::Tax4, 0);
      code = RunOp(m, itemOp[checkType]);
      // The line's amount is the package's; a kopeck of rounding goes on it.
      const int64_t computed = std::llround(static_cast<long double>(l.price) * l.quantity);
      // Continues the example of ReadPackage: 9999 computed against 10000 given makes a charge of
      // one kopeck, set as 100. When the computed sum is the larger one, it is a discount.
      if (!code && computed != l.amount) {
        m.Set(P::Summ1, std::llabs(computed - l.amount) * 100);
        // The property still holds the item's name, which would otherwise go along with the
        // correction of the sum.
        m.SetStr(P::StringForPrinting, u"");
        code = RunOp(m, computed > l.amount ? Op::Discount : Op::Charge);
      }
    }
    if (code) return refuse(code);
  }
  const P summs[16] = {P::Summ1,  P::Summ2,  P::Summ3,  P::Summ4,  P::Summ5,  P::Summ6,  P::Summ7,  P::Summ8,
                       P::Summ9,  P::Summ10, P::Summ11, P::Summ12, P::Summ13, P::Summ14, P::Summ15, P::Summ16};
  // All sixteen are cleared first, since the control keeps its properties between operations and
  // Summ1 may still hold a discount or charge from the lines.
  for (P s : summs) m.Set(s, 0);
  m.Set(summs[0], pkg.pays[0] * 100);
  m.Set(summs[1], pkg.pays[1] * 100);
  // The last three kinds go to Summ14 to Summ16, not to the places after the electronic payment;
  // the properties between stay zero.
  m.Set(summs[13], pkg.pays[2] * 100);
  m.Set(summs[14], pkg.pays[3] * 100);
  m.Set(summs[15], pkg.pays[4] * 100);
  m.SetDouble(P::DiscountOnCheck, 0);
  m.SetStr(P::StringForPrinting, u"");
  m.electronicReceipt = electronically;
  const int closed = RunOp(m, Op::CloseCheckEx);
  // Reset before the result is examined, so that a failed closing does not leave the flag on for
  // the next receipt of this control.
  m.electronicReceipt = false;
  if (closed) return refuse(closed);

  // The receipt's numbers as the standard's consumers read them: CheckNumber
  // is its fiscal document's number, ShiftClosingCheckNumber its number in
  // the shift.
  pugi::xml_document doc;
  auto root = Root(doc, "DocumentOutputParameters");
  auto p = root.append_child("Parameters");
  {
    World& w = m.TheWorld();
    World::Session session(w);
    const emu::Device* dev = Locate(w, d->settings);
    if (!dev) return Fail(rc::NoLink, ResultText(rc::NoLink));
    const FiscalDoc* last = dev->fiscal.docs.empty() ? nullptr : &dev->fiscal.docs.back();
    // Makes sure the storage's last document is a receipt before its number, sign and time are
    // reported. Otherwise the register's own counter and clock are used and the sign stays empty.
    const bool signedDoc = last && (last->type == fndoc::Receipt || last->type == fndoc::CorrectionReceipt);
    Attr(p, "ShiftNumber", static_cast<int64_t>(fiscal::CurrentShift(*dev)));
    Attr(p, "CheckNumber", static_cast<int64_t>(signedDoc ? last->number : dev->documentNumber));
    Attr(p, "ShiftClosingCheckNumber", static_cast<int64_t>(dev->fiscal.receiptNumber));
    Attr(p, "FiscalSign", signedDoc ? fiscal::SignText(last->fiscalSign) : u"");
    Attr(p, "AddressSiteInspections", "www.nalog.gov.ru");
    Attr(p, "DateTime", IsoDate(signedDoc ? last->dateTime : dev->Now()).c_str());
  }
  c.Out(3, XmlText(doc));
  return true;
}

bool OneCDriver::ProcessCheck(Call& c) { return Receipt(c, false); }
bool OneCDriver::ProcessCorrectionCheck(Call& c) { return Receipt(c, true); }

// ------------------------------------------------------------ marking codes

namespace {

// Base64 to bytes; false on a character outside the alphabet.
bool FromBase64(std::string_view in, std::string& out) {
  auto val = [](char ch) -> int {
    if (ch >= 'A' && ch <= 'Z') return ch - 'A';
    if (ch >= 'a' && ch <= 'z') return ch - 'a' + 26;
    if (ch >= '0' && ch <= '9') return ch - '0' + 52;
    if (ch == '+' || ch == '-') return 62;
    if (ch == '/' || ch == '_') return 63;
    return -1;
  };
  out.clear();
  int bits = 0, acc = 0;
  size_t i = 0;
  for (; i < in.size() && in[i] != '='; ++i) {
    const int v = val(in[i]);
    if (v < 0) return false;
    // Old bits stay above the new ones in acc, and the mask below cuts them off. "QUI=" yields 65
    // and 66, the text "AB", and its two leftover bits are dropped.
    acc = (acc << 6) | v;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((acc >> bits) & 0xFF));
    }
  }
  for (; i < in.size(); ++i)
    if (in[i] != '=') return false;
  return !out.empty();
}

}  // namespace

// The session is kept in the driver; the status operation just makes sure the register answers.
// Both opening and closing empty the requests, so GUIDs may be used again in the next session.
bool OneCDriver::OpenSessionRegistrationKM(Call& c) {
  Device* d = Find(c, 0);
  if (!d) return false;
  if (d->kmSession) return Fail(kBadData, u"Сессия проверки кодов маркировки уже открыта");
  ONEC_RUN(*d, Op::GetShortECRStatus);
  d->kmSession = true;
  d->km.clear();
  d->kmPending.clear();
  return true;
}

bool OneCDriver::CloseSessionRegistrationKM(Call& c) {
  Device* d = Find(c, 0);
  if (!d) return false;
  if (!d->kmSession) return Fail(kBadData, u"Сессия проверки кодов маркировки не открыта");
  d->kmSession = false;
  d->km.clear();
  d->kmPending.clear();
  return true;
}

// Stores the request and makes it the one GetProcessingKMResult answers next. The reply is
// positive for every code that decodes, since the code's content is not examined here.
bool OneCDriver::RequestKM(Call& c) {
  Device* d = Find(c, 0);
  if (!d) return false;
  if (!d->kmSession) return Fail(kBadData, u"Сессия проверки кодов маркировки не открыта");
  pugi::xml_document doc;
  u16string why;
  if (!LoadXml(doc, c.Text(1), u"Запрос кода маркировки не прочитан", why)) return Fail(kBadData, why);
  const pugi::xml_node r = doc.child("RequestKM");
  const u16string guid = U16(r.attribute("GUID").value());
  if (!r || guid.empty()) return Fail(kBadData, u"В запросе нет GUID");
  Device::KmRequest req;
  if (!FromBase64(r.attribute("MarkingCode").value(), req.code))
    return Fail(kBadData, u"Код маркировки не в Base64");
  // A GUID stays taken after its result has been read; it is free again once ConfirmKM with type 1
  // removes the request or the session ends.
  if (d->km.count(guid)) return Fail(kBadData, u"Запрос с GUID " + guid + u" уже есть");
  d->km[guid] = std::move(req);
  d->kmPending = guid;
  pugi::xml_document out;
  auto rr = Root(out, "RequestKMResult");
  AttrBool(rr, "Checking", true);
  AttrBool(rr, "CheckingResult", true);
  c.Out(2, XmlText(out));
  return true;
}

bool OneCDriver::GetProcessingKMResult(Call& c) {
  Device* d = Find(c, 0);
  if (!d) return false;
  if (!d->kmSession) return Fail(kBadData, u"Сессия проверки кодов маркировки не открыта");
  // A result can be fetched once: the pending GUID is cleared below, so a second call without a
  // new request ends here.
  if (d->kmPending.empty()) return Fail(fiscal::code::NoData, u"Нет запроса, ожидающего результата");
  Device::KmRequest& req = d->km[d->kmPending];
  req.done = true;
  pugi::xml_document out;
  auto r = Root(out, "ProcessingKMResult");
  Attr(r, "GUID", d->kmPending);
  AttrBool(r, "Result", true);
  Attr(r, "ResultCode", int64_t{0});
  Attr(r, "StatusInfo", int64_t{1});
  Attr(r, "HandleCode", int64_t{0});
  // Has to come after the GUID is written into the answer, which reads it from this same field.
  d->kmPending.clear();
  c.Out(1, XmlText(out));
  c.OutInt(2, 0);  // the result is ready
  return true;
}

// Type 0 keeps the request and marks it confirmed, type 1 removes it. It does not ask whether the
// result has been fetched, and nothing is sent to the register.
bool OneCDriver::ConfirmKM(Call& c) {
  Device* d = Find(c, 0);
  if (!d) return false;
  if (!d->kmSession) return Fail(kBadData, u"Сессия проверки кодов маркировки не открыта");
  auto it = d->km.find(c.Text(1));
  if (it == d->km.end()) return Fail(kBadData, u"Нет запроса с GUID " + c.Text(1));
  const int type = c.Int(2);
  if (type != 0 && type != 1) return Fail(kBadData, u"Неверный тип подтверждения: " + Num(type));
  if (type == 1)
    d->km.erase(it);
  else
    it->second.confirmed = true;
  return true;
}

#undef ONEC_RUN

}  // namespace velmor::emu
