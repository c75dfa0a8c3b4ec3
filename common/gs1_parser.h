// Classification of product marking codes and the walk over the application
// identifiers (AIs) of a GS1 DataMatrix code: where the product code, the
// serial, the expiry date and the crypto tail lie, and the product code
// (GTIN) cut out of a full marking code.
//
// The AI tables are this system's own, not the GS1 ones: several AIs are
// shorter or of variable length here (17, 8005, 91 to 94).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmor {

// The group separator of GS1 codes.
inline constexpr uint8_t GS1Separator = 0x1D;

// Code kinds (data_type).
inline constexpr uint16_t MarkingEAN8 = 17672;        // 0x4508, 8 characters
inline constexpr uint16_t MarkingEAN13 = 17677;       // 0x450D, 13 characters
inline constexpr uint16_t MarkingITF14 = 18702;       // 0x490E, 14 characters
inline constexpr uint16_t MarkingFur = 21062;         // 0x5246, 20 characters with "-" at 2 and 9
inline constexpr uint16_t MarkingDataMatrix = 17485;  // 0x444D, everything else

// What a walk found, zero-filled at every parse. An ..._offset is the index
// of the first character after the AI's digits, minus 2: for a two-digit AI,
// the index of its first digit.
struct TMarkingDesc {
  bool is_gtin_present;                    // AI 01
  bool is_sscc_present;                    // AI 00
  bool is_serial_present;                  // AI 21
  bool is_crypto_symmetric;                // AI 93
  bool is_crypto_asymmetric;               // AI 91
  bool is_crypto_asymmetric_short;         // never set
  bool is_crypto_tobacco;                  // a 29-character code
  bool is_expdate_present;                 // AI 17
  bool is_crypto_asymmetric_short_legacy;  // never set
  uint16_t kpkiz_id_offset;                // AI 91 and AI 93
  uint16_t kpkiz_sign_offset;              // AI 92
  uint16_t kiz_id_offset;                  // AI 00 and AI 01
  uint16_t expdate_offset;                 // AI 17
  uint16_t serial_offset;                  // AI 21
  uint16_t serial_size;                    // AI 21, value length
  uint16_t up_offset;                      // AI 8005
  uint16_t up_size;                        // AI 8005, value length
  uint16_t data_type;                      // the code kind
};

// Results of parse_gs1.
inline constexpr int GS1Parsed = 0;
inline constexpr int GS1BadAI = 1;       // a non-digit where an AI is expected, or an AI not in the table
inline constexpr int GS1BadValue = 3;    // an empty variable value, or a fixed value cut by the end
inline constexpr int GS1BadDashes = 5;   // a 20-character code without its two dashes

// Returns of gs1_process_ai besides a count of characters to skip.
inline constexpr uint16_t GS1EndWalk = 0;
inline constexpr uint16_t GS1UnknownAI = 65534;
inline constexpr uint16_t GS1InvalidValue = 65535;

// Classifies Length bytes of Data by their count and walks the AIs of a
// GS1 code. Nothing past Data[Length - 1] is read: a variable value that
// runs to the end is taken to the end, an AI whose digits are cut by the end
// ends the walk with 0, a fixed value cut by the end gives 3.
int parse_gs1(const uint8_t* Data, uint16_t Length, TMarkingDesc& Desc);

// The number of digits of the AI that begins with the digits of Number read
// so far (2, 3 or 4).
uint16_t gs1_check_ai_size(uint32_t Number);

// Records AI at Position (just after its digits) and returns how many
// characters its value takes, or one of GS1EndWalk, GS1UnknownAI and
// GS1InvalidValue. Length bounds the scan of a variable value.
uint16_t gs1_process_ai(uint32_t AI, const uint8_t* Data, uint16_t Length, uint16_t Position,
                        TMarkingDesc& Desc);

// Stores the length of a value: serial_size for AI 21, up_size for AI 8005.
void gs1_post_process_ai(uint32_t AI, TMarkingDesc& Desc, uint16_t ValueLength);

// The 14-character product code of a GS1 DataMatrix marking code (the
// characters after AI 01, or the first 14 of a 29-character code); empty
// when the code is no such code, has no AI 01, or is over 65535 characters.
// Every character is taken by its low 8 bits.
std::u16string GetGTIN(std::u16string_view Text);
std::string GetGTIN(std::string_view Text);

}  // namespace velmor
