// Product codes of receipt items: the code of the current item as tag 1162
// (the kind as two bytes, most significant first, then the data: for a GS1
// code the GTIN as a 6-byte number and the serial's bytes, for EAN-8,
// EAN-13 and ITF-14 the code as a 6-byte number, for the other kinds the
// code's bytes; at most 32 bytes).
#include <string>

#include "common/BinUtils.h"
#include "common/Cp1251.h"
#include "emulator/FiscalFFD.h"
#include "emulator/FiscalSupport.h"

namespace velmor::emu {

namespace {

using namespace fiscal;

constexpr int kProductCodeTag = 1162;
constexpr size_t kMaxProductCode = 32;
constexpr int kGS1 = 17485;

std::string BigEndian(uint64_t v, int bytes) {
  std::string out(static_cast<size_t>(bytes), '\0');
  for (int i = bytes - 1; i >= 0; --i, v >>= 8) out[static_cast<size_t>(i)] = static_cast<char>(v & 0xFF);
  return out;
}

// Digits only, at most 14 of them.
bool DecimalCode(const std::string& text, uint64_t& value) {
  if (text.empty() || text.size() > 14) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  return true;
}

// The code of the item: BarcodeHex when it was written after BarCode.
int ReadCode(Ctx& x, std::string& code) {
  if (!x.c.barcodeHexWrittenLast) {
    code = velmor::Cp1251::FromUnicode(x.c.S(P::BarCode));
    return rc::Ok;
  }
  const BinUtils::THexStrict read = BinUtils::HexToStrStrict(velmor::Cp1251::FromUnicode(x.c.S(P::BarcodeHex)));
  if (!read.Ok) {
    x.extra = u"BarcodeHex, группа " + Num(static_cast<int64_t>(read.BadGroup));
    return code::FNBadValue;
  }
  code = read.Bytes;
  return rc::Ok;
}

int FNSendItemCodeData(Ctx& x) {
  if (int code = RequireFN(x)) return code;
  const int kind = x.c.I(P::MarkingType);
  if (kind < 0 || kind > 0xFFFF) {
    x.extra = u"MarkingType " + Num(kind);
    return code::FNBadValue;
  }
  std::string data;
  uint64_t number = 0;
  if (kind == kGS1) {
    if (x.c.S(P::GTIN).size() != 14 || !DecimalCode(velmor::Cp1251::FromUnicode(x.c.S(P::GTIN)), number)) {
      x.extra = u"GTIN";
      return code::FNBadValue;
    }
    data = BigEndian(number, 6) + velmor::Cp1251::FromUnicode(x.c.S(P::SerialNumber));
  } else {
    std::string code;
    if (int c = ReadCode(x, code)) return c;
    if (kind == 17672 || kind == 17677 || kind == 18702) {
      if (!DecimalCode(code, number)) {
        x.extra = u"BarCode";
        return code::FNBadValue;
      }
      data = BigEndian(number, 6);
    } else {
      data = code;
    }
  }
  std::string value = BigEndian(static_cast<uint64_t>(kind), 2) + data;
  x.reqData = value;
  if (value.size() > kMaxProductCode) {
    x.extra = u"длина кода товара " + Num(static_cast<int64_t>(value.size()));
    return code::FNBadValue;
  }
  FiscalTag tag;
  tag.number = kProductCodeTag;
  tag.type = tlv::type::Bytes;
  tag.raw = true;
  tag.bytes = std::move(value);
  return ffd::AttachItemTag(x, std::move(tag));
}

const OpRegistrar kMarkingOps{
    {"FNSendItemCodeData", {0xFF, kDevice | kOperator, FNSendItemCodeData}},
};

}  // namespace
}  // namespace velmor::emu
