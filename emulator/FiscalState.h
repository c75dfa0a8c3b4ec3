// The fiscal side of an emulated register: the fiscal storage's archive of
// documents, its registrations, the document begun in it, the receipt being
// registered and the money registers. Kept in Device::fiscal and saved with
// the rest of the device.
//
// The OFD queue is the list of archive documents without an OFD ticket
// (`ofdTicket` false), oldest first; whoever emulates the exchange marks
// them sent with MarkSent, which gives the document its ticket. A storage whose fiscal mode is closed reports the
// end of the transfer (life state 15) once nothing is left unsent.
#pragma once

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "emulator/FiscalTlv.h"
#include "emulator/MarkingState.h"

namespace velmor::emu {

struct Device;

// Life phases of the fiscal storage (bits of FNLifeState).
namespace fnlife {
inline constexpr int Setup = 0;          // not yet configured
inline constexpr int Ready = 1;          // configured, ready for fiscalization
inline constexpr int Fiscal = 3;         // fiscal mode
inline constexpr int Closed = 7;         // fiscal mode closed, data still to be sent
inline constexpr int ArchiveOnly = 15;   // closed and every document sent
}  // namespace fnlife

// Document types of the archive (as a found document reports them).
namespace fndoc {
inline constexpr int Registration = 1;
inline constexpr int OpenSession = 2;
inline constexpr int Receipt = 3;
inline constexpr int CloseSession = 5;
inline constexpr int CloseFiscalMode = 6;
inline constexpr int Reregistration = 11;
inline constexpr int CalculationReport = 21;
inline constexpr int CorrectionReceipt = 31;
}  // namespace fndoc

// Codes of the document begun in the storage (as its status reports them).
namespace fnopen {
inline constexpr int None = 0x00;
inline constexpr int Registration = 0x01;
inline constexpr int OpenSession = 0x02;
inline constexpr int Receipt = 0x04;
inline constexpr int CloseSession = 0x08;
inline constexpr int CloseFiscalMode = 0x10;
inline constexpr int ReregistrationNewFN = 0x12;
inline constexpr int Reregistration = 0x13;
inline constexpr int CorrectionReceipt = 0x14;
inline constexpr int CalculationReport = 0x17;
}  // namespace fnopen

// One registration or re-registration as the storage keeps it.
struct Registration {
  int documentNumber = 0;
  std::u16string inn, rnm, innOfd;
  int taxType = 0, workMode = 0, workModeEx = 0;
  int reasonCode = 0;
  uint32_t reasonCodeEx = 0;
  bool operator==(const Registration&) const = default;
};

struct FiscalDoc {
  int number = 0;
  int type = 0;  // fndoc
  double dateTime = 0;
  uint32_t fiscalSign = 0;
  bool ofdTicket = false;
  int sessionNumber = 0;
  // Receipts: operation type (1 sale, 2 return of sale, 3 buy, 4 return of
  // buy), the total in kopecks and the receipt's number in its shift.
  int operationType = 0;
  int64_t total = 0;
  int receiptNumber = 0;
  // Registrations: index into FiscalState::registrations.
  int registration = -1;
  // Calculation-state reports: documents not sent yet and the first one's date.
  int unconfirmed = 0;
  double firstUnconfirmed = 0;
  // The document's tags as the storage encoded them (emulator/FiscalTlv.h);
  // empty for a document that keeps none.
  std::string tlv;
  // The OFD's ticket: when the document was delivered and the OFD's fiscal
  // sign (kOfdSignSize bytes); no ticket while ticketSign is empty (also for
  // a document marked sent without one, as an offline register's are).
  double ticketDateTime = 0;
  std::string ticketSign;
};

inline constexpr size_t kOfdSignSize = 18;
// The OFD's fiscal sign of a document: bytes derived from the document.
std::string OfdTicketSign(const FiscalDoc& doc);

// The archive of a fiscal storage: documents in number order, found by
// number and with the OFD queue kept as an index, so no lookup walks it.
// The store appends what was added since it last saved and rewrites the
// documents named in Ticketed().
class DocArchive {
 public:
  DocArchive();
  DocArchive(const DocArchive&) = default;
  DocArchive& operator=(const DocArchive&) = default;

  void push_back(const FiscalDoc& doc);
  const FiscalDoc& back() const { return docs_.back(); }
  FiscalDoc& back() { return docs_.back(); }
  bool empty() const { return docs_.empty(); }
  size_t size() const { return docs_.size(); }
  const FiscalDoc& operator[](size_t i) const { return docs_[i]; }
  std::vector<FiscalDoc>::const_iterator begin() const { return docs_.begin(); }
  std::vector<FiscalDoc>::const_iterator end() const { return docs_.end(); }

  const FiscalDoc* Find(int number) const;
  int UnsentCount() const { return static_cast<int>(unsent_.size()); }
  const FiscalDoc* FirstUnsent() const;
  // Marks the document acknowledged by the OFD at `when` (a TDateTime) and
  // gives it its ticket; false when there is none.
  bool MarkSent(int number, double when);
  // A document of another process's save, added or replaced.
  void Put(const FiscalDoc& doc);

  // Numbers acknowledged since the store last took them.
  std::vector<int> TakeTicketed();
  // Tells one archive from another (a storage reset or attached anew gets
  // a new one); copies share it.
  uint64_t Id() const { return id_; }

 private:
  std::vector<FiscalDoc> docs_;
  std::set<int> unsent_;
  std::vector<int> ticketed_;
  uint64_t id_;
};

// A line of the receipt being registered. Amounts in kopecks.
struct ReceiptLine {
  // Text: a line printed while the receipt is open, kept in its place.
  enum Kind { Item = 0, Storno = 1, Discount = 2, Charge = 3, StornoDiscount = 4, StornoCharge = 5, Text = 6 };
  int kind = Item;
  std::u16string name;
  int64_t price = 0;
  double quantity = 0;
  int64_t amount = 0;
  int department = 1;
  std::array<int, 4> taxes{};
  // What the fiscal storage's documents say of an item: the payment method
  // (1 to 7, 4 full payment), the item sign (1 item), the measure unit (0
  // pieces), the assigned product status, the item's tax sum when given
  // (-1 none), a fractional quantity as numerator and denominator (0 when
  // none) and the tags sent for the item.
  int paymentTypeSign = 4;
  int paymentItemSign = 1;
  int measureUnit = 0;
  int productStatus = 0;
  int64_t taxValue = -1;
  int64_t numerator = 0, denominator = 0;
  std::vector<FiscalTag> tags;
  int ware = 0;  // the ware base's code of a sale by code, else 0
  bool operator==(const ReceiptLine&) const = default;
};

// Money kept per receipt type (0 sale, 1 buy, 2 return of sale, 3 return of buy).
// The totals since the storage was attached are never cleared; they also
// keep the sums of each payment kind by receipt type (kind 1 cash, net of
// the change; 2 cashless; 3 to 13 the further kinds; 14 advance, 15
// credit, 16 counter-provision) and the sums of correction receipts by
// their operation (0 income, 1 return of income, 2 expense, 3 return of
// expense: the storage's operation coding less one).
struct Totals {
  std::array<int64_t, 4> sums{};
  std::array<int, 4> counts{};
  std::array<std::array<int64_t, 16>, 4> payments{};
  std::array<int64_t, 4> corrections{};
  std::array<int, 4> correctionCounts{};
  bool operator==(const Totals&) const = default;
};

struct FiscalState {
  std::vector<Registration> registrations;
  DocArchive docs;
  int openDocument = fnopen::None;
  std::vector<FiscalTag> tags;  // sent for the document begun (or the open receipt)
  // The composite tag begun and not sent yet (composite false when none).
  FiscalTag composite;
  double expiry = 0;            // TDateTime of the end of the storage's life
  // The receipt being registered (Device::receiptOpen tells whether one is).
  int receiptType = 0;  // CheckType 0..3
  std::vector<ReceiptLine> lines;
  int currentItem = -1;  // the line item tags go to, -1 none
  // Registers.
  int receiptNumber = 0;  // the last receipt of the shift
  int64_t cash = 0;       // cash in the drawer
  int64_t cashIn = 0, cashOut = 0;  // this shift
  Totals shift;
  Totals grand;                     // since the storage was attached
  std::vector<std::u16string> lastDocument;  // lines of the last document printed
  // Z reports kept in the device's buffer, not printed yet.
  std::vector<std::vector<std::u16string>> zBuffer;
  // Marking codes and their notifications (emulator/MarkingState.h).
  MarkingState marking;
};

// Documents of the archive that the OFD has not acknowledged yet.
int UnsentCount(const FiscalState& f);
// The oldest of them, or null.
const FiscalDoc* FirstUnsent(const FiscalState& f);
// Marks the document with the number acknowledged at `when`, with its
// ticket; false when there is none.
bool MarkSent(FiscalState& f, int number, double when);
// The life state as the storage reports it.
int EffectiveLifeState(const Device& d);

// The fiscal side as one object (the old state file's "fiscal"); without
// the archive, the receipt lines and the last document unless whole.
nlohmann::json FiscalToJson(const FiscalState& f, bool whole = true);
// Missing members keep their defaults, so older state files load; a value of
// the wrong type or out of range throws BadValue naming its key.
void FiscalFromJson(const nlohmann::json& j, FiscalState& f);
nlohmann::json FiscalDocToJson(const FiscalDoc& d);
FiscalDoc FiscalDocFromJson(const nlohmann::json& j, size_t registrations);
nlohmann::json ReceiptLineToJson(const ReceiptLine& l);
ReceiptLine ReceiptLineFromJson(const nlohmann::json& j);

}  // namespace velmor::emu
