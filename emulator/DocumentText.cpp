/*
 * Turns a document's tag data into readable lines, one for each tag, with nested tags indented
 * under their container. DocumentRenderTlv first appends facts from the document record as further
 * tags, so that they pass through the same formatting as the stored ones. AddTags then walks the
 * tags and ValueText words each value by its type; whatever does not fit its type is shown as
 * hexadecimal bytes. A tag is a two-byte number, a two-byte length and the value, low bytes first,
 * and the code reads those four bytes only from parts that tlv::Split has accepted.
 */
#include "emulator/DocumentText.h"

#include <cstdio>
#include <ctime>

#include "common/Cp1251.h"
#include "common/PrinterTypes.h"
#include "common/Utf.h"

namespace velmor::emu {
namespace {

using std::u16string;

u16string Ascii(const char* s) { return velmor::FromUtf8(s); }

u16string Hex(std::string_view bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  u16string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (i) out += u' ';
    out += static_cast<char16_t>(kDigits[b >> 4]);
    out += static_cast<char16_t>(kDigits[b & 15]);
  }
  return out;
}

// Reads a little-endian number of up to 8 bytes: E8 03 gives 1000, and no bytes at all give 0.
bool Unsigned(std::string_view bytes, uint64_t& v) {
  if (bytes.size() > 8) return false;
  v = 0;
  for (size_t i = bytes.size(); i-- > 0;) v = (v << 8) | static_cast<unsigned char>(bytes[i]);
  return true;
}

u16string Decimal(uint64_t v) { return Ascii(std::to_string(v).c_str()); }

// The digits of v with `decimals` of them after the point.
u16string WithDecimals(uint64_t v, size_t decimals) {
  std::string digits = std::to_string(v);
  if (decimals == 0) return Ascii(digits.c_str());
  // Pads with zeros so that a digit stands before the point: 5 with 2 decimals becomes "005", then
  // "0.05".
  if (digits.size() <= decimals) digits.insert(0, decimals + 1 - digits.size(), '0');
  digits.insert(digits.size() - decimals, 1, '.');
  return Ascii(digits.c_str());
}

u16string UnixTimeText(uint64_t secs) {
  const std::time_t t = static_cast<std::time_t>(secs);
  std::tm tm{};
  // The seconds are split without any time zone shift, so the text does not depend on the
  // machine's settings.
  gmtime_r(&t, &tm);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d %02d:%02d:%02d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900,
                tm.tm_hour, tm.tm_min, tm.tm_sec);
  return Ascii(buf);
}

// The value as its type reads; false when the bytes do not fit the type.
bool ValueText(int number, int type, std::string_view value, u16string& out) {
  uint64_t v = 0;
  // This tag is handled before its type is looked at: its last four bytes are one number, high
  // byte first, and bytes before them are ignored. 00 00 01 00 reads as 256.
  if (number == 1077) {
    if (value.size() < 4) return false;
    const std::string_view last = value.substr(value.size() - 4);
    for (char ch : last) v = (v << 8) | static_cast<unsigned char>(ch);
    out = Decimal(v);
    return true;
  }
  switch (type) {
    case tlv::type::Byte:
    case tlv::type::Uint16:
    case tlv::type::Uint32:
    case tlv::type::BitField:
      if (!Unsigned(value, v)) return false;
      out = Decimal(v);
      return true;
    case tlv::type::Vln:
      if (!Unsigned(value, v)) return false;
      // Such values carry two implied decimals, so 15000 reads "150.00"; the two tags named here
      // are whole numbers.
      out = number == 1293 || number == 1294 ? Decimal(v) : WithDecimals(v, 2);
      return true;
    case tlv::type::Fvln: {
      // The first byte tells how many decimals the number in the remaining bytes has: 03 DC 05 is
      // 1500 with three, "1.500".
      if (value.empty() || !Unsigned(value.substr(1), v)) return false;
      const size_t decimals = static_cast<unsigned char>(value[0]);
      // A 64-bit number has at most 20 digits; a larger count would only pad the text with zeros.
      if (decimals > 20) return false;
      out = WithDecimals(v, decimals);
      return true;
    }
    case tlv::type::UnixTime:
      if (value.size() != 4 || !Unsigned(value, v)) return false;
      out = UnixTimeText(v);
      return true;
    case tlv::type::String:
      out = Cp866::ToUnicode(value);
      return true;
    default:
      return false;
  }
}

u16string NumberPrefix(int number) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "(%04d) ", number);
  return Ascii(buf);
}

// Depth starts at 1, which has no indent; each level below adds two blanks.
void AddTags(std::vector<u16string>& lines, std::string_view data, int depth, bool showNumbers) {
  std::vector<std::string_view> parts;
  tlv::Split(data, parts);  // the caller made sure the data is whole tags
  const u16string indent(static_cast<size_t>(2 * (depth - 1)), u' ');
  for (std::string_view part : parts) {
    const int number = static_cast<unsigned char>(part[0]) | (static_cast<unsigned char>(part[1]) << 8);
    const std::string_view value = part.substr(4);
    const tlv::TagInfo* info = tlv::FindTag(number);
    u16string line = indent;
    if (showNumbers) line += NumberPrefix(number);
    line += info ? u16string(info->name) : u"тег " + Decimal(static_cast<uint64_t>(number));
    std::vector<std::string_view> children;
    // A container that is nested too deep or does not split into whole tags falls through and,
    // having no text form, is shown as bytes.
    if (info && info->type == tlv::type::Stlv && depth < tlv::kMaxDepth && tlv::Split(value, children)) {
      lines.push_back(line + u":");
      AddTags(lines, value, depth + 1, showNumbers);
      continue;
    }
    u16string text;
    if (!info || !ValueText(number, info->type, value, text)) text = Hex(value);
    lines.push_back(line + u": " + text);
  }
}

// Searches nested containers as well, and the depth limit ends the recursion. Data that does not
// split counts as not holding the tag.
bool Holds(std::string_view data, int number, int depth) {
  std::vector<std::string_view> parts;
  if (depth > tlv::kMaxDepth || !tlv::Split(data, parts)) return false;
  for (std::string_view part : parts) {
    const int n = static_cast<unsigned char>(part[0]) | (static_cast<unsigned char>(part[1]) << 8);
    if (n == number) return true;
    const tlv::TagInfo* info = tlv::FindTag(n);
    if (info && info->type == tlv::type::Stlv && Holds(part.substr(4), number, depth + 1)) return true;
  }
  return false;
}

// Looks at the top level only, unlike Holds. The parameter does not hide the namespace of the same
// name, because a name before :: is not looked up among variables.
bool Has(std::string_view tlv, int number) {
  std::vector<std::string_view> parts;
  if (!tlv::Split(tlv, parts)) return false;
  for (auto p : parts)
    if ((static_cast<unsigned char>(p[0]) | (static_cast<unsigned char>(p[1]) << 8)) == number) return true;
  return false;
}

// The length field has 16 bits, so the value must be no longer than 65535 bytes.
std::string Tag(int number, const std::string& value) {
  std::string out;
  out += static_cast<char>(number & 0xFF);
  out += static_cast<char>((number >> 8) & 0xFF);
  out += static_cast<char>(value.size() & 0xFF);
  out += static_cast<char>((value.size() >> 8) & 0xFF);
  return out + value;
}

std::string Le32(uint64_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

}  // namespace

std::vector<u16string> TlvTextLines(const u16string& title, std::string_view tlv, bool showTagNumbers) {
  // The title is there even when the data is empty.
  std::vector<u16string> lines{title};
  std::vector<std::string_view> parts;
  if (tlv::Split(tlv, parts))
    AddTags(lines, tlv, 1, showTagNumbers);
  else if (!tlv.empty())
    lines.push_back(Hex(tlv));  // not whole tags: only the bytes can be shown
  return lines;
}

std::string DocumentRenderTlv(const FiscalDoc& doc, std::string tags, const u16string& fnSerial) {
  std::vector<std::string_view> parts;
  if (!tlv::Split(tags, parts)) return tags;  // shown as bytes, as they are
  std::string facts;
  auto add = [&](int number, const std::string& value) {
    // A tag already stored at the top level wins over the record's fact, so none appears twice.
    if (!Has(tags, number)) facts += Tag(number, value);
  };
  const bool receipt = doc.type == fndoc::Receipt || doc.type == fndoc::CorrectionReceipt;
  const bool shift = receipt || doc.type == fndoc::OpenSession || doc.type == fndoc::CloseSession;
  if (shift && doc.sessionNumber > 0) add(1038, Le32(static_cast<uint64_t>(doc.sessionNumber)));
  if (receipt) add(1042, Le32(static_cast<uint64_t>(doc.receiptNumber)));
  // Day 25569 of the automation date count is 1 January 1970, so 25570.5 gives 1.5 * 86400 =
  // 129600 seconds.
  const double secs = (doc.dateTime - 25569.0) * 86400.0;
  // Dates outside the unsigned 32-bit range get no tag. Adding 0.5 rounds to the nearest second,
  // since a day fraction is seldom exact and cutting it could lose one.
  if (secs >= 0 && secs <= 4294967295.0) add(1012, Le32(static_cast<uint64_t>(secs + 0.5)));
  add(1040, Le32(static_cast<uint64_t>(doc.number)));
  if (!fnSerial.empty()) add(1041, Cp866::FromUnicode(fnSerial));
  std::string sign;
  // High byte first, unlike the other numbers here, because ValueText reads this tag that way.
  for (int i = 3; i >= 0; --i) sign += static_cast<char>((doc.fiscalSign >> (8 * i)) & 0xFF);
  add(1077, sign);
  // The facts go after the stored tags, whose order stays as it was.
  return tags + facts;
}

std::vector<u16string> DocumentTextLines(const FiscalDoc& doc, const std::string& tags, const u16string& fnSerial,
                                         bool showTagNumbers) {
  return TlvTextLines(FNFindDocumentTypeToStr(doc.type), DocumentRenderTlv(doc, tags, fnSerial), showTagNumbers);
}

u16string DocumentText(const FiscalDoc& doc, const std::string& tags, const u16string& fnSerial, bool showTagNumbers) {
  return JoinLines(DocumentTextLines(doc, tags, fnSerial, showTagNumbers));
}

bool TlvHolds(std::string_view tlv, int number) { return Holds(tlv, number, 1); }

u16string JoinLines(const std::vector<u16string>& lines) {
  u16string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    // The break stands between lines only, so the text does not end with one.
    if (i) out += u"\r\n";
    out += lines[i];
  }
  return out;
}

}  // namespace velmor::emu
