// A user font loaded into the register as font 9: the file's bytes kept in
// the state folder beside the device's tape, their CRC-32 as the font's hash.
// While one is loaded, GetFontMetrics answers for font 9 with the cell of
// the model's first font.

#include <fstream>
#include <iterator>
#include <system_error>

#include "common/Crc32.h"
#include "common/FileUtils.h"
#include "common/Utf.h"
#include "emulator/OpSupport.h"
#include "emulator/World.h"

namespace velmor::emu {
namespace {

constexpr std::uintmax_t kMaxFontSize = 64 * 1024;
constexpr int kUserFont = 9;

std::filesystem::path FontFile(const Ctx& x) { return World::StateDir() / ("font9-" + x.dev->name + ".spf"); }

// Checks the source's size before reading it, then stores the bytes under the device's own file
// name, where ReadFontHash and UserFontMetrics look for them. The contents are not parsed as a
// font.
int LoadFont(Ctx& x) {
  const std::filesystem::path source(velmor::ToUtf8(x.c.S(P::FileName)));
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(source, ec);
  if (ec || !std::filesystem::is_regular_file(source, ec)) {
    x.extra = u"нет файла шрифта";
    return rc::BadDriverParam;
  }
  if (size == 0 || size > kMaxFontSize) {
    x.extra = u"размер файла шрифта " + Num(static_cast<int64_t>(size));
    return rc::BadDriverParam;
  }
  std::ifstream in(source, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Reading through the buffer iterators leaves the stream's state alone, so this catches a file
  // that did not open.
  if (!in.good() && !in.eof()) return rc::BadDriverParam;
  // The size is tested again on the bytes read, as the file may have changed since it was
  // measured.
  if (bytes.empty() || bytes.size() > kMaxFontSize) return rc::BadDriverParam;
  return velmor::TryWriteFileAtomically(FontFile(x).string(), bytes) != 0 ? rc::BadData : rc::Ok;
}

int ReadFontHash(Ctx& x) {
  std::ifstream in(FontFile(x), std::ios::binary);
  if (!in) {
    x.extra = u"шрифт не загружен";
    return rc::BadParams;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  static const char* const kDigits = "0123456789ABCDEF";
  const uint32_t crc = Crc32(bytes);
  std::u16string hex;
  // Highest four bits first, always eight digits: a CRC of 0xA1F0 gives "0000A1F0".
  for (int shift = 28; shift >= 0; shift -= 4) hex.push_back(static_cast<char16_t>(kDigits[(crc >> shift) & 0xF]));
  x.c.SetStr(P::FontHashHex, hex);
  return rc::Ok;
}

int ResetFont(Ctx& x) {
  std::error_code ec;
  // With the error code form a missing file does not throw, so resetting when no font is loaded
  // succeeds.
  std::filesystem::remove(FontFile(x), ec);
  return rc::Ok;
}

// An empty result means the hook has no answer: another operation or font, no device, a model
// without fonts, or no stored file. The device test must stay ahead of FontFile, which
// dereferences x.dev, and the fonts test ahead of front().
std::optional<int> UserFontMetrics(Ctx& x, std::string_view operation) {
  if (operation != "GetFontMetrics" || !x.dev || x.c.I(P::FontType) != kUserFont || Prof(x).fonts.empty())
    return std::nullopt;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(FontFile(x), ec)) return std::nullopt;
  PutFontMetrics(x, kUserFont, Prof(x).fonts.front());
  return rc::Ok;
}

const HookRegistrar kFontLoadHooks{Hooks{.beforeOp = UserFontMetrics}};

const OpRegistrar kFontLoadOps{
    {"LoadFont", {0, kDevice | kOperator, LoadFont}},
    {"ReadFontHash", {0, kDevice | kOperator, ReadFontHash}},
    {"ResetFont", {0, kDevice | kOperator, ResetFont}},
};

}  // namespace
}  // namespace velmor::emu
