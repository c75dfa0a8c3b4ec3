// Steps shared by the fiscal operations: the register's codes for fiscal
// refusals, the checks every fiscal document makes, numbering and signing
// documents, and the layout of printed documents.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "emulator/FiscalState.h"
#include "emulator/OpSupport.h"
#include "emulator/World.h"

namespace velmor::emu::fiscal {

// Codes of fiscal refusals. Codes 1 to 0x30 are the fiscal storage's own.
namespace code {
inline constexpr int FNState = 0x02;          // another state of the storage
inline constexpr int FNNoData = 0x08;         // no requested data
inline constexpr int FNBadValue = 0x09;       // incorrect parameter value
inline constexpr int FNResource = 0x14;       // resource of the storage used up
inline constexpr int FNShift24 = 0x16;        // shift longer than 24 hours
inline constexpr int NoData = 0x34;
inline constexpr int ShiftOpen = 0x3C;
inline constexpr int ShiftClosed = 0x3D;
inline constexpr int PaymentShort = 0x45;
inline constexpr int NoCash = 0x46;
inline constexpr int CashlessOver = 0x47;
inline constexpr int ReceiptOpen = 0x4A;
inline constexpr int BadOperation = 0x5E;
inline constexpr int ZBufferFull = 0xC7;      // the device's buffer of Z reports is full
}  // namespace code

inline constexpr int kMaxRegistrations = 30;  // registration and re-registrations of one storage

// Kopecks of a Currency value (four decimals), half away from zero.
int64_t Kopecks(int64_t currency);
// "1234.50", "-0.07".
std::u16string Money(int64_t kopecks);

// Null when the register's model keeps a fiscal storage, else the code.
int RequireFN(const Ctx& x);
// The storage in fiscal mode and nothing of another kind begun in it.
int RequireFiscalMode(const Ctx& x);
// The tax system of a receipt: TaxType as one bit of the registered
// systems; 0, or not given, takes the first registered one.
int ReceiptTaxSystem(Ctx& x, bool given, int& out);
// Shift number of the open shift, or of the last closed one.
int CurrentShift(const Device& d);

// Adds a document of the type to the archive, numbered after the last one,
// dated now and signed; queued for the OFD unless the register works
// offline. The reference is valid until the next document.
FiscalDoc& AddDocument(Ctx& x, int type, int64_t total = 0, int operationType = 0);
// DocumentNumber, FiscalSign, FiscalSignAsString, Date and Time of a document.
void PutDocument(Ctx& x, const FiscalDoc& doc);
std::u16string SignText(uint32_t sign);
// The fiscal sign the storage gives the document.
uint32_t DocumentSign(const Device& d, const FiscalDoc& doc);

// Text of a field of the register's FS table (empty when none).
std::u16string FsText(const Device& d, int field);

// Printed layout.
class Slip {
 public:
  explicit Slip(const Ctx& x);
  void Center(const std::u16string& text);
  void Pair(const std::u16string& left, const std::u16string& right);
  void Text(const std::u16string& text);  // wrapped to the width
  void Rule(char16_t ch = u'-');
  // Date, shift, storage, document number and sign.
  void Footer(const Device& d, const FiscalDoc& doc);
  std::vector<std::u16string>& Lines() { return lines_; }

 private:
  size_t width_;
  std::vector<std::u16string> lines_;
};
// Prints the slip and keeps it as the last document for a copy.
int PrintDocument(Ctx& x, Slip& slip);

// "21.12.26 23:50" of a TDateTime.
std::u16string DateTimeText(double dt);

}  // namespace velmor::emu::fiscal
