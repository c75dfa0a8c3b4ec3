// The register's graphics: the dot line printed at once, the three graphics
// memories and the operations that print a range of their lines, and the
// pictures these leave on the tape (emulator/Pictures.h).
//
// The graphics memories are the register's working memory: they are kept for
// the life of the process, each register's apart, and start empty.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "common/Cp1251.h"
#include "common/FileUtils.h"
#include "emulator/Bmp.h"
#include "emulator/OpSupport.h"
#include "emulator/Pictures.h"
#include "emulator/World.h"

namespace velmor::emu {

namespace fs = std::filesystem;

int HeadWidth(const Profile& p) { return p.fonts.empty() ? 576 : p.fonts[0].printWidth; }

namespace {

std::mutex gPictureMu;

// The next free picture name of a register's picture folder. The folder is
// looked through once a process; later pictures count on from there (past
// any that another program sharing the register printed meanwhile).
fs::path NextPicture(const fs::path& folder) {
  static std::map<std::string, int> last;
  auto [it, first] = last.try_emplace(folder.string(), 0);
  if (first) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
      const std::string name = e.path().filename().string();
      if (name.size() == 10 && name.ends_with(".pbm") &&
          std::all_of(name.begin(), name.begin() + 6, [](unsigned char c) { return std::isdigit(c) != 0; }))
        it->second = std::max(it->second, std::stoi(name.substr(0, 6)));
    }
  }
  for (;;) {
    char name[32];
    std::snprintf(name, sizeof name, "%06d.pbm", ++it->second);
    fs::path p = folder / name;
    if (!fs::exists(p)) return p;
  }
}

}  // namespace

int WritePicture(Ctx& x, const DotPicture& picture, int left, std::u16string& line) {
  const int head = HeadWidth(Prof(x));
  const fs::path tape = x.w.TapePath(*x.dev);
  const fs::path folder = tape.parent_path() / (tape.stem().string() + "-images");
  std::error_code ec;
  fs::create_directories(folder, ec);
  fs::path file;
  {
    std::lock_guard lock(gPictureMu);
    file = NextPicture(folder);
    // PBM: a set bit is black, the leftmost pixel in the most significant bit.
    std::ofstream out(file, std::ios::binary);
    out << "P4\n" << head << ' ' << picture.height << '\n';
    std::string row(static_cast<size_t>(DotPicture::RowBytes(head)), '\0');
    const int from = std::max(0, -left);
    const int to = std::min(picture.width, head - left);
    for (int y = 0; y < picture.height; ++y) {
      std::fill(row.begin(), row.end(), '\0');
      const uint8_t* dots = picture.Row(y);
      for (int c = from; c < to; ++c) {
        if (!((dots[c / 8] >> (c % 8)) & 1u)) continue;
        const int px = left + c;
        row[static_cast<size_t>(px / 8)] = static_cast<char>(row[static_cast<size_t>(px / 8)] | (0x80 >> (px % 8)));
      }
      out.write(row.data(), static_cast<std::streamsize>(row.size()));
    }
    out.close();
    if (!out) {
      fs::remove(file, ec);
      x.extra = u"файл изображения";
      return rc::BadData;
    }
  }
  line = U("[image " + file.filename().string() + " " + std::to_string(head) + "x" +
           std::to_string(picture.height) + "]");
  return rc::Ok;
}

uint8_t ReverseBits(uint8_t b) {
  b = static_cast<uint8_t>((b & 0xF0) >> 4 | (b & 0x0F) << 4);
  b = static_cast<uint8_t>((b & 0xCC) >> 2 | (b & 0x33) << 2);
  return static_cast<uint8_t>((b & 0xAA) >> 1 | (b & 0x55) << 1);
}

int PrintPicture(Ctx& x, const DotPicture& picture, int left) {
  std::u16string line;
  const int code = WritePicture(x, picture, left, line);
  return code != rc::Ok ? code : PrintLines(x, {line});
}

namespace {

using std::u16string;

// The three memories and their sizes; lines are numbered from 1 (model
// parameter 27, the first graphics line).
constexpr int kClassicLines = 200;
constexpr int kClassicBytes = 80;
constexpr int kExtendedLines = 1200;
constexpr int kExtendedBytes = 40;
constexpr int kWideLines = 1200;
constexpr int kWideBytes = 64;
constexpr int kMaxScale = 255;

struct Memory {
  int bytes = 0;  // of a stored line
  std::vector<std::string> lines;
};

struct Graphics {
  Memory classic{kClassicBytes, std::vector<std::string>(kClassicLines)};
  Memory extended{kExtendedBytes, std::vector<std::string>(kExtendedLines)};
  Memory wide{kWideBytes, std::vector<std::string>(kWideLines)};
};

// The graphics memories of the operation's register (registers of other
// state folders are others). Operations run inside the world's
// session, which serialises them.
Graphics& GraphicsOf(const Ctx& x) {
  static std::map<std::string, Graphics> all;
  return all[(x.w.Dir() / x.dev->name).string()];
}

int ModelValue(const Ctx& x, int number, int fallback) {
  const ModelParam* p = Prof(x).Param(number);
  return p ? static_cast<int>(p->value) : fallback;
}

int Refuse(Ctx& x, const char16_t* what) {
  x.extra = what;
  return rc::BadParams;
}

// LineData as the register's bytes (one character a byte, Windows-1251).
std::string LineBytes(const Ctx& x) { return velmor::Cp1251::FromUnicode(x.c.S(P::LineData)); }

// Stores `count` lines of `length` bytes from data at the 1-based line
// `first`; each line is kept as wide as the memory's lines, zero-filled.
int Store(Ctx& x, Memory& m, int first, int length, int count, const std::string& data) {
  if (length < 1 || length > m.bytes) return Refuse(x, u"длина линии");
  if (count < 1 || static_cast<size_t>(length) * static_cast<size_t>(count) != data.size())
    return Refuse(x, u"длина данных");
  if (first < 1 || first > static_cast<int>(m.lines.size()) || count > static_cast<int>(m.lines.size()) - first + 1)
    return Refuse(x, u"номер линии");
  for (int i = 0; i < count; ++i) {
    std::string line = data.substr(static_cast<size_t>(i) * static_cast<size_t>(length), static_cast<size_t>(length));
    line.resize(static_cast<size_t>(m.bytes), '\0');
    m.lines[static_cast<size_t>(first - 1 + i)] = std::move(line);
  }
  x.reqData = Le(first, 2) + data;
  return rc::Ok;
}

int LoadLineData(Ctx& x) {
  const std::string data = LineBytes(x);
  const int n = static_cast<int>(std::min<size_t>(data.size(), kClassicBytes + 1));
  return Store(x, GraphicsOf(x).classic, x.c.I(P::LineNumber), n, 1, data);
}

// One line (shorter lines are zero-filled) or a block of whole lines that
// fits one command.
int LoadLineDataEx(Ctx& x) {
  const std::string data = LineBytes(x);
  Memory& m = GraphicsOf(x).extended;
  const int first = x.c.I(P::LineNumber);
  if (!data.empty() && data.size() <= kExtendedBytes)
    return Store(x, m, first, static_cast<int>(data.size()), 1, data);
  const size_t most = static_cast<size_t>(std::max(0, ModelValue(x, 53, 256) - 10));
  if (data.size() % kExtendedBytes != 0 || data.size() > most) return Refuse(x, u"длина данных");
  return Store(x, m, first, kExtendedBytes, static_cast<int>(data.size() / kExtendedBytes), data);
}

// Any number of whole lines.
int WideLoadLineData(Ctx& x) {
  const std::string data = LineBytes(x);
  if (data.empty() || data.size() % kExtendedBytes != 0) return Refuse(x, u"длина данных");
  const size_t count = data.size() / kExtendedBytes;
  if (count > kExtendedLines) return Refuse(x, u"длина данных");
  return Store(x, GraphicsOf(x).extended, x.c.I(P::LineNumber), kExtendedBytes, static_cast<int>(count), data);
}

// GraphBufferType 0: the extended memory, 1: the 512-dot memory.
Memory* BufferOf(Ctx& x) {
  const int type = x.c.I(P::GraphBufferType);
  Graphics& g = GraphicsOf(x);
  return type == 0 ? &g.extended : type == 1 ? &g.wide : nullptr;
}

int LoadGraphics512(Ctx& x) {
  Memory* m = BufferOf(x);
  if (!m) return Refuse(x, u"тип буфера");
  const std::string data = LineBytes(x);
  const size_t most = static_cast<size_t>(std::max(0, ModelValue(x, 53, 256) - 12));
  if (data.size() > most) return Refuse(x, u"длина данных");
  return Store(x, *m, x.c.I(P::FirstLineNumber), x.c.I(P::LineLength), x.c.I(P::LineNumber), data);
}

// The stored lines first..last (1-based) as one picture, each dot repeated
// hScale times across and each line vScale times down.
int DrawRange(Ctx& x, const Memory& m, int vScale, int hScale) {
  const int first = x.c.I(P::FirstLineNumber);
  const int last = x.c.I(P::LastLineNumber);
  if (first < 1 || last < first || last > static_cast<int>(m.lines.size())) return Refuse(x, u"номер линии");
  if (vScale < 1 || vScale > kMaxScale || hScale < 1 || hScale > kMaxScale) return Refuse(x, u"масштаб");
  const int head = HeadWidth(Prof(x));
  const int width = std::min(head, m.bytes * 8 * hScale);
  DotPicture pic(width, (last - first + 1) * vScale);
  for (int line = first; line <= last; ++line) {
    const std::string& bytes = m.lines[static_cast<size_t>(line - 1)];
    if (bytes.empty()) continue;
    const int y0 = (line - first) * vScale;
    for (int c = 0; c < width; ++c) {
      const int src = c / hScale;
      if ((static_cast<uint8_t>(bytes[static_cast<size_t>(src / 8)]) >> (src % 8)) & 1u) pic.SetDot(c, y0);
    }
    for (int k = 1; k < vScale; ++k) std::copy_n(pic.Row(y0), DotPicture::RowBytes(width), pic.Row(y0 + k));
  }
  x.reqData = Le(first, 2) + Le(last, 2);
  return PrintPicture(x, pic);
}

int Draw(Ctx& x) { return DrawRange(x, GraphicsOf(x).classic, 1, 1); }
int DrawEx(Ctx& x) { return DrawRange(x, GraphicsOf(x).extended, 1, 1); }
int DrawScale(Ctx& x) {
  return DrawRange(x, GraphicsOf(x).extended, x.c.I(P::VertScale), x.c.I(P::HorizScale));
}
int PrintGraphics512(Ctx& x) {
  const Memory* m = BufferOf(x);
  if (!m) return Refuse(x, u"тип буфера");
  return DrawRange(x, *m, x.c.I(P::VertScale), x.c.I(P::HorizScale));
}

// Bitmap files of more than this are not read.
constexpr std::uintmax_t kMostImageFile = 64u << 20;

// Puts the picture's rows into the memory's lines from `first`, each row
// from column `left` of its line (dots past the line are cut).
void StoreRows(Memory& m, const bmp::Picture& p, int first, int left) {
  const int dots = m.bytes * 8;
  for (int y = 0; y < p.height; ++y) {
    std::string line(static_cast<size_t>(m.bytes), '\0');
    for (int c = 0; c < p.width && left + c < dots; ++c)
      if (p.Dark(c, y)) line[static_cast<size_t>((left + c) / 8)] |= static_cast<char>(1u << ((left + c) % 8));
    m.lines[static_cast<size_t>(first - 1 + y)] = std::move(line);
  }
}

// A bitmap file into graphics memory from LineNumber on: the extended
// memory always, and the classic memory as well where its lines hold the
// picture, so that Draw and DrawEx both print the range reported in
// FirstLineNumber and LastLineNumber. A dot where the pixel is dark; with
// CenterImage the picture is centred on the line as it is printed.
int LoadImage(Ctx& x) {
  const std::string name = velmor::ToUtf8(x.c.S(P::FileName));
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(name, ec);
  std::string file;
  if (name.empty() || ec || !fs::is_regular_file(name, ec) || size > kMostImageFile ||
      velmor::TryReadFileData(name, file) != 0) {
    x.extra = u"файл изображения не прочитан";
    return rc::BadDriverParam;
  }
  Graphics& g = GraphicsOf(x);
  const int first = x.c.I(P::LineNumber);
  if (first < 1 || first > kExtendedLines) return Refuse(x, u"номер линии");
  const int head = HeadWidth(Prof(x));
  bmp::Picture picture;
  const bmp::Error e = bmp::Read(file, head, kExtendedLines - first + 1, picture);
  if (e != bmp::Error::None) {
    x.extra = bmp::ErrorText(e);
    return e == bmp::Error::TooLarge ? rc::BadParams : rc::BadData;
  }
  const bool centre = x.c.B(P::CenterImage);
  auto leftOn = [&](const Memory& m) {
    const int printed = std::min(head, m.bytes * 8);
    return centre && picture.width < printed ? (printed - picture.width) / 2 : 0;
  };
  StoreRows(g.extended, picture, first, leftOn(g.extended));
  if (first - 1 + picture.height <= kClassicLines) StoreRows(g.classic, picture, first, leftOn(g.classic));
  x.c.Set(P::FirstLineNumber, first);
  x.c.Set(P::LastLineNumber, first + picture.height - 1);
  return rc::Ok;
}

// One dot line printed LineNumber times: from LineDataHex when that was
// written after LineData, else from LineData.
int PrintLine(Ctx& x) {
  std::string bytes;
  if (x.c.lineHexWrittenLast) {
    if (!ParseHexText(x.c.S(P::LineDataHex), bytes)) return Refuse(x, u"LineDataHex");
  } else {
    bytes = LineBytes(x);
  }
  const int count = x.c.I(P::LineNumber);
  if (count < 1 || count > 65535) return Refuse(x, u"количество линий");
  if (x.c.B(P::LineSwapBytes))
    for (char& b : bytes) b = static_cast<char>(ReverseBits(static_cast<uint8_t>(b)));
  const int head = HeadWidth(Prof(x));
  const int width = std::min(head, static_cast<int>(std::min<size_t>(bytes.size(), 1u << 16)) * 8);
  DotPicture pic(width, count);
  std::copy_n(reinterpret_cast<const uint8_t*>(bytes.data()), DotPicture::RowBytes(width), pic.Row(0));
  for (int y = 1; y < count; ++y) std::copy_n(pic.Row(0), DotPicture::RowBytes(width), pic.Row(y));
  x.reqData = Le(count, 2) + bytes;
  return PrintPicture(x, pic);
}

const OpRegistrar kGraphicsOps{
    {"PrintLine", {0xC5, kDevice | kOperator, PrintLine}},
    {"LoadLineData", {0xC0, kDevice | kOperator, LoadLineData}},
    {"Draw", {0xC1, kDevice | kOperator, Draw}},
    {"DrawEx", {0xC3, kDevice | kOperator, DrawEx}},
    {"LoadLineDataEx", {0xC4, kDevice | kOperator, LoadLineDataEx}},
    {"WideLoadLineData", {0xC4, kDevice | kOperator, WideLoadLineData}},
    {"PrintGraphics512", {0x4D, kDevice | kOperator, PrintGraphics512}},
    {"LoadGraphics512", {0x4E, kDevice | kOperator, LoadGraphics512}},
    {"DrawScale", {0x4F, kDevice | kOperator, DrawScale}},
    {"LoadImage", {0xC4, kDevice | kOperator, LoadImage}},
};

}  // namespace
}  // namespace velmor::emu
