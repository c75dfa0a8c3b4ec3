// Product and marking codes of receipt items.
//
// FNSendItemCodeData (the formats 1.05): the code of the current item as tag
// 1162 (the kind as two bytes, most significant first, then the data: for a
// GS1 code the GTIN as a 6-byte number and the serial's bytes, for EAN-8,
// EAN-13 and ITF-14 the code as a 6-byte number, for the other kinds the
// code's bytes; at most 32 bytes).
//
// The formats 1.2: FNCheckItemBarcode checks a code for a planned status,
// locally by its structure and at the marking server (the switch
// "markingServer": online, offline or an error answer); the checked code
// waits until FNAcceptMakringCode or FNDeclineMarkingCode. FNSendItemBarcode
// gives a code to the current item as the product-code composite 1163 with
// the item's marking tags 2100 (the kind), 2102 (processing mode) and 2106
// (the check result); a marked code needs an accepted check. The marked
// codes of a receipt become a notification when it closes
// (emulator/MarkingNotifications.cpp).
#include <algorithm>
#include <string>

#include "common/BinUtils.h"
#include "common/Cp1251.h"
#include "common/gs1_parser.h"
#include "emulator/FiscalFFD.h"
#include "emulator/FiscalSupport.h"
#include "emulator/NetSupport.h"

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
  return ffd::AttachItemTag(x, tlv::BytesTag(kProductCodeTag, std::move(value)));
}

// ------------------------------------------------------------ tags as text

// The tag of the tag properties as hexadecimal text (two upper-case digits a
// byte, no separators), so that answers can be joined. A type 8 tag is the
// open composite of its number, which stays open.
int GetTagAsTLV(Ctx& x) {
  if (int code = RequireFN(x)) return code;
  FiscalTag t;
  if (int code = ffd::ReadTagValues(x, t, &x.dev->fiscal.composite)) return code;
  x.c.SetStr(P::TLVDataHex, U(TlvToHex(tlv::Encode(t))));
  return rc::Ok;
}

// ------------------------------------------------------------ marking codes

// The storage's refusals of the marking commands.
namespace mc {
constexpr int Sequence = 0xA1;     // no checked code waits
constexpr int Blocked = 0xA2;      // the notification area is full
constexpr int TableFull = 0xA3;    // no room for another saved result
constexpr int MissingTags = 0xAA;  // the TLV lacks the tags the status needs
constexpr int NotChecked = 0xAC;   // a marked code without an accepted check
constexpr int TooManyCodes = 0x0E; // more marked items than a receipt takes
}  // namespace mc

// Bits of the commands the storage allows now: check, accept or decline,
// send to an item, the notification exchange.
constexpr int kCommandFlags = 0x0F;

// What the structure of a code tells.
struct CodeFacts {
  int result = GS1BadAI;  // of parse_gs1
  TMarkingDesc desc{};
  bool has92 = false;     // a crypto tail (AI 92)
  size_t tail92 = 0;      // its characters
  size_t tail93 = 0;      // characters of the AI 93 value
};

size_t ValueLength(const std::string& code, size_t from) {
  size_t n = 0;
  while (from + n < code.size() && static_cast<uint8_t>(code[from + n]) != GS1Separator) ++n;
  return n;
}

CodeFacts Classify(const std::string& code) {
  CodeFacts f;
  f.result = parse_gs1(reinterpret_cast<const uint8_t*>(code.data()), static_cast<uint16_t>(code.size()), f.desc);
  if (f.result != GS1Parsed || f.desc.data_type != MarkingDataMatrix || f.desc.is_crypto_tobacco) return f;
  if (f.desc.kpkiz_sign_offset > 0 || code.rfind("92", 0) == 0) {
    f.has92 = true;
    f.tail92 = ValueLength(code, f.desc.kpkiz_sign_offset + 2u);
  } else if (f.desc.is_crypto_symmetric) {
    f.tail93 = ValueLength(code, f.desc.kpkiz_id_offset + 2u);
  }
  return f;
}

// MarkingType2: 2 and 4 a tail of 88 and 44 characters (checked in the
// storage), 5 a check code of 4 characters, 1 a code without a crypto
// tail, 0 a code whose walk fails, 255 a code of another kind.
int MarkingType2Of(const CodeFacts& f) {
  if (f.result != GS1Parsed) return 0;
  if (f.desc.data_type != MarkingDataMatrix) return 255;
  if (f.desc.is_crypto_tobacco) return 5;
  if (f.has92) return f.tail92 == 88 ? 2 : f.tail92 == 44 ? 4 : 0;
  if (f.desc.is_crypto_symmetric) return f.tail93 == 4 ? 5 : 0;
  return 1;
}

// The code of the marking operations: BarCode or BarcodeHex, not empty.
int ReadMarkingCode(Ctx& x, std::string& code) {
  if (int c = ReadCode(x, code)) return c;
  if (code.empty() || code.size() > kMaxMarkingCode) {
    x.extra = u"длина кода маркировки " + Num(static_cast<int64_t>(code.size()));
    return code::FNBadValue;
  }
  return rc::Ok;
}

enum class Server { Online, Offline, Error };

// The marking server as the switch "markingServer" sets it.
Server ServerMode(const World& w) {
  const auto v = net::Switch(w, "markingServer", "VELMOR_EMU_MARKING_SERVER");
  if (v && v->is_string()) {
    if (v->get<std::string>() == "offline") return Server::Offline;
    if (v->get<std::string>() == "error") return Server::Error;
  }
  return Server::Online;
}

int FNCheckItemBarcode(Ctx& x) {
  if (int code = RequireFN(x)) return code;
  MarkingState& m = x.dev->fiscal.marking;
  const int status = x.c.I(P::ItemStatus);
  if (status < 1 || status > 6) {
    x.extra = u"ItemStatus " + Num(status);
    return code::FNBadValue;
  }
  const BinUtils::THexStrict tlvRead = BinUtils::HexToStrStrict(velmor::Cp1251::FromUnicode(x.c.S(P::TLVDataHex)));
  std::vector<std::string_view> parts;
  if (!tlvRead.Ok || tlvRead.Bytes.size() > kMaxTlv || !tlv::Split(tlvRead.Bytes, parts)) {
    x.extra = u"TLVDataHex";
    return code::FNBadValue;
  }
  if (status == 2 || status == 4) {
    // Measured goods: their measure and quantity.
    bool measure = false, quantity = false;
    for (std::string_view p : parts) {
      const int number = static_cast<uint8_t>(p[0]) | static_cast<uint8_t>(p[1]) << 8;
      measure = measure || number == ffd::tag::Measure;
      quantity = quantity || number == ffd::tag::Quantity;
    }
    if (!measure || !quantity) {
      x.extra = u"нет тегов 2108 и 1023";
      return mc::MissingTags;
    }
  }
  std::string code;
  if (int c = ReadMarkingCode(x, code)) return c;
  x.reqData = Le(status, 1) + Le(static_cast<int64_t>(code.size()), 1) + code + Le(x.c.B(P::MCCheckWithOSU), 1) +
              tlvRead.Bytes;
  if (MarkingQueueFull(m)) {
    x.extra = u"область уведомлений заполнена";
    return mc::Blocked;
  }
  const int type2 = MarkingType2Of(Classify(code));
  const bool checkable = type2 == 2 || type2 == 4;
  const bool negative = checkable && net::SwitchOn(x.w, "markingCheckNegative", "VELMOR_EMU_MARKING_NEGATIVE");
  const int local = checkable ? (negative ? 1 : 3) : type2 == 255 ? -1 : 0;
  const int localError = checkable ? 0 : type2 == 0 ? 3 : type2 == 255 ? 0 : 1;
  const int localBits = std::max(local, 0);
  const Server server = ServerMode(x.w);
  int serverCode = 0, serverStatus = 0, saved = 0;
  std::string answer;
  switch (server) {
    case Server::Online: {
      // Bits 0-3: checked, the check positive, the status asked, the planned status right.
      const bool positive = !negative && type2 != 0;
      serverStatus = 1 | (positive ? 2 : 0) | 4 | 8;
      answer = tlv::Encode({tlv::ByteTag(2105, 0), tlv::ByteTag(2109, 1), tlv::ByteTag(2106, serverStatus)});
      saved = serverStatus;
      break;
    }
    case Server::Offline:
      serverCode = 255;
      serverStatus = (localBits & 3) | 16;  // bit 4: formed by a register working offline
      saved = serverStatus;
      break;
    case Server::Error:
      serverCode = 32;
      serverStatus = static_cast<int>(
          std::clamp<int64_t>(net::SwitchInt(x.w, "markingErrorReason", "VELMOR_EMU_MARKING_REASON", 5), 0, 255));
      saved = localBits & 3;
      break;
  }
  Control& c = x.c;
  c.Set(P::CheckItemLocalResult, local);
  c.Set(P::CheckItemLocalError, localError);
  c.Set(P::MarkingType2, type2);
  c.Set(P::KMServerErrorCode, serverCode);
  c.Set(P::KMServerCheckingStatus, serverStatus);
  c.SetStr(P::TLVDataHex, U(TlvToHex(answer)));
  x.ansData = Le(localBits, 1) + Le(localError, 1) + Le(type2, 1) + Le(serverCode, 1) + Le(serverStatus, 1) + answer;
  m.waiting = true;
  m.checked = MarkingCheck{code, type2, saved, status};
  m.checkStatus = server == Server::Offline ? 2 : 4;
  x.w.MarkDirty();
  return rc::Ok;
}

// Accepting keeps the result for the next item; either way the wait ends.
int EndCheck(Ctx& x, bool accept) {
  if (int code = RequireFN(x)) return code;
  MarkingState& m = x.dev->fiscal.marking;
  if (!m.waiting) {
    x.extra = u"нет кода маркировки на проверке";
    return mc::Sequence;
  }
  if (accept && m.accepted.size() >= kMaxAcceptedCodes) return mc::TableFull;
  x.c.Set(P::KMServerCheckingStatus, m.checked.status);
  x.ansData = Le(m.checked.status, 1);
  if (accept) {
    m.accepted.push_back(m.checked);
    if (m.savedCount < INT32_MAX) ++m.savedCount;
  }
  m.waiting = false;
  m.checked = MarkingCheck{};
  m.checkStatus = 1;
  x.w.MarkDirty();
  return rc::Ok;
}

int FNAcceptMakringCode(Ctx& x) { return EndCheck(x, true); }
int FNDeclineMarkingCode(Ctx& x) { return EndCheck(x, false); }

// The tag of the product code inside 1163 by the code's kind.
int ProductCodeTag(int kind, const CodeFacts& f) {
  switch (kind) {
    case MarkingEAN8:
    case 20232:
      return 1301;
    case MarkingEAN13:
    case 20237:
      return 1302;
    case MarkingITF14:
    case 20238:
      return 1303;
    case MarkingFur:
      return 1307;
    default:
      break;
  }
  if (f.result != GS1Parsed) return 1300;
  if (f.desc.is_crypto_tobacco) return 1306;
  return f.has92 || f.desc.is_crypto_symmetric ? 1305 : 1304;
}

int FNSendItemBarcode(Ctx& x) {
  if (int code = RequireFN(x)) return code;
  FiscalState& fs = x.dev->fiscal;
  MarkingState& m = fs.marking;
  std::string code;
  if (int c = ReadMarkingCode(x, code)) return c;
  const bool osu = x.c.B(P::MCOSUSign);
  x.reqData = Le(osu, 1) + Le(static_cast<int64_t>(code.size()), 1) + code;
  if (!x.dev->receiptOpen || fs.currentItem < 0 || fs.currentItem >= static_cast<int>(fs.lines.size())) {
    x.extra = u"нет текущей позиции чека";
    return code::FNState;
  }
  const CodeFacts f = Classify(code);
  int kind = f.result == GS1Parsed && f.desc.data_type ? f.desc.data_type : MarkingDataMatrix;
  if (osu && kind == MarkingEAN8) kind = 20232;
  if (osu && kind == MarkingEAN13) kind = 20237;
  if (osu && kind == MarkingITF14) kind = 20238;
  int kindEx = 0;
  bool marked = false;
  if (kind == MarkingDataMatrix) {
    kindEx = f.desc.is_crypto_tobacco                ? 2
             : f.has92 && f.tail92 == 88             ? 0
             : f.has92 && f.tail92 == 44             ? 3
             : f.desc.is_crypto_symmetric && !f.has92 ? 1
                                                      : 255;
    marked = f.result == GS1Parsed && (f.desc.is_crypto_tobacco || f.has92 || f.desc.is_crypto_symmetric);
  }
  const auto accepted =
      std::find_if(m.accepted.begin(), m.accepted.end(), [&](const MarkingCheck& c) { return c.code == code; });
  const bool checked = accepted != m.accepted.end();
  if (marked && !osu && !checked) {
    x.extra = u"код маркировки не проверен или не принят";
    return mc::NotChecked;
  }
  if (checked && m.realization.size() >= kMaxReceiptCodes) return mc::TooManyCodes;
  std::vector<FiscalTag> tags;
  tags.push_back(tlv::Composite(1163, {tlv::BytesTag(ProductCodeTag(kind, f), code)}));
  if (checked) {
    tags.push_back(tlv::ByteTag(2100, accepted->markingType2));
    tags.push_back(tlv::ByteTag(2102, 0));  // processing mode
    tags.push_back(tlv::ByteTag(2106, accepted->status));
  }
  ReceiptLine& line = fs.lines[static_cast<size_t>(fs.currentItem)];
  const std::vector<FiscalTag> before = line.tags;
  for (FiscalTag& t : tags)
    if (int c = ffd::AttachItemTag(x, std::move(t))) {
      line.tags = before;
      return c;
    }
  x.c.Set(P::MarkingType, kind);
  x.c.Set(P::MarkingTypeEx, kindEx);
  x.c.Set(P::CheckItemLocalResult, -1);
  x.ansData = Le(kind, 2) + Le(kindEx, 1);
  if (checked) {
    if (m.realization.empty()) m.realizationFrom = fs.docs.empty() ? 0 : fs.docs.back().number;
    m.realization.push_back(*accepted);
    m.accepted.erase(accepted);
  }
  x.w.MarkDirty();
  return rc::Ok;
}

int FNGetMarkingCodeWorkStatus(Ctx& x) {
  if (int code = RequireFN(x)) return code;
  const MarkingState& m = x.dev->fiscal.marking;
  const int64_t realization = x.dev->receiptOpen ? static_cast<int64_t>(m.realization.size()) : 0;
  const int fill = MarkingFillPercent(m);
  const int checkStatus = MarkingQueueFull(m) ? 0 : m.checkStatus;  // 0: work with codes blocked
  const int storage = fill < 50 ? 0 : fill < 80 ? 1 : fill < 90 ? 2 : 3;
  Control& c = x.c;
  c.Set(P::MCCheckStatus, checkStatus);
  c.Set(P::MCNotificationStatus, realization > 0 ? 1 : 0);
  c.Set(P::MCCommandFlags, kCommandFlags);
  c.Set(P::MCCheckResultSavedCount, m.savedCount);
  c.Set(P::MCRealizationCount, realization);
  c.Set(P::MCStorageSize, storage);
  c.Set(P::MessageCount, static_cast<int64_t>(m.queue.size()));
  x.ansData = Le(checkStatus, 1) + Le(realization > 0, 1) + Le(kCommandFlags, 1) + Le(m.savedCount, 1) +
              Le(realization, 1) + Le(storage, 1) + Le(static_cast<int64_t>(m.queue.size()), 2);
  return rc::Ok;
}

int FNMarkingClearBuffer(Ctx& x) {
  if (int code = RequireFN(x)) return code;
  MarkingState& m = x.dev->fiscal.marking;
  m.savedCount = 0;
  m.accepted.clear();
  x.w.MarkDirty();
  return rc::Ok;
}

const OpRegistrar kMarkingOps{
    {"FNSendItemCodeData", {0xFF, kDevice | kOperator, FNSendItemCodeData}},
    {"GetTagAsTLV", {0, kDevice, GetTagAsTLV}},
    {"FNCheckItemBarcode", {0xFF, kDevice | kOperator, FNCheckItemBarcode}},
    {"FNAcceptMakringCode", {0xFF, kDevice | kOperator, FNAcceptMakringCode}},
    {"FNDeclineMarkingCode", {0xFF, kDevice | kOperator, FNDeclineMarkingCode}},
    {"FNSendItemBarcode", {0xFF, kDevice | kOperator, FNSendItemBarcode}},
    {"FNGetMarkingCodeWorkStatus", {0xFF, kDevice | kOperator, FNGetMarkingCodeWorkStatus}},
    {"FNMarkingClearBuffer", {0xFF, kDevice | kOperator, FNMarkingClearBuffer}},
};

}  // namespace
}  // namespace velmor::emu
