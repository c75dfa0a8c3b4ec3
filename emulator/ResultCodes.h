// Result codes of the emulated register and of the emulated driver, with
// their texts. Device codes are 0..255; the driver's own codes are negative.
#pragma once

#include <string>

namespace velmor::emu {

namespace rc {
inline constexpr int Ok = 0;
// Device codes.
inline constexpr int BadParams = 0x33;         // 51
inline constexpr int NoData = 0x34;            // 52
inline constexpr int NotSupported = 0x37;      // 55
inline constexpr int PrintBufferFull = 0x4B;   // 75
inline constexpr int Shift24Over = 0x4E;       // 78
inline constexpr int WrongPassword = 0x4F;     // 79
inline constexpr int PrintingBusy = 0x50;      // 80
inline constexpr int NoTable = 0x5D;           // 93
inline constexpr int NoCutter = 0x71;          // 113
inline constexpr int WrongMode = 0x73;         // 115
inline constexpr int DateNotConfirmed = 0xC0;  // 192
inline constexpr int DateMismatch = 0xC1;      // 193
// Driver codes.
inline constexpr int DBEnd = -41;       // a walk of the receipt database is past its last document
inline constexpr int DBNotFound = -40;  // no receipt database at that path or for that fiscal storage
inline constexpr int DBNoDocument = -42;
inline constexpr int NoLink = -1;
inline constexpr int PortBusy = -3;
inline constexpr int BadDriverParam = -4;
inline constexpr int BadData = -6;
inline constexpr int NoModelParam = -9;
inline constexpr int NotEmulated = -12;
inline constexpr int NoDialog = -13;
inline constexpr int WaitTimeout = -18;  // a wait ended before its event came
}  // namespace rc

// The text of a code; codes without an entry get a generic text.
std::u16string ResultText(int code);
// True when the table has a text of its own for the code.
bool HasResultText(int code);

}  // namespace velmor::emu
