// The register's memory card: a boot loader file and a firmware file written
// in blocks of at most 128 bytes, each block following the one before, an
// empty block closing the file. The files are kept in the state folder as
// the blocks arrive, so what was sent can be compared with what arrived.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

#include "common/Cp1251.h"
#include "emulator/OpSupport.h"
#include "emulator/World.h"

namespace velmor::emu {

namespace fs = std::filesystem;

namespace {

constexpr size_t kBlockSize = 128;
constexpr uint64_t kCapacity = 16u << 20;
const char* const kFileNames[] = {"loader.bin", "firmware.bin"};

// The block each open file waits for, by register and file type; an upload
// in progress is no state that outlives the process.
struct Upload {
  int next = 0;
  bool open = false;
};
std::mutex gMu;
std::map<std::string, Upload>& Uploads() {
  static std::map<std::string, Upload> uploads;
  return uploads;
}
std::string Key(const Ctx& x, int type) {
  return x.w.Dir().string() + '\n' + x.dev->name + '\n' + std::to_string(type);
}

fs::path CardFile(const Ctx& x, int type) { return SDCardFolder(x.w, *x.dev) / kFileNames[type]; }

uint64_t SizeOf(const fs::path& p) {
  std::error_code ec;
  const auto size = fs::file_size(p, ec);
  return ec ? 0 : size;
}

bool Write(const fs::path& file, const std::string& bytes, bool append) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0644);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return ::close(fd) == 0;
}

int LoadBlockOnSDCard(Ctx& x) {
  const int type = x.c.I(P::FileType);
  if (type != 0 && type != 1) {
    x.extra = u"FileType " + Num(type);
    return rc::BadDriverParam;
  }
  const int number = x.c.I(P::BlockNumber);
  std::string bytes;
  for (char16_t ch : x.c.S(P::BlockData)) {
    const auto b = velmor::Cp1251::CharToByte(ch);
    if (!b) {
      x.extra = u"BlockData";
      return rc::BadData;
    }
    bytes.push_back(static_cast<char>(*b));
  }
  if (bytes.size() > kBlockSize) {
    x.extra = u"блок " + Num(static_cast<int64_t>(bytes.size())) + u" байт";
    return rc::BadParams;
  }
  std::lock_guard<std::mutex> guard(gMu);
  Upload& up = Uploads()[Key(x, type)];
  if (number != 0 && (!up.open || number != up.next)) {
    x.extra = u"блок " + Num(number) + (up.open ? u" вместо " + Num(up.next) : std::u16string(u", файл не открыт"));
    return rc::BadParams;
  }
  const fs::path file = CardFile(x, type);
  if (number == 0) {
    up = {};
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    // Block 0 starts the file anew.
    if (!Write(file, {}, false)) {
      x.extra = u"SD-карта";
      return rc::BadData;
    }
    up.open = true;
  }
  if (bytes.empty()) {  // the end marker
    up.open = false;
    return rc::Ok;
  }
  const uint64_t used = SizeOf(CardFile(x, 0)) + SizeOf(CardFile(x, 1));
  if (used + bytes.size() > kCapacity) {
    x.extra = u"нет места на SD-карте";
    return rc::BadParams;
  }
  if (!Write(file, bytes, true)) {
    x.extra = u"SD-карта";
    return rc::BadData;
  }
  up.next = number + 1;
  return rc::Ok;
}

const OpRegistrar kSDCardOps{
    {"LoadBlockOnSDCard", {0, kDevice | kOperator, LoadBlockOnSDCard}},
};

}  // namespace

fs::path SDCardFolder(const World& w, const Device& d) {
  return w.Dir() / (d.name == "com1" ? std::string("sdcard") : "sdcard-" + d.name);
}

int FormatSDCard(Ctx& x) {
  std::lock_guard<std::mutex> guard(gMu);
  for (int type = 0; type < 2; ++type) {
    std::error_code ec;
    fs::remove(CardFile(x, type), ec);
    Uploads().erase(Key(x, type));
  }
  return rc::Ok;
}

}  // namespace velmor::emu
