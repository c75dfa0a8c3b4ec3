#include "common/TextFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/Cp1251.h"
#include "common/Utf.h"

namespace velmor {

namespace {

std::u16string DecodeUtf16(std::string_view Bytes, bool BigEndian) {
  std::u16string Out;
  Out.reserve(Bytes.size() / 2);
  for (std::size_t i = 0; i + 1 < Bytes.size(); i += 2) {
    const auto B0 = static_cast<uint8_t>(Bytes[i]);
    const auto B1 = static_cast<uint8_t>(Bytes[i + 1]);
    Out.push_back(static_cast<char16_t>(BigEndian ? (B0 << 8) | B1 : (B1 << 8) | B0));
  }
  if (Bytes.size() % 2 != 0) Out.push_back(0xFFFD);  // a cut-off last unit
  return Out;
}

std::string SystemError(const char* What, const std::string& FileName, int Error) {
  return std::string(What) + " \"" + FileName + "\". " + std::strerror(Error);
}

}  // namespace

std::u16string DecodeTextBytes(std::string_view Bytes) {
  if (Bytes.substr(0, 3) == "\xEF\xBB\xBF") return FromUtf8(Bytes.substr(3));
  if (Bytes.substr(0, 2) == "\xFF\xFE") return DecodeUtf16(Bytes.substr(2), false);
  if (Bytes.substr(0, 2) == "\xFE\xFF") return DecodeUtf16(Bytes.substr(2), true);
  return Cp1251::ToUnicode(Bytes);
}

std::vector<std::u16string> SplitLines(std::u16string_view Text) {
  std::vector<std::u16string> Lines;
  std::size_t Start = 0;
  std::size_t i = 0;
  while (i < Text.size()) {
    const char16_t C = Text[i];
    if (C == u'\r' || C == u'\n') {
      Lines.emplace_back(Text.substr(Start, i - Start));
      if (C == u'\r' && i + 1 < Text.size() && Text[i + 1] == u'\n') ++i;
      Start = ++i;
    } else {
      ++i;
    }
  }
  if (Start < Text.size()) Lines.emplace_back(Text.substr(Start));
  return Lines;
}

std::string EncodeTextLines(const std::vector<std::u16string>& Lines) {
  std::string Out;
  for (const std::u16string& Line : Lines) {
    Out += Cp1251::FromUnicode(Line);
    Out += "\r\n";
  }
  return Out;
}

void SaveLinesToFile(const std::string& FileName, const std::vector<std::u16string>& Lines) {
  const std::string Bytes = EncodeTextLines(Lines);
  const int Fd = ::open(FileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (Fd < 0) throw ETextFileError(SystemError("Cannot create file", FileName, errno));
  std::size_t Done = 0;
  while (Done < Bytes.size()) {
    const ssize_t N = ::write(Fd, Bytes.data() + Done, Bytes.size() - Done);
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) {
      const int Error = N < 0 ? errno : EIO;
      ::close(Fd);
      throw ETextFileError(SystemError("Cannot write file", FileName, Error));
    }
    Done += static_cast<std::size_t>(N);
  }
  if (::close(Fd) != 0) throw ETextFileError(SystemError("Cannot write file", FileName, errno));
}

void SaveTextToFile(const std::string& FileName, std::u16string_view Text) {
  SaveLinesToFile(FileName, SplitLines(Text));
}

std::u16string LoadTextFromFile(const std::string& FileName) {
  const int Fd = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (Fd < 0) throw ETextFileError(SystemError("Cannot open file", FileName, errno));
  std::string Bytes;
  char Buffer[65536];
  for (;;) {
    const ssize_t N = ::read(Fd, Buffer, sizeof Buffer);
    if (N < 0 && errno == EINTR) continue;
    if (N < 0) {
      const int Error = errno;
      ::close(Fd);
      throw ETextFileError(SystemError("Cannot read file", FileName, Error));
    }
    if (N == 0) break;
    Bytes.append(Buffer, static_cast<std::size_t>(N));
  }
  ::close(Fd);
  return DecodeTextBytes(Bytes);
}

std::vector<std::u16string> LoadLinesFromFile(const std::string& FileName) {
  return SplitLines(LoadTextFromFile(FileName));
}

}  // namespace velmor
