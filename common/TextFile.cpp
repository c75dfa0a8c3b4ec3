/*
 * Converts between file bytes and UTF-16 lines. Loading picks the encoding by the byte order mark
 * and then splits at line breaks; saving joins the lines with CR LF and passes the bytes to
 * WriteFileAtomically. Plain saves use CP1251, while memo saves switch to marked UTF-8 when a
 * character does not fit.
 */
#include "common/TextFile.h"

#include "common/Cp1251.h"
#include "common/Utf.h"

namespace velmor {

namespace {

std::u16string DecodeUtf16(std::string_view Bytes, bool BigEndian) {
  std::u16string Out;
  Out.reserve(Bytes.size() / 2);
  // i + 1 keeps the loop off an odd last byte.
  for (std::size_t i = 0; i + 1 < Bytes.size(); i += 2) {
    const auto B0 = static_cast<uint8_t>(Bytes[i]);
    const auto B1 = static_cast<uint8_t>(Bytes[i + 1]);
    Out.push_back(static_cast<char16_t>(BigEndian ? (B0 << 8) | B1 : (B1 << 8) | B0));
  }
  if (Bytes.size() % 2 != 0) Out.push_back(0xFFFD);  // a cut-off last unit
  return Out;
}

}  // namespace

std::u16string DecodeTextBytes(std::string_view Bytes) {
  if (Bytes.substr(0, 3) == "\xEF\xBB\xBF") return FromUtf8(Bytes.substr(3));
  if (Bytes.substr(0, 2) == "\xFF\xFE") return DecodeUtf16(Bytes.substr(2), false);
  if (Bytes.substr(0, 2) == "\xFE\xFF") return DecodeUtf16(Bytes.substr(2), true);
  // Text without a mark is read as CP1251, even if it is really UTF-8.
  return Cp1251::ToUnicode(Bytes);
}

// The views point into Text, so its storage must outlive them.
std::vector<std::u16string_view> SplitLineViews(std::u16string_view Text) {
  std::vector<std::u16string_view> Lines;
  std::size_t Start = 0;
  for (std::size_t I = 0; I < Text.size(); ++I) {
    if (Text[I] == u'\r' || Text[I] == u'\n') {
      Lines.push_back(Text.substr(Start, I - Start));
      // CR LF counts as one break; without this skip it would add an empty line.
      if (Text[I] == u'\r' && I + 1 < Text.size() && Text[I + 1] == u'\n') ++I;
      Start = I + 1;
    }
  }
  // A final break opens no further line: "a\r\n" gives one line, "a\r\n\r\n" gives "a" and an
  // empty one.
  if (Start < Text.size()) Lines.push_back(Text.substr(Start));
  return Lines;
}

std::vector<std::u16string> SplitLines(std::u16string_view Text) {
  const std::vector<std::u16string_view> Views = SplitLineViews(Text);
  return std::vector<std::u16string>(Views.begin(), Views.end());
}

std::string EncodeTextLines(const std::vector<std::u16string>& Lines) {
  std::string Out;
  for (const std::u16string& Line : Lines) {
    Out += Cp1251::FromUnicode(Line);
    // The last line gets its break too, so an empty last line survives loading.
    Out += "\r\n";
  }
  return Out;
}

namespace {

bool FitsCp1251(std::u16string_view Line) {
  for (const char16_t C : Line)
    if (!Cp1251::CharToByte(C)) return false;
  return true;
}

}  // namespace

void SaveLinesToFile(const std::string& FileName, const std::vector<std::u16string>& Lines) {
  WriteFileAtomically(FileName, EncodeTextLines(Lines));
}

std::string EncodeMemoLines(const std::vector<std::u16string>& Lines) {
  bool Fits = true;
  for (const std::u16string& Line : Lines) Fits = Fits && FitsCp1251(Line);
  if (Fits) return EncodeTextLines(Lines);
  // One character outside CP1251 switches the whole text to UTF-8. The mark is what lets
  // DecodeTextBytes recognise it.
  std::string Out = "\xEF\xBB\xBF";
  for (const std::u16string& Line : Lines) {
    Out += ToUtf8(Line);
    Out += "\r\n";
  }
  return Out;
}

void SaveMemoLinesToFile(const std::string& FileName, const std::vector<std::u16string>& Lines) {
  WriteFileAtomically(FileName, EncodeMemoLines(Lines));
}

void SaveTextToFile(const std::string& FileName, std::u16string_view Text) {
  // Going through lines turns lone CR or LF into CR LF and ends the last line with a break.
  SaveLinesToFile(FileName, SplitLines(Text));
}

std::u16string LoadTextFromFile(const std::string& FileName) { return DecodeTextBytes(ReadFileData(FileName)); }

std::vector<std::u16string> LoadLinesFromFile(const std::string& FileName) {
  // SplitLines returns copies, which is needed here because the loaded text is a temporary that
  // views would outlive.
  return SplitLines(LoadTextFromFile(FileName));
}

}  // namespace velmor
