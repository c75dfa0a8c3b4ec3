// The marking pages' Qt-free pieces: the "<0x1D>" form of the group
// separator in a typed code, the texts of the numbers the fiscal storage
// answers about marking codes, and the reading of one whole marking
// notification block by block.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "testprogram/fiscalstorage/Notifications.h"

namespace velmor {

class TDriver;

// The six characters a group separator (0x1D) is shown as.
inline constexpr std::u16string_view GSMark = u"<0x1D>";

// Every 0x1D written "<0x1D>", and back.
std::u16string EscapeGS(std::u16string_view Text);
std::u16string UnescapeGS(std::u16string_view Text);

// Text without its CR LF pairs (a code typed or pasted on several lines).
std::u16string RemoveCRLF(std::u16string_view Text);

// The texts of the answers. The multi-line ones give lines of two blanks
// and a phrase in double quotes, joined by "\n".
std::u16string CheckItemLocalResultToStr(int32_t Bits);
std::u16string CheckItemLocalErrorToStr(int32_t Value);
std::u16string MarkingTypeToStr2(int32_t Value);
std::u16string KMServerErrorCodeToStr(int32_t Value);
std::u16string KMServerCheckingStatusToStr(int32_t Bits);
std::u16string ReasonErrorToStr(int32_t Value);
std::u16string MarkingTypeexToStr(int32_t Value);
std::u16string MarkingTypeToStr(int32_t Kind, int32_t KindEx);
std::u16string MessageStateToStr(int32_t Value);
std::u16string MCCheckStatusToStr(int32_t Value);
std::u16string MCNotificationStatusToStr(int32_t Value);
std::u16string MCStorageSizeToStr(int32_t Value);

// Reads the blocks of the notification under the read pointer until its
// size is reached. False when the first block does not start at offset 0
// or the fiscal storage has no more data (result 8); another non-zero
// result ends the action silently (EAbort). Blocks that overshoot the size,
// or add nothing, raise Exception "Notification <n>: invalid data size".
bool ReadNotification(TDriver& Driver, TNotification& Notification);

}  // namespace velmor
