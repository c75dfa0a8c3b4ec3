// What the barcode pages share: the closing steps after a barcode (a black
// test line as wide as the print head, the paper fed and cut, each with the
// pauses its page keeps) and the data file of the two-dimensional pages.
#pragma once

#include <QLineEdit>
#include <QWidget>

#include <string>
#include <string_view>

namespace velmor::BarcodePrint {

// The largest data file: 256 blocks of 64 bytes, what one-byte block
// numbers address.
constexpr int kMaxDataSize = 16384;
constexpr int kBlockSize = 64;

// FontType 1; GetFontMetrics; a line of PrintWidth / 8 bytes 0xFF printed
// 10 dots high by PrintLine; then a pause of PauseAfterMs (none for 0). A
// non-zero code ends the handler (TPage::Check).
void PrintMaxWidthLine(int PauseAfterMs);

// A pause of PauseBeforeMs; 10 lines fed on the receipt ribbon alone; a full
// cut; a pause of PauseAfterMs (no pause for 0). A non-zero code ends the
// handler (TPage::Check).
void FeedAndCut(int PauseBeforeMs, int PauseAfterMs);

// The data edit of the one-dimensional pages: "edtBarcode", at most 4096
// characters, a sample of 20 digits to start with.
QLineEdit* NewBarcodeEdit(QWidget* Page);

// The bytes of Data (one character a byte) as hexadecimal pairs, each
// followed by a blank.
std::u16string HexWithBlanks(std::u16string_view Data);

// Asks for a file in the program's folder; when one is chosen, Data becomes
// its whole content, one character a byte, and Status says how long it is.
// A file larger than kMaxDataSize is refused with a message and changes
// nothing; an unreadable one raises EFOpenError.
void OpenDataFile(QWidget* Page, std::u16string& Data, QLineEdit* Status);

}  // namespace velmor::BarcodePrint
