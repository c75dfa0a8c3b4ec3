// The FN archive: FNBeginReadArchive begins a collection of the control,
// FNReadArchiveItem adds a stored document by DocumentNumber, and
// FNSaveArchive writes the collected documents to FileName, replacing the
// file atomically (a failure leaves no file and an existing one as it was).
// MarkingOnly keeps only the receipts that carry a product code (tag 1162)
// or a marking composite (1163), at any depth.
//
// FNArchiveType 1: a readable listing, Windows-1251 with CR LF: each
// document's rendering with tag numbers (emulator/DocumentText.h), one after
// another, an empty line after each.
//
// FNArchiveType 0: the emulator's own binary form, all numbers unsigned and
// least significant byte first:
//
//   offset  size  content
//   0       8     magic "VEMUFNA1"
//   8       4     count of documents
//   then for each document, in the order they were added:
//           4     document number
//           1     document type (the driver's DocumentType)
//           4     date and time, seconds since 1970-01-01 00:00 (UTC)
//           4     length n of its TLV
//           n     its TLV: the tags as FNReadFiscalDocumentTLV reads them
//                 back, one after another (number and length two bytes
//                 each, then the value)
//
// Nothing in the emulator reads the binary form back.
#pragma once

#include <string>
#include <vector>

#include "emulator/FiscalState.h"

namespace velmor::emu {

inline constexpr char kFnArchiveMagic[] = "VEMUFNA1";

// A document as the collection keeps it.
struct ArchiveItem {
  FiscalDoc doc;
  std::string tags;  // as FNReadFiscalDocumentTLV reads them back
  std::u16string fnSerial;
};

std::string EncodeFnArchive(const std::vector<ArchiveItem>& items);
std::vector<std::u16string> FnArchiveListing(const std::vector<ArchiveItem>& items);
// The receipt carries a product code or a marking composite.
bool IsMarkingReceipt(const ArchiveItem& item);

}  // namespace velmor::emu
