// Receipts of the fiscal storage's data formats: the tags a receipt's
// document is made of, and the tags a registration's document reads back
// with.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "emulator/FiscalState.h"
#include "emulator/World.h"

namespace velmor::emu {
struct Ctx;
}

namespace velmor::emu::ffd {

// Tag numbers the receipt writes itself.
namespace tag {
inline constexpr int Total = 1020;
inline constexpr int Quantity = 1023;
inline constexpr int ItemName = 1030;
inline constexpr int Cash = 1031;
inline constexpr int ItemSum = 1043;
inline constexpr int OperationType = 1054;
inline constexpr int TaxSystem = 1055;
inline constexpr int Item = 1059;
inline constexpr int Price = 1079;
inline constexpr int Cashless = 1081;
inline constexpr int TaxRate = 1199;
inline constexpr int ItemTax = 1200;
inline constexpr int ItemSign = 1212;
inline constexpr int PaymentMethod = 1214;
inline constexpr int Advance = 1215;
inline constexpr int Credit = 1216;
inline constexpr int CounterProvision = 1217;
inline constexpr int FractionalQuantity = 1291;
inline constexpr int Numerator = 1293;
inline constexpr int Denominator = 1294;
inline constexpr int Measure = 2108;
}  // namespace tag

// What a closed receipt's document says beside its lines.
struct ReceiptFacts {
  int operationType = 1;  // 1 income, 2 return of income, 3 expense, 4 return of expense
  int64_t total = 0;      // kopecks
  // Kopecks by payment kind 1 to 16 (element 0 the cash, net of the change).
  std::array<int64_t, 16> payments{};
  int taxSystem = 0;      // one bit
  bool measure = true;    // the formats of version 1.2 carry the measure unit
};

// The item's composite tag: its own values, then the tags sent for it.
FiscalTag ItemTag(const ReceiptLine& line, bool measure);
// The receipt's document: its own tags, an item composite per item line,
// the payments and tax system, then the tags sent for the document, nested
// as they were sent. False when a tag or the whole is longer than the
// storage keeps.
bool ReceiptTlv(const FiscalState& f, const ReceiptFacts& facts, std::string& out);
// The storage's tax-rate code of an item's tax (Tax1: 1 to 10, 0 none).
int TaxRateCode(int tax1);
// The data formats the register works in are version 1.2 or later.
bool Ffd12(const Device& d);
// Adds the tag to the open receipt's current item (a code when there is
// none, or when the item would grow past its length).
int AttachItemTag(Ctx& x, FiscalTag t);
// The tag of TagNumber, TagType and the value property of that type; a
// type 8 tag is a copy of `open` when that carries its number. A code with
// the reason in Ctx::extra when the values make no tag.
int ReadTagValues(Ctx& x, FiscalTag& t, const FiscalTag* open);

// The document's tags as FNReadFiscalDocumentTLV reads them back, one after
// another (a registration's from its registration, then the stored ones).
std::string DocumentTlv(const Device& d, const FiscalDoc& doc);

// One tag of a registration's document as it reads back; false when the
// registration keeps no such tag.
bool RegistrationTag(const Device& d, const Registration& r, const FiscalDoc* doc, int tag, std::string& tlv);

}  // namespace velmor::emu::ffd
