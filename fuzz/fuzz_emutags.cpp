// The emulated register's stored tags: a document's tags as hexadecimal
// text and a tag tree as the state's JSON, as the first byte picks. Stored
// tags that read back divide into whole tags and write back as they were
// read; a tree that reads back writes and reads back the same, and
// encodes to data that divides into whole tags.
#include <string>
#include <vector>

#include "emulator/FiscalTlv.h"
#include "emulator/JsonFile.h"
#include "fuzz/FuzzSupport.h"

using namespace velmor::emu;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size == 0) return 0;
  const std::string In(fuzz::Bytes(Data + 1, Size - 1));
  std::vector<std::string_view> parts;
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
