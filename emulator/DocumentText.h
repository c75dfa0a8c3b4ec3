// The text of a stored fiscal document, as FNGetDocumentAsString and
// FNPrintDocument give it, the receipt database shows it and the FN
// archive's listing holds it.
//
// The format, lines separated by CR LF:
//
//   Кассовый чек
//   (1054) признак расчета: 1
//   (1020) сумма расчета, указанного в чеке (БСО): 200.00
//   (1059) предмет расчета:
//     (1030) наименование предмета расчета: Булка
//     (1023) количество предмета расчета: 2
//   ...
//
// - The first line is the document's type name (the driver's names of the
//   document types, "Кассовый чек").
// - Then one line per tag, in the order the document holds them: the name
//   from the tag dictionary (tlv::FindTag; "тег 1234" for a tag it does not
//   know), ": " and the value.
// - A composite tag (dictionary type STLV) is its name and ":" alone; its
//   children follow on the lines below, two blanks deeper per level.
// - With tag numbers, each tag line starts after its indent with the number
//   in parentheses, at least four digits, and a blank: "(1054) ".
// - Values by the dictionary type of the tag:
//     byte, 16- and 32-bit numbers, bit fields: the unsigned number (the
//       bytes least significant first), "1";
//     VLN: an amount in kopecks with two decimals, "200.00" (the fraction's
//       numerator and denominator, 1293 and 1294, are plain numbers);
//     FVLN: the first byte is the count of decimals, the rest the digits:
//       "1.500";
//     Unix time: seconds since 1970 (UTC) as "dd.mm.yyyy hh:mm:ss";
//     string: CP866 text;
//     1077, the fiscal sign: the last four bytes, most significant first,
//       as an unsigned number;
//     bytes, and the value of a tag the dictionary does not know: hexadecimal
//       pairs separated by blanks, "01 0A FF".
//   A value that does not fit its type (a number longer than eight bytes, a
//   composite that is not whole tags or nests deeper than tlv::kMaxDepth) is
//   shown as hexadecimal pairs too, so any bytes render.
//
// A document's rendering shows the tags it was stored with (a registration:
// those it reads back with), followed by the archive's own facts of the
// document that its tags lack: shift number (1038, for shift documents and
// receipts), receipt number in the shift (1042, receipts), date and time
// (1012), document number (1040), FN number (1041) and fiscal sign (1077).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "emulator/FiscalState.h"

namespace velmor::emu {

// The title and the tags of encoded data, as lines.
std::vector<std::u16string> TlvTextLines(const std::u16string& title, std::string_view tlv, bool showTagNumbers);

// The encoded tags a document's rendering shows: `tags` (the document's own)
// and the facts the archive keeps of it, where those lack them.
std::string DocumentRenderTlv(const FiscalDoc& doc, std::string tags, const std::u16string& fnSerial);

// The whole rendering of a document as lines and as one text (CR LF between
// lines). `tags` as for DocumentRenderTlv.
std::vector<std::u16string> DocumentTextLines(const FiscalDoc& doc, const std::string& tags,
                                              const std::u16string& fnSerial, bool showTagNumbers);
std::u16string DocumentText(const FiscalDoc& doc, const std::string& tags, const std::u16string& fnSerial,
                            bool showTagNumbers);

// True when a tag of that number is among the tags or within a composite of
// theirs (down to tlv::kMaxDepth).
bool TlvHolds(std::string_view tlv, int number);

// Lines joined with CR LF.
std::u16string JoinLines(const std::vector<std::u16string>& lines);

}  // namespace velmor::emu
