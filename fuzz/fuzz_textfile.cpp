// Reading a text file's bytes: the byte-order mark picks UTF-8, UTF-16 LE or
// BE, else the bytes are Windows-1251; the text then splits into lines.
// Without a mark the text is exactly the Windows-1251 decoding; lines hold
// no line breaks, and lines written and read again are the same lines.
#include "common/Cp1251.h"
#include "common/TextFile.h"
#include "fuzz/FuzzSupport.h"

using namespace velmor;

namespace {

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string_view In = fuzz::Bytes(Data, Size);
  const std::u16string Text = DecodeTextBytes(In);
  const bool Marked = StartsWith(In, "\xEF\xBB\xBF") || StartsWith(In, "\xFF\xFE") || StartsWith(In, "\xFE\xFF");
  if (!Marked) fuzz::Check(Text == Cp1251::ToUnicode(In), "no mark: Windows-1251");

  const std::vector<std::u16string> Lines = SplitLines(Text);
  for (const std::u16string& Line : Lines)
    fuzz::Check(Line.find_first_of(u"\r\n") == std::u16string::npos, "lines hold no line breaks");

  // The lines as a file writes them (Windows-1251, CR LF) read back the same
  // where every character is in the code page.
  const std::string Written = EncodeTextLines(Lines);
  const std::vector<std::u16string> Again = SplitLines(DecodeTextBytes(Written));
  if (!StartsWith(Written, "\xEF\xBB\xBF") && !StartsWith(Written, "\xFF\xFE") && !StartsWith(Written, "\xFE\xFF")) {
    fuzz::Check(Again.size() == Lines.size() || (Lines.size() == 1 && Lines[0].empty() && Again.empty()),
                "as many lines read back as were written");
    for (size_t i = 0; i < Again.size() && i < Lines.size(); ++i)
      fuzz::Check(Again[i] == Cp1251::ToUnicode(Cp1251::FromUnicode(Lines[i])), "the lines read back");
  }
  return 0;
}
