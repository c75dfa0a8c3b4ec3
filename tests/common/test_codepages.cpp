/*
 * Checks the Windows-1251 and CP866 tables against the system's iconv, then checks the text-file
 * functions byte by byte. The table tests walk the 256 byte values and compare each character with
 * the one IconvChar gets, then convert back to show that no byte is lost. The file tests work in a
 * fresh temporary folder, where ReadBytes and WriteBytes go around the functions under test, so an
 * error in saving cannot be hidden by a matching error in loading.
 */
#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "common/Cp1251.h"
#include "common/TextFile.h"

using namespace velmor;

namespace {

// The character glibc's converter gives for one byte of Charset, or nothing
// when it rejects the byte.
std::optional<char16_t> IconvChar(const char* Charset, uint8_t Byte) {
  // The target names its byte order, so iconv writes no byte order mark ahead of the character;
  // with plain "UTF-16" a mark could take the first two bytes of Out.
  iconv_t Cd = iconv_open("UTF-16LE", Charset);
  EXPECT_NE(Cd, reinterpret_cast<iconv_t>(-1)) << Charset;
  if (Cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  char In[1] = {static_cast<char>(Byte)};
  char Out[8] = {};
  char* InPtr = In;
  char* OutPtr = Out;
  size_t InLeft = 1, OutLeft = sizeof Out;
  const size_t R = iconv(Cd, &InPtr, &InLeft, &OutPtr, &OutLeft);
  iconv_close(Cd);
  // One input byte must give exactly one UTF-16 unit, so 6 of the 8 output bytes must be left. An
  // error, no output or a longer output all count as no character.
  if (R == static_cast<size_t>(-1) || OutLeft != sizeof Out - 2) return std::nullopt;
  // The low byte comes first: Windows-1251 byte 0xC0 arrives as 10 04 and becomes 0x0410. The
  // casts to uint8_t keep a byte above 0x7F from being sign-extended over the other half.
  return static_cast<char16_t>(static_cast<uint8_t>(Out[0]) | (static_cast<uint8_t>(Out[1]) << 8));
}

std::string AllBytes() {
  std::string All;
  for (int i = 0; i < 256; ++i) All.push_back(static_cast<char>(i));
  return All;
}

class TempDir {
 public:
  TempDir() {
    // A modifiable array, because mkdtemp writes the chosen name over the six X characters.
    char Pattern[] = "/tmp/velmor-text-XXXXXX";
    Path_ = ::mkdtemp(Pattern);
  }
  ~TempDir() { std::filesystem::remove_all(Path_); }
  std::string File(const char* Name) const { return Path_ + "/" + Name; }

 private:
  std::string Path_;
};

std::string ReadBytes(const std::string& FileName) {
  std::ifstream In(FileName, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

void WriteBytes(const std::string& FileName, const std::string& Bytes) {
  // The stream is a temporary, so it is flushed and closed at the end of this statement, and the
  // file is complete before the test loads it.
  std::ofstream(FileName, std::ios::binary) << Bytes;
}

}  // namespace

TEST(Cp1251, AgreesWithTheSystemConverterOnEveryAssignedByte) {
  for (int B = 0; B < 256; ++B) {
    const auto Expected = IconvChar("CP1251", static_cast<uint8_t>(B));
    // The one byte without a character in Windows-1251. The table maps it to the control character
    // of the same number, so that the round trip below can keep it.
    if (B == 0x98) {
      EXPECT_FALSE(Expected.has_value()) << "the system converter now assigns 0x98";
      EXPECT_EQ(Cp1251::ByteToChar(0x98), u'\u0098');
      continue;
    }
    ASSERT_TRUE(Expected.has_value()) << B;
    EXPECT_EQ(Cp1251::ByteToChar(static_cast<uint8_t>(B)), *Expected) << "byte " << B;
  }
}

TEST(Cp1251, EveryByteSurvivesTheRoundTrip) {
  const std::string All = AllBytes();
  const std::u16string Text = Cp1251::ToUnicode(All);
  ASSERT_EQ(Text.size(), 256u);
  // Passes only if no two bytes share a character; otherwise one of them would come back as the
  // other.
  EXPECT_EQ(Cp1251::FromUnicode(Text), All);
  for (int B = 0; B < 256; ++B) {
    const auto Back = Cp1251::CharToByte(Cp1251::ByteToChar(static_cast<uint8_t>(B)));
    ASSERT_TRUE(Back.has_value());
    EXPECT_EQ(*Back, B);
  }
}

TEST(Cp1251, CharactersOutsideTheCodePageBecomeQuestionMarks) {
  EXPECT_EQ(Cp1251::FromUnicode(u"Щ\u00E9\u4E2D\U0001F600z"), "\xD9??" "?z");  // a surrogate pair is one "?"
  EXPECT_EQ(Cp1251::FromUnicode(std::u16string(1, char16_t(0xD800))), "?");
  // The second argument takes the place of the question mark.
  EXPECT_EQ(Cp1251::FromUnicode(u"\u00E9", '_'), "_");
  EXPECT_FALSE(Cp1251::CharToByte(u'\u00E9').has_value());
  // These four lie outside the run of letters from 0xC0 to 0xFF, so they need table entries of
  // their own.
  EXPECT_EQ(Cp1251::FromUnicode(u"Ёё№€"), "\xA8\xB8\xB9\x88");
}

TEST(Cp866, AgreesWithTheSystemConverterOnEveryByte) {
  for (int B = 0; B < 256; ++B) {
    const auto Expected = IconvChar("CP866", static_cast<uint8_t>(B));
    ASSERT_TRUE(Expected.has_value()) << B;
    EXPECT_EQ(Cp866::ByteToChar(static_cast<uint8_t>(B)), *Expected) << "byte " << B;
  }
  EXPECT_EQ(Cp866::FromUnicode(Cp866::ToUnicode(AllBytes())), AllBytes());
  // The euro sign has a byte in Windows-1251 but none in CP866, so here it turns into a question
  // mark.
  EXPECT_EQ(Cp866::FromUnicode(u"Отчет\u20AC"), "\x8E\xE2\xE7\xA5\xE2?");
}

TEST(TextFile, WritesWindows1251WithCrLf) {
  TempDir Dir;
  const std::string F = Dir.File("out.txt");
  // Each line gets its own CR LF, the last and the empty one included, and é has no byte in the
  // code page.
  SaveLinesToFile(F, {u"Касса", u"", u"a\u00E9"});
  EXPECT_EQ(ReadBytes(F), "\xCA\xE0\xF1\xF1\xE0\r\n\r\na?\r\n");
  // A lone LF, a lone CR and a CR LF pair each become one CR LF. The pair must be taken as a unit,
  // or "two" would be followed by an empty line.
  SaveTextToFile(F, u"one\ntwo\r\nthree\rfour\n");
  EXPECT_EQ(ReadBytes(F), "one\r\ntwo\r\nthree\r\nfour\r\n");
  SaveTextToFile(F, u"");
  EXPECT_EQ(ReadBytes(F), "");
}

TEST(TextFile, ReadsByTheByteOrderMarkElseWindows1251) {
  TempDir Dir;
  const std::string F = Dir.File("in.txt");
  struct Case {
    const char* Name;
    // A std::string with an explicit length, since the UTF-16 texts contain zero bytes that would
    // end a C string. Their 14 bytes are 2 for the mark, 6 for "Чек", 4 for the line break and 2
    // for "1".
    std::string Bytes;
  };
  // Each holds the lines "Чек" and "1".
  const Case Cases[] = {
      {"windows-1251", "\xD7\xE5\xEA\r\n1\r\n"},
      {"utf-8 with mark", "\xEF\xBB\xBF\xD0\xA7\xD0\xB5\xD0\xBA\n1"},
      {"utf-16 le", std::string("\xFF\xFE\x27\x04\x35\x04\x3A\x04\r\0\n\0" "1\0", 14)},
      {"utf-16 be", std::string("\xFE\xFF\x04\x27\x04\x35\x04\x3A\0\r\0\n\0" "1", 14)},
  };
  for (const Case& C : Cases) {
    WriteBytes(F, C.Bytes);
    // The first text ends with a line break and the others do not, yet each gives two lines: a
    // final break starts no further line.
    EXPECT_EQ(LoadLinesFromFile(F), (std::vector<std::u16string>{u"Чек", u"1"})) << C.Name;
  }
  // UTF-8 without a mark is taken as Windows-1251, byte for byte.
  WriteBytes(F, "\xD0\xA7");
  EXPECT_EQ(LoadTextFromFile(F), u"\u0420\u00A7");
  // What is written comes back.
  SaveLinesToFile(F, {u"Номер ФД", u"\u0098"});
  EXPECT_EQ(LoadLinesFromFile(F), (std::vector<std::u16string>{u"Номер ФД", u"\u0098"}));
}

TEST(TextFile, ReportsKeepEveryCharacter) {
  TempDir Dir;
  const std::string F = Dir.File("report.txt");
  struct Case {
    const char* Name;
    std::vector<std::u16string> Lines;
    std::string Bytes;
  };
  // U+0098 counts as fitting because it has byte 0x98, while one Armenian line moves the whole
  // file to UTF-8. An empty list writes no mark.
  const Case Cases[] = {
      {"windows-1251 when everything fits", {u" Касса", u"", u"\u0098 \u2116"}, "\x20\xCA\xE0\xF1\xF1\xE0\r\n\r\n\x98 \xB9\r\n"},
      {"utf-8 with a mark otherwise", {u" Касса", u"Հայերեն"},
       "\xEF\xBB\xBF\x20\xD0\x9A\xD0\xB0\xD1\x81\xD1\x81\xD0\xB0\r\n"
       "\xD5\x80\xD5\xA1\xD5\xB5\xD5\xA5\xD6\x80\xD5\xA5\xD5\xB6\r\n"},
      {"nothing", {}, ""},
  };
  for (const Case& C : Cases) {
    SaveMemoLinesToFile(F, C.Lines);
    EXPECT_EQ(ReadBytes(F), C.Bytes) << C.Name;
    // Loading needs no hint about the encoding: the mark, or its absence, is enough to get the
    // same lines back.
    EXPECT_EQ(LoadLinesFromFile(F), C.Lines) << C.Name;
  }
  EXPECT_THROW(SaveMemoLinesToFile(Dir.File("none/x.txt"), {u"a"}), ETextFileError);
}

TEST(TextFile, FailuresRaiseWithTheFileName) {
  TempDir Dir;
  const std::string Missing = Dir.File("none/x.txt");
  try {
    LoadTextFromFile(Missing);
    FAIL() << "no error";
  } catch (const ETextFileError& E) {
    EXPECT_NE(std::string(E.what()).find(Missing), std::string::npos) << E.what();
  }
  EXPECT_THROW(SaveLinesToFile(Missing, {u"a"}), ETextFileError);
  // On Linux a folder can be opened for reading and only the read fails, so checking the open
  // alone would not be enough.
  EXPECT_THROW(LoadTextFromFile(Dir.File("")), ETextFileError);  // a folder
}
