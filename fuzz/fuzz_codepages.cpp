// Windows-1251 and code page 866, both ways. Bytes decoded and encoded again
// are the same bytes in Windows-1251 (which is bijective) and in 866 where
// the code page names every byte; any text encodes to one byte per
// character, and the characters a code page has read back as themselves.
#include "common/Cp1251.h"
#include "common/untUtil.h"
#include "fuzz/FuzzSupport.h"

using namespace velmor;

namespace {

// Characters of Text, a surrogate pair counting once.
size_t Characters(std::u16string_view Text) {
  size_t n = 0;
  for (size_t i = 0; i < Text.size(); ++i, ++n)
    if (Text[i] >= 0xD800 && Text[i] < 0xDC00 && i + 1 < Text.size() && Text[i + 1] >= 0xDC00 && Text[i + 1] < 0xE000)
      ++i;
  return n;
}

template <class CharToByte, class ByteToChar>
void CheckEncoding(std::u16string_view Text, const std::string& Encoded, CharToByte ToByte, ByteToChar ToChar,
                   const char* What) {
  fuzz::Check(Encoded.size() == Characters(Text), What);
  size_t k = 0;
  for (size_t i = 0; i < Text.size(); ++i, ++k) {
    const auto b = ToByte(Text[i]);
    if (b) {
      fuzz::Check(static_cast<uint8_t>(Encoded[k]) == *b, What);
      fuzz::Check(ToChar(*b) == Text[i], What);
    } else {
      fuzz::Check(Encoded[k] == '?', What);
      if (Text[i] >= 0xD800 && Text[i] < 0xDC00 && i + 1 < Text.size() && Text[i + 1] >= 0xDC00 &&
          Text[i + 1] < 0xE000)
        ++i;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string_view In = fuzz::Bytes(Data, Size);

  const std::u16string Win = Cp1251::ToUnicode(In);
  fuzz::Check(Win.size() == In.size(), "Windows-1251: one character per byte");
  fuzz::Check(Cp1251::FromUnicode(Win) == In, "Windows-1251: bytes survive the round trip");

  const std::u16string Dos = Cp866::ToUnicode(In);
  fuzz::Check(Dos.size() == In.size(), "866: one character per byte");
  const std::string DosBack = Cp866::FromUnicode(Dos);
  for (size_t i = 0; i < In.size(); ++i)
    fuzz::Check(DosBack[i] == In[i] || Cp866::CharToByte(Dos[i]) != static_cast<uint8_t>(In[i]),
                "866: a byte whose character maps back survives the round trip");

  // 866 bytes as Windows-1251 ones: the same character, or "?".
  const std::string Converted = Str866To1251(In);
  fuzz::Check(Converted == Cp1251::FromUnicode(Dos), "866 to 1251 keeps the characters");

  const std::u16string Text = fuzz::Units(In);
  CheckEncoding(Text, Cp1251::FromUnicode(Text), Cp1251::CharToByte, Cp1251::ByteToChar,
                "Windows-1251: one byte per character, '?' for what it lacks");
  CheckEncoding(Text, Cp866::FromUnicode(Text), Cp866::CharToByte, Cp866::ByteToChar,
                "866: one byte per character, '?' for what it lacks");
  return 0;
}
