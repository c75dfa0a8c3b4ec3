/*
 * Builds the tags of fiscal documents, encodes them as TLV bytes and converts them to and from
 * JSON and hexadecimal text. An encoded tag is a two-byte number, a two-byte length and the value,
 * with the low byte first in both fields. FromValues makes a FiscalTag from values set by a caller
 * and checks its length against kTags, while the small builders make tags without that check.
 * Encode then walks the tree, taking the stored bytes of raw tags and computing the value of the
 * others. Split does the reverse for one level only, and the loading code uses it to refuse bytes
 * that do not divide into whole tags.
 */
#include "emulator/FiscalTlv.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>

#include "common/Cp1251.h"
#include "common/Utf.h"
#include "emulator/JsonFile.h"

namespace velmor::emu::tlv {

using nlohmann::json;

namespace {

// Low byte first: 1040 in two bytes is 10 04. Higher bytes that do not fit are dropped, so the
// caller picks a width that holds the value.
std::string Le(uint64_t v, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return s;
}

// The fewest bytes that hold v (at least one).
std::string Unsigned(uint64_t v) {
  // The loop runs before its test, so zero still gives one 00 byte; 300 gives 2C 01.
  std::string s;
  do {
    s.push_back(static_cast<char>(v & 0xFF));
    v >>= 8;
  } while (v);
  return s;
}

// Going through unsigned char keeps bytes from 0x80 up positive; a sign-extended one would spoil
// the lengths that Split puts together from two bytes.
unsigned At(std::string_view s, size_t i) { return static_cast<unsigned char>(s[i]); }

int HexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  return -1;
}

// Hexadecimal text to bytes; false on an odd length or a non-digit.
bool FromHex(std::string_view hex, std::string& out) {
  // Empty text succeeds with no bytes. After a bad digit, out holds the bytes converted so far, so
  // callers must not use it on false.
  if (hex.size() % 2) return false;
  out.clear();
  out.reserve(hex.size() / 2);
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out.push_back(static_cast<char>(hi * 16 + lo));
  }
  return true;
}

// Sorted by number.
constexpr TagInfo kTags[] = {
    {1005, type::String, 256, u"адрес оператора перевода"},
    {1008, type::String, 64, u"телефон или электронный адрес покупателя"},
    {1012, type::UnixTime, 4, u"дата, время"},
    {1013, type::String, 20, u"заводской номер ККТ"},
    {1016, type::String, 12, u"ИНН оператора перевода"},
    {1017, type::String, 12, u"ИНН ОФД"},
    {1018, type::String, 12, u"ИНН пользователя"},
    {1020, type::Vln, 6, u"сумма расчета, указанного в чеке (БСО)"},
    {1023, type::Fvln, 8, u"количество предмета расчета"},
    {1026, type::String, 64, u"наименование оператора перевода"},
    {1030, type::String, 128, u"наименование предмета расчета"},
    {1031, type::Vln, 6, u"сумма по чеку (БСО) наличными"},
    {1037, type::String, 20, u"регистрационный номер ККТ"},
    {1038, type::Uint32, 4, u"номер смены"},
    {1040, type::Uint32, 4, u"номер ФД"},
    {1041, type::String, 16, u"номер ФН"},
    {1042, type::Uint32, 4, u"номер чека за смену"},
    {1043, type::Vln, 6, u"стоимость предмета расчета с учетом скидок и наценок"},
    {1044, type::String, 24, u"операция платежного агента"},
    {1054, type::Byte, 1, u"признак расчета"},
    {1055, type::Byte, 1, u"применяемая система налогообложения"},
    {1057, type::Byte, 1, u"признак агента"},
    {1059, type::Stlv, 1024, u"предмет расчета"},
    {1062, type::Byte, 1, u"системы налогообложения"},
    {1073, type::String, 19, u"телефон платежного агента"},
    {1074, type::String, 19, u"телефон оператора по приему платежей"},
    {1075, type::String, 19, u"телефон оператора перевода"},
    {1077, type::Bytes, 6, u"ФПД"},
    {1079, type::Vln, 6, u"цена за единицу предмета расчета с учетом скидок и наценок"},
    {1081, type::Vln, 6, u"сумма по чеку (БСО) безналичными"},
    {1082, type::Vln, 6, u"сумма оплаты безналичными"},
    {1084, type::Stlv, 320, u"дополнительный реквизит пользователя"},
    {1085, type::String, 64, u"наименование дополнительного реквизита пользователя"},
    {1086, type::String, 256, u"значение дополнительного реквизита пользователя"},
    {1117, type::String, 64, u"адрес электронной почты отправителя чека"},
    {1162, type::Bytes, 32, u"код товара"},
    {1163, type::Stlv, 1024, u"код товара"},
    {1171, type::String, 19, u"телефон поставщика"},
    {1173, type::Byte, 1, u"тип коррекции"},
    {1174, type::Stlv, 292, u"основание для коррекции"},
    {1177, type::String, 256, u"описание коррекции"},
    {1178, type::UnixTime, 4, u"дата совершения корректируемого расчета"},
    {1179, type::String, 32, u"номер предписания налогового органа"},
    {1191, type::String, 64, u"дополнительный реквизит предмета расчета"},
    {1192, type::String, 16, u"дополнительный реквизит чека (БСО)"},
    {1199, type::Byte, 1, u"ставка НДС"},
    {1200, type::Vln, 6, u"сумма НДС за предмет расчета"},
    {1212, type::Byte, 1, u"признак предмета расчета"},
    {1214, type::Byte, 1, u"признак способа расчета"},
    {1215, type::Vln, 6, u"сумма по чеку (БСО) предоплатой (зачетом аванса)"},
    {1216, type::Vln, 6, u"сумма по чеку (БСО) постоплатой (в кредит)"},
    {1217, type::Vln, 6, u"сумма по чеку (БСО) встречным предоставлением"},
    {1222, type::Byte, 1, u"признак агента по предмету расчета"},
    {1223, type::Stlv, 512, u"данные агента"},
    {1224, type::Stlv, 512, u"данные поставщика"},
    {1225, type::String, 256, u"наименование поставщика"},
    {1226, type::String, 12, u"ИНН поставщика"},
    {1227, type::String, 256, u"покупатель (клиент)"},
    {1228, type::String, 12, u"ИНН покупателя (клиента)"},
    {1235, type::Stlv, 1024, u"сведения об оплате безналичными"},
    {1236, type::Byte, 1, u"признак способа оплаты безналичными"},
    {1237, type::String, 256, u"идентификаторы безналичной оплаты"},
    {1238, type::String, 256, u"дополнительные сведения о безналичной оплате"},
    {1243, type::String, 10, u"дата рождения покупателя (клиента)"},
    {1244, type::String, 3, u"гражданство"},
    {1245, type::String, 2, u"код вида документа, удостоверяющего личность"},
    {1246, type::String, 64, u"данные документа, удостоверяющего личность"},
    {1254, type::String, 256, u"адрес покупателя (клиента)"},
    {1256, type::Stlv, 1024, u"сведения о покупателе (клиенте)"},
    {1260, type::Stlv, 332, u"отраслевой реквизит предмета расчета"},
    {1261, type::Stlv, 332, u"отраслевой реквизит чека"},
    {1262, type::String, 3, u"идентификатор ФОИВ"},
    {1263, type::String, 10, u"дата документа основания"},
    {1264, type::String, 32, u"номер документа основания"},
    {1265, type::String, 256, u"значение отраслевого реквизита"},
    {1270, type::Stlv, 144, u"операционный реквизит чека"},
    {1271, type::Byte, 1, u"идентификатор операции"},
    {1272, type::String, 64, u"данные операции"},
    {1273, type::UnixTime, 4, u"дата, время операции"},
    {1291, type::Stlv, 48, u"дробное количество маркированного товара"},
    {1293, type::Vln, 8, u"числитель"},
    {1294, type::Vln, 8, u"знаменатель"},
    {2108, type::Byte, 1, u"мера количества предмета расчета"},
};

// The fewest bytes of an unsigned decimal text; false for anything else or
// more than eight bytes.
bool VlnFromText(std::u16string_view text, std::string& out) {
  // The largest 64-bit value has 20 digits, so longer text is refused even if it only has leading
  // zeros. A 20-digit number that is still too large fails in from_chars.
  if (text.empty() || text.size() > 20) return false;
  std::string narrow;
  for (char16_t ch : text) {
    if (ch < u'0' || ch > u'9') return false;
    narrow.push_back(static_cast<char>(ch));
  }
  uint64_t v = 0;
  const auto [end, ec] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), v);
  if (ec != std::errc() || end != narrow.data() + narrow.size()) return false;
  out = Unsigned(v);
  return true;
}

// The count of decimals (the fewest that write the value exactly), then the
// mantissa in the fewest bytes; false for a negative or non-finite value or
// a mantissa of more than eight bytes.
bool FvlnFromDouble(double value, std::string& out) {
  if (!std::isfinite(value) || value < 0) return false;
  char text[400];
  // Without a precision, to_chars writes the shortest text that reads back as the same double, so
  // 0.1 gives one decimal and not its long binary expansion. The fixed format rules out an
  // exponent, which the digit loop could not read.
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
  if (ec != std::errc()) return false;
  std::string digits;
  int decimals = -1;
  // Drops the point and counts the digits after it: 1.5 becomes mantissa 15 with 1 decimal, stored
  // as 01 0F; 0.125 becomes 125 with 3 decimals, stored as 03 7D.
  for (const char* p = text; p != end; ++p) {
    if (*p == '.') {
      decimals = 0;
      continue;
    }
    digits.push_back(*p);
    if (decimals >= 0) ++decimals;
  }
  if (decimals < 0) decimals = 0;
  // The count of decimals is stored in a single byte.
  if (decimals > 255) return false;
  uint64_t mantissa = 0;
  const auto [dend, dec] = std::from_chars(digits.data(), digits.data() + digits.size(), mantissa);
  if (dec != std::errc() || dend != digits.data() + digits.size()) return false;
  out = Le(static_cast<uint64_t>(decimals), 1) + Unsigned(mantissa);
  return true;
}

}  // namespace

const TagInfo* FindTag(int number) {
  const auto it = std::lower_bound(std::begin(kTags), std::end(kTags), number,
                                   [](const TagInfo& t, int n) { return t.number < n; });
  // lower_bound stops at the first number not below the one sought, so a gap lands on a neighbour:
  // 1006 finds 1008, and the comparison turns that into null.
  return it != std::end(kTags) && it->number == number ? &*it : nullptr;
}

// Works on a local tag and moves it to out at the end, so a failure sets error and leaves out as
// it was. open is the composite tag begun earlier, or null; it matters only for type::Stlv.
bool FromValues(const TagValues& v, const FiscalTag* open, FiscalTag& out, std::u16string& error) {
  FiscalTag t;
  t.number = v.number;
  t.type = v.type;
  // Raw is the default: the encoded bytes become the tag's value. The Byte and String cases, and a
  // composite taken from open, switch to a form that EncodeValue encodes later.
  t.raw = true;
  const std::string bin = Cp1251::FromUnicode(v.bin);
  bool tookOpen = false;
  switch (v.type) {
    case type::Byte:
      t.raw = false;
      // Keeps the low byte, so 300 is stored as 44. The bytes set next serve only the length check
      // below.
      t.intValue = v.intValue & 0xFF;
      t.bytes = Le(static_cast<uint64_t>(t.intValue), 1);
      break;
    case type::Uint16: t.bytes = Le(static_cast<uint64_t>(v.intValue), 2); break;
    case type::Uint32: t.bytes = Le(static_cast<uint64_t>(v.intValue), 4); break;
    case type::Vln:
    case type::BitField:
      // The value can come as bytes or as decimal text, and the one written last wins. Bytes are
      // taken as they are, up to the eight that a 64-bit number needs.
      if (v.binWrittenLast) {
        if (bin.size() > 8) {
          error = u"значение VLN длиннее 8 байт";
          return false;
        }
        t.bytes = bin;
      } else if (!VlnFromText(v.vln, t.bytes)) {
        error = u"TagValueVLN";
        return false;
      }
      break;
    case type::UnixTime: {
      if (!std::isfinite(v.dateTime)) {
        error = u"TagValueDateTime";
        return false;
      }
      // 25569 is the TDateTime of 1 January 1970, so 25570.5 gives 1.5 days, or 129600 seconds.
      // Rounding absorbs the error of the day fraction, and the range check keeps the result
      // within four unsigned bytes.
      const double secs = std::round((v.dateTime - 25569.0) * 86400.0);
      if (secs < 0 || secs > 4294967295.0) {
        error = u"TagValueDateTime";
        return false;
      }
      t.bytes = Le(static_cast<uint64_t>(secs), 4);
      break;
    }
    case type::String:
      t.raw = false;
      t.text = v.str;
      // The length limit counts these encoded bytes, while the tag itself keeps the Unicode text.
      t.bytes = Cp866::FromUnicode(v.str);
      break;
    case type::Stlv:
      // A begun composite with the same number supplies its children and replaces the whole tag,
      // including its raw flag. Its encoding is made here only to measure it.
      if (open && open->composite && open->number == v.number) {
        tookOpen = true;
        t = *open;
        t.bytes = Encode(t.children);
      } else {
        // Without a matching open composite the value must already be encoded tags. Split checks
        // that they fill the bytes exactly, but does not look inside nested ones.
        std::vector<std::string_view> parts;
        if (!Split(bin, parts)) {
          error = u"TagValueBin не разбирается на теги";
          return false;
        }
        t.bytes = bin;
      }
      break;
    case type::Bytes: t.bytes = bin; break;
    case type::Fvln:
      if (!FvlnFromDouble(v.fvln, t.bytes)) {
        error = u"TagValueFVLND";
        return false;
      }
      break;
    default: error = u"неизвестный тип тега " + velmor::FromUtf8(std::to_string(v.type)); return false;
  }
  const TagInfo* info = FindTag(v.number);
  // A number missing from kTags is still accepted, up to 65535 bytes, the most a two-byte length
  // can state.
  const size_t limit = info ? static_cast<size_t>(info->maxLength) : 0xFFFF;
  if (t.bytes.size() > limit) {
    error = u"длина значения тега " + velmor::FromUtf8(std::to_string(v.number));
    return false;
  }
  // The tree keeps its own encoding of the kinds it knows.
  if (!t.raw || tookOpen) t.bytes.clear();
  out = std::move(t);
  return true;
}

// The value is stored unmasked; EncodeValue writes its low byte.
FiscalTag ByteTag(int number, int64_t value) {
  FiscalTag t;
  t.number = number;
  t.type = tlv::Byte;
  t.intValue = value;
  return t;
}

FiscalTag StringTag(int number, std::u16string text) {
  FiscalTag t;
  t.number = number;
  t.type = String;
  t.text = std::move(text);
  return t;
}

// The value must not be negative, because EncodeValue writes it as an unsigned number in the
// fewest bytes.
FiscalTag NumberTag(int number, int64_t value) {
  FiscalTag t;
  t.number = number;
  t.type = Number;
  t.intValue = value;
  return t;
}

FiscalTag DecimalTag(int number, double value) {
  FiscalTag t;
  t.number = number;
  t.type = Decimal;
  // Rounds to six decimals, then strips trailing zeros: 1.5 becomes 1500000 and ends as 15 with 1
  // decimal. Zero loses all six and ends as 0 with none. FromJson accepts the same range of 0 to 6
  // decimals.
  int64_t digits = std::llround(value * 1e6);
  int decimals = 6;
  while (decimals > 0 && digits % 10 == 0) {
    digits /= 10;
    --decimals;
  }
  t.intValue = digits;
  t.decimals = decimals;
  return t;
}

// The type stays at its default, since EncodeValue looks at composite first.
FiscalTag Composite(int number, std::vector<FiscalTag> children) {
  FiscalTag t;
  t.number = number;
  t.composite = true;
  t.children = std::move(children);
  return t;
}

// The bytes go into the document unchanged, so the caller answers for their length and layout.
FiscalTag BytesTag(int number, std::string bytes) {
  FiscalTag t;
  t.number = number;
  t.type = type::Bytes;
  t.raw = true;
  t.bytes = std::move(bytes);
  return t;
}

std::string EncodeValue(const FiscalTag& t) {
  // composite is tested before raw, so a tag with both flags is encoded from its children and its
  // stored bytes are ignored.
  if (t.composite) return Encode(t.children);
  if (t.raw) return t.bytes;
  // FromValues also leaves type::Byte and type::String tags to this switch, so their codes must
  // lead to the byte case and the text case here.
  switch (t.type) {
    case tlv::Byte: return Le(static_cast<uint64_t>(t.intValue), 1);
    case Number: return Unsigned(static_cast<uint64_t>(t.intValue));
    case Decimal: return Le(static_cast<uint64_t>(t.decimals), 1) + Unsigned(static_cast<uint64_t>(t.intValue));
    default: return Cp866::FromUnicode(t.text);
  }
}

std::string Encode(const FiscalTag& t) {
  const std::string value = EncodeValue(t);
  // Tag 1054 with the byte value 1 becomes 1E 04 01 00 01. The value must stay within 65535 bytes
  // to fit the length field; a composite's length covers its children with their headers.
  return Le(static_cast<uint64_t>(t.number), 2) + Le(value.size(), 2) + value;
}

std::string Encode(const std::vector<FiscalTag>& tags) {
  std::string out;
  for (const auto& t : tags) out += Encode(t);
  return out;
}

// The parts are views into data, each with its four-byte header, and last only as long as data
// does. Empty data succeeds with no parts; on false, out holds the parts found before the break.
bool Split(std::string_view data, std::vector<std::string_view>& out) {
  out.clear();
  size_t at = 0;
  while (at < data.size()) {
    if (data.size() - at < 4) return false;
    const size_t length = At(data, at + 2) | (At(data, at + 3) << 8);
    // The header is known to fit by now, so the subtraction cannot wrap below zero. For 1E 04 01
    // 00 01 the length is 1, one byte remains, and the part is five bytes long.
    if (data.size() - at - 4 < length) return false;
    out.push_back(data.substr(at, 4 + length));
    at += 4 + length;
  }
  return true;
}

json ToJson(const std::vector<FiscalTag>& tags) {
  json a = json::array();
  for (const auto& t : tags) {
    json j = {{"number", t.number}, {"type", t.type}, {"int", t.intValue}, {"text", velmor::ToUtf8(t.text)}};
    if (t.decimals) j["decimals"] = t.decimals;
    // Written for a raw tag even when it has no bytes, because FromJson sets raw from the presence
    // of this key.
    if (t.raw) j["bytes"] = TlvToHex(t.bytes);
    if (t.composite) {
      j["composite"] = true;
      j["children"] = ToJson(t.children);
    }
    a.push_back(std::move(j));
  }
  return a;
}

std::vector<FiscalTag> FromJson(const json& j, int depth) {
  // Each level of children adds one to depth, so a deeply nested file is refused before the
  // recursion can exhaust the stack.
  if (!j.is_array() || depth > kMaxDepth) throw BadValue("tags");
  std::vector<FiscalTag> out;
  for (const auto& e : j) {
    if (!e.is_object()) throw BadValue("tags");
    FiscalTag t;
    // The range matches the two bytes that Encode gives the number.
    t.number = static_cast<int>(GetInt(e, "number", 0, 0, 65535));
    t.type = static_cast<int>(GetInt(e, "type", 0, 0, 255));
    t.intValue = GetInt(e, "int", 0, INT64_MIN, INT64_MAX);
    t.text = velmor::FromUtf8(GetString(e, "text", std::string()));
    t.decimals = static_cast<int>(GetInt(e, "decimals", 0, 0, 6));
    t.composite = GetBool(e, "composite", false);
    if (auto it = e.find("bytes"); it != e.end()) {
      // Two digits make one byte, hence the doubled limit; testing the size first avoids
      // converting an oversized text.
      if (!it->is_string() || it->get_ref<const std::string&>().size() > 2 * kMaxTlv ||
          !FromHex(it->get_ref<const std::string&>(), t.bytes))
        throw BadValue("tags");
      t.raw = true;
    }
    if (t.composite) {
      auto it = e.find("children");
      // A composite saved without children loads as an empty one.
      if (it != e.end()) t.children = FromJson(*it, depth + 1);
    }
    out.push_back(std::move(t));
  }
  return out;
}

}  // namespace velmor::emu::tlv

namespace velmor::emu {

std::string TlvToHex(const std::string& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  // Iterating as unsigned char keeps the shifted index within 0 to 15; with a signed char, bytes
  // from 0x80 up would give a negative one.
  for (unsigned char b : bytes) {
    hex.push_back(kDigits[b >> 4]);
    hex.push_back(kDigits[b & 0x0F]);
  }
  return hex;
}

std::string TlvFromHex(const std::string& hex) {
  std::string bytes;
  // Beyond valid digits, the bytes must divide into whole tags, so a truncated document is refused
  // on loading. Empty text passes, as for a document that keeps no tags.
  if (hex.size() > 2 * kMaxTlv || !tlv::FromHex(hex, bytes)) throw BadValue("tlv");
  std::vector<std::string_view> parts;
  if (!tlv::Split(bytes, parts)) throw BadValue("tlv");
  return bytes;
}

// For bytes that are not tags, so their structure is not checked. maxBytes is only an upper bound:
// a caller that needs an exact size must compare it itself. key names the member in the exception.
std::string BytesFromHex(const std::string& hex, size_t maxBytes, const char* key) {
  std::string bytes;
  if (hex.size() > 2 * maxBytes || !tlv::FromHex(hex, bytes)) throw BadValue(key);
  return bytes;
}

}  // namespace velmor::emu
