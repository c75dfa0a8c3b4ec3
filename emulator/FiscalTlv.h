// Tags of fiscal documents. A document, and each item of a receipt, keeps
// the tags it was given as a tree (a composite tag holds its children in
// the order they came); a completed document keeps them encoded as the
// storage writes them: tag number and value length two bytes each, least
// significant byte first, then the value; a composite's value is its
// children encoded one after another.
//
// Values: a byte (type 0: the low 8 bits of the number), a string (type 7:
// CP866, a character outside it written as "?"), an unsigned number of as
// few bytes as it needs (type 3, amounts in kopecks) and a number with a
// decimal point (type 4: first the count of decimals, then the digits as
// an unsigned number). A tag sent through the driver's tag properties is
// kept as the value bytes its type encodes to (raw). A tag of another type
// is kept with its number and text as given and written as its text.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace velmor::emu {

struct FiscalTag {
  int number = 0;
  int type = 0;  // tlv::Byte, tlv::String, tlv::Number, tlv::Decimal or as given
  int64_t intValue = 0;
  std::u16string text;
  int decimals = 0;        // of a tlv::Decimal value
  bool composite = false;  // its value is its children
  std::vector<FiscalTag> children;
  bool raw = false;        // its value is bytes, as encoded when it was sent
  std::string bytes;
  bool operator==(const FiscalTag&) const = default;
};

namespace tlv {

inline constexpr int Byte = 0;
inline constexpr int Number = 3;
inline constexpr int Decimal = 4;
inline constexpr int String = 7;

// Nesting a stored tree may have (a document, its item, the item's
// composite and that one's children).
inline constexpr int kMaxDepth = 4;

FiscalTag ByteTag(int number, int64_t value);
FiscalTag StringTag(int number, std::u16string text);
FiscalTag NumberTag(int number, int64_t value);
// The quantity with at most six decimals, written with as few as it needs.
FiscalTag DecimalTag(int number, double value);
FiscalTag Composite(int number, std::vector<FiscalTag> children = {});
// A value of bytes as given (type 9, raw).
FiscalTag BytesTag(int number, std::string bytes);

// The value's bytes and the whole tag's.
std::string EncodeValue(const FiscalTag& t);
std::string Encode(const FiscalTag& t);
std::string Encode(const std::vector<FiscalTag>& tags);

// The top-level tags of encoded data, each whole (header and value); false
// when the data does not divide into whole tags.
bool Split(std::string_view data, std::vector<std::string_view>& out);

// The driver's coding of tag types, as TagType carries it.
namespace type {
inline constexpr int Byte = 0;
inline constexpr int Uint16 = 1;
inline constexpr int Uint32 = 2;
inline constexpr int Vln = 3;
inline constexpr int BitField = 5;
inline constexpr int UnixTime = 6;
inline constexpr int String = 7;
inline constexpr int Stlv = 8;
inline constexpr int Bytes = 9;
inline constexpr int Fvln = 11;
}  // namespace type

// A tag of the fiscal data formats: its type in the driver's coding, the
// longest value it may have in bytes, and its name.
struct TagInfo {
  int number;
  int type;
  int maxLength;
  std::u16string_view name;
};
// Null for a tag the dictionary does not know.
const TagInfo* FindTag(int number);

// The driver's tag properties, as the control holds them.
struct TagValues {
  int number = 0;
  int type = 0;
  int64_t intValue = 0;       // TagValueInt
  std::u16string str;         // TagValueStr
  std::u16string vln;         // TagValueVLN: decimal text
  std::u16string bin;         // TagValueBin: one character per byte (CP1251)
  bool binWrittenLast = false;  // of TagValueVLN and TagValueBin
  double dateTime = 0;        // TagValueDateTime
  double fvln = 0;            // TagValueFVLND
};
// The tag the values make, encoded by its type. A type 8 tag is a copy of
// the open composite when that carries its number (the caller drops the
// open one once the tag is placed). False, with the
// reason in error, for an unknown type, a value that does not encode or is
// longer than the dictionary's maximum for its tag (or the two length
// bytes).
bool FromValues(const TagValues& v, const FiscalTag* open, FiscalTag& out, std::u16string& error);

// A tree in the state's JSON. The reader throws BadValue("tags") on a
// member of the wrong type or range, or a tree deeper than kMaxDepth.
nlohmann::json ToJson(const std::vector<FiscalTag>& tags);
std::vector<FiscalTag> FromJson(const nlohmann::json& j, int depth = 1);

}  // namespace tlv

// A document's stored tags as hexadecimal text and back; the reader throws
// BadValue("tlv") unless the text is whole tags of at most kMaxTlv bytes.
inline constexpr size_t kMaxTlv = 65536;
std::string TlvToHex(const std::string& bytes);
std::string TlvFromHex(const std::string& hex);
// Any bytes as hexadecimal text (TlvToHex) and back; the reader throws
// BadValue(key) for a text that is not hexadecimal pairs or holds more than
// maxBytes.
std::string BytesFromHex(const std::string& hex, size_t maxBytes, const char* key);

}  // namespace velmor::emu
