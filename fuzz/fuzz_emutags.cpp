// The emulated register's stored tags: a document's tags as hexadecimal
// text, a tag tree as the state's JSON, or (a first byte of 2) the driver's
// tag properties, as the first byte picks. Stored tags that read back
// divide into whole tags and write back as they were read; a tree that
// reads back writes and reads back the same, and encodes to data that
// divides into whole tags; the properties make a tag of at most its
// dictionary length that stores and reads back as it was made.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "common/Cp1251.h"
#include "emulator/FiscalTlv.h"
#include "emulator/JsonFile.h"
#include "fuzz/FuzzSupport.h"

using namespace velmor::emu;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size == 0) return 0;
  const std::string In(fuzz::Bytes(Data + 1, Size - 1));
  std::vector<std::string_view> parts;
  if (Data[0] == 2) {
    // Number, type and the flags in the first bytes; the texts split at
    // the first two zero bytes.
    if (In.size() < 20) return 0;
    tlv::TagValues v;
    v.number = (static_cast<unsigned char>(In[0]) | (static_cast<unsigned char>(In[1]) << 8)) % 0xFFFF + 1;
    v.type = static_cast<unsigned char>(In[2]) % 13;
    v.binWrittenLast = In[3] & 1;
    int64_t i64 = 0;
    double d1 = 0, d2 = 0;
    std::memcpy(&i64, In.data() + 4, 8);
    std::memcpy(&d1, In.data() + 12, 8);
    d2 = static_cast<double>(i64) / 7.0;
    v.intValue = i64;
    v.dateTime = d1;
    v.fvln = std::isfinite(d1) && std::fabs(d1) < 1e20 ? d1 : d2;
    const std::string rest = In.substr(20);
    const size_t a = rest.find('\0');
    const size_t b = a == std::string::npos ? a : rest.find('\0', a + 1);
    v.vln = velmor::Cp1251::ToUnicode(rest.substr(0, a));
    v.bin = a == std::string::npos ? std::u16string() : velmor::Cp1251::ToUnicode(rest.substr(a + 1, b - a - 1));
    v.str = b == std::string::npos ? std::u16string() : velmor::Cp1251::ToUnicode(rest.substr(b + 1));
    FiscalTag open = tlv::Composite(v.number, {tlv::StringTag(1085, u"x")});
    FiscalTag out;
    std::u16string error;
    if (!tlv::FromValues(v, &open, out, error)) {
      fuzz::Check(!error.empty(), "a refusal has its reason");
      return 0;
    }
    const std::string value = tlv::EncodeValue(out);
    const tlv::TagInfo* info = tlv::FindTag(v.number);
    fuzz::Check(value.size() <= (info ? static_cast<size_t>(info->maxLength) : 0xFFFF), "within the dictionary's length");
    fuzz::Check(tlv::Split(tlv::Encode(out), parts) && parts.size() == 1, "one whole tag");
    fuzz::Check(tlv::FromJson(tlv::ToJson({out})) == std::vector<FiscalTag>{out}, "stored as made");
    return 0;
  }
  if (Data[0] % 2 == 0) {
    std::string bytes;
    try {
      bytes = TlvFromHex(In);
    } catch (const BadValue&) {
      return 0;
    }
    fuzz::Check(tlv::Split(bytes, parts), "stored tags divide into whole tags");
    std::string joined;
    for (auto p : parts) joined += p;
    fuzz::Check(joined == bytes, "the tags are the whole data");
    fuzz::Check(TlvFromHex(TlvToHex(bytes)) == bytes, "written back as read");
    return 0;
  }
  const nlohmann::json j = nlohmann::json::parse(In, nullptr, false);
  if (j.is_discarded()) return 0;
  std::vector<FiscalTag> tags;
  try {
    tags = tlv::FromJson(j);
  } catch (const BadValue&) {
    return 0;
  }
  fuzz::Check(tlv::FromJson(tlv::ToJson(tags)) == tags, "a tree reads back as written");
  const std::string encoded = tlv::Encode(tags);
  bool fits = true;
  for (const auto& t : tags) fits = fits && tlv::EncodeValue(t).size() <= 0xFFFF;
  if (fits) fuzz::Check(tlv::Split(encoded, parts) && parts.size() == tags.size(), "a tag per tree node at the top");
  return 0;
}
