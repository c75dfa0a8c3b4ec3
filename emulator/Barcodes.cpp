// Barcodes on the tape: the one-dimensional ones the driver renders (as a
// dot line or as graphics), the EAN-13 command, the printer's own barcodes,
// and the two-dimensional ones from a text or from the barcode buffer that
// LoadBlockData fills. Every one is encoded by the barcode module beside the
// driver module (emulator/barcode/BarcodeModule.h) and printed as a picture
// (emulator/Pictures.h) along one path; the types that module has no
// encoder for print a text line naming the type and the data.
//
// The barcode buffer is the register's working memory, 256 blocks of 64
// bytes, kept for the life of the process, each register's apart.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <link.h>

#include "emulator/OpSupport.h"
#include "emulator/Pictures.h"
#include "emulator/Stations.h"
#include "emulator/World.h"
#include "emulator/barcode/BarcodeModule.h"

namespace velmor::emu {
namespace {

namespace fs = std::filesystem;
using std::u16string;

constexpr int kBlockBytes = 64;
constexpr int kBlocks = 256;
constexpr int kBufferBytes = kBlockBytes * kBlocks;
constexpr int kMostModule = 16;   // dots a module
constexpr int kMostHeight = 1199; // dots of a linear code's bars
constexpr int kLinearQuiet = 10;  // quiet zone of a linear code, in modules
constexpr int kMatrixQuiet = 2;   // of a two-dimensional code
// The EAN-13 command's fixed form.
constexpr int kEanModule = 2;
constexpr int kEanHeight = 80;

// ------------------------------------------------------------ the encoder

// The file of the loaded object that holds the address, empty when none
// does (dl_iterate_phdr is as old as every glibc a host runs).
std::string ObjectHolding(const void* address) {
  struct Search {
    uintptr_t address;
    std::string file;
  } search{reinterpret_cast<uintptr_t>(address), {}};
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        auto* s = static_cast<Search*>(data);
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          const auto& ph = info->dlpi_phdr[i];
          if (ph.p_type != PT_LOAD) continue;
          const uintptr_t start = info->dlpi_addr + ph.p_vaddr;
          if (s->address >= start && s->address < start + ph.p_memsz) {
            s->file = info->dlpi_name ? info->dlpi_name : "";
            return 1;
          }
        }
        return 0;
      },
      &search);
  return search.file;
}

// The encoder of the module beside this one, loaded once; null when it is
// not there.
VelmorBarcodeEncodeFn Encoder() {
  static const VelmorBarcodeEncodeFn fn = [] {
    const std::string self = ObjectHolding(reinterpret_cast<const void*>(&Encoder));
    if (self.empty()) return VelmorBarcodeEncodeFn{};
    const fs::path module = fs::path(self).parent_path() / "libvelmor_barcode.so";
    void* h = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    return h ? reinterpret_cast<VelmorBarcodeEncodeFn>(dlsym(h, "VelmorBarcodeEncode")) : VelmorBarcodeEncodeFn{};
  }();
  return fn;
}

// What is printed: the code's data and how.
struct Code {
  int format = kVelmorQr;
  std::string data;
  bool text = true;      // data is UTF-8 text, else bytes
  int level = -1;        // on the encoder's scale 0..8, -1 its default
  int module = 2;        // dots across a module
  int rowHeight = 0;     // dots down a PDF417 row; 0: as wide as a module
  int height = 0;        // a linear code's bars, in dots
  int alignment = 0;     // 0 centred, 1 left, 2 right
  std::vector<u16string> above, below;  // text lines around the code
  bool delayed = false;  // held for the next printing call
};

int Refuse(Ctx& x, const char16_t* what) {
  x.extra = what;
  return rc::BadParams;
}

bool IsLinear(int format) { return format >= kVelmorCode128; }

// The code as dots, or an error code.
int Render(Ctx& x, const Code& code, DotPicture& picture) {
  const VelmorBarcodeEncodeFn encode = Encoder();
  if (!encode) {
    x.extra = u"нет модуля libvelmor_barcode.so";
    return rc::NotEmulated;
  }
  const int quiet = IsLinear(code.format) ? kLinearQuiet : kMatrixQuiet;
  std::vector<unsigned char> modules(1 << 16);
  int width = 0, height = 0;
  int result = 2;
  for (int tries = 0; tries < 2 && result == 2; ++tries) {
    if (tries == 1) modules.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    result = encode(code.format, code.data.data(), static_cast<int>(code.data.size()), code.text ? 1 : 0, code.level,
                    quiet, modules.data(), static_cast<int>(modules.size()), &width, &height);
  }
  if (result != 0 || width <= 0 || height <= 0) return Refuse(x, u"данные штрихкода");
  const int across = code.module;
  const int down = IsLinear(code.format)                                ? code.height
                   : code.format == kVelmorPdf417 && code.rowHeight > 0 ? code.rowHeight
                                                                        : code.module;
  const int64_t dotsAcross = static_cast<int64_t>(width) * across;
  if (dotsAcross > HeadWidth(Prof(x))) return Refuse(x, u"ширина штрихкода");
  const int rows = IsLinear(code.format) ? 1 : height;
  picture = DotPicture(static_cast<int>(dotsAcross), rows * down);
  for (int r = 0; r < rows; ++r) {
    const int y0 = r * down;
    for (int c = 0; c < width; ++c)
      if (modules[static_cast<size_t>(r) * static_cast<size_t>(width) + static_cast<size_t>(c)])
        for (int k = 0; k < across; ++k) picture.SetDot(c * across + k, y0);
    for (int k = 1; k < down; ++k)
      std::copy_n(picture.Row(y0), DotPicture::RowBytes(picture.width), picture.Row(y0 + k));
  }
  return rc::Ok;
}

int LeftOf(int alignment, int head, int width) {
  return alignment == 1 ? 0 : alignment == 2 ? head - width : (head - width) / 2;
}

// Prints a rendered picture with the code's text lines, or holds them all
// for the next printing call.
int PrintRendered(Ctx& x, const Code& code, const DotPicture& picture, int left) {
  u16string image;
  if (const int r = WritePicture(x, picture, left, image); r != rc::Ok) return r;
  std::vector<u16string> lines = code.above;
  lines.push_back(image);
  lines.insert(lines.end(), code.below.begin(), code.below.end());
  if (code.delayed) {
    Targets t;
    t.receipt = true;
    PrintMemoryOf(x).delayed.emplace_back(t, std::move(lines));
    return rc::Ok;
  }
  return PrintLines(x, std::move(lines));
}

// The code's settings checked, then rendered.
int Prepare(Ctx& x, const Code& code, DotPicture& picture) {
  if (code.alignment < 0 || code.alignment > 2) return Refuse(x, u"выравнивание");
  if (code.module < 1 || code.module > kMostModule) return Refuse(x, u"ширина штриха");
  if (IsLinear(code.format) && (code.height < 1 || code.height > kMostHeight)) return Refuse(x, u"высота штрихкода");
  return Render(x, code, picture);
}

int PrintCode(Ctx& x, const Code& code) {
  DotPicture picture;
  if (const int r = Prepare(x, code, picture); r != rc::Ok) return r;
  return PrintRendered(x, code, picture, LeftOf(code.alignment, HeadWidth(Prof(x)), picture.width));
}

// ------------------------------------------------------ checks of the data

bool AllOf(const std::string& s, bool (*ok)(unsigned char)) {
  return std::all_of(s.begin(), s.end(), [ok](char c) { return ok(static_cast<unsigned char>(c)); });
}
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool Digits(const std::string& s, size_t from, size_t to) {
  return s.size() >= from && s.size() <= to && AllOf(s, IsDigit);
}

// The check digit of a GS1 number (EAN, UPC, ITF-14, GTIN) without it.
char CheckDigit(const std::string& digits) {
  int sum = 0, weight = 3;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it, weight = 4 - weight) sum += (*it - '0') * weight;
  return static_cast<char>('0' + (10 - sum % 10) % 10);
}

// `n` digits get their check digit; n + 1 must end in the right one.
bool WithCheckDigit(std::string& s, size_t n) {
  if (!Digits(s, n, n + 1)) return false;
  if (s.size() == n) {
    s += CheckDigit(s);
    return true;
  }
  return s.back() == CheckDigit(s.substr(0, n));
}

bool Code39Char(unsigned char c) {
  return IsDigit(c) || (c >= 'A' && c <= 'Z') || c == ' ' || c == '-' || c == '.' || c == '$' || c == '/' ||
         c == '+' || c == '%';
}
bool Ascii(unsigned char c) { return c < 0x80; }
bool Printable(unsigned char c) { return c >= 0x20 && c < 0x7F; }

// Code 128's character sets: A (controls and upper case), B (printable),
// C (pairs of digits); its encoder takes at most 80 characters.
bool Code128A(const std::string& s) {
  return !s.empty() && s.size() <= 80 && AllOf(s, [](unsigned char c) { return c < 0x60; });
}
bool Code128B(const std::string& s) {
  return !s.empty() && s.size() <= 80 && AllOf(s, [](unsigned char c) { return c >= 0x20 && c < 0x80; });
}
bool Code128C(const std::string& s) { return Digits(s, 2, 80) && s.size() % 2 == 0; }
bool Code128Any(const std::string& s) { return !s.empty() && s.size() <= 80 && AllOf(s, Ascii); }
bool Code39(const std::string& s) { return !s.empty() && s.size() <= 80 && AllOf(s, Code39Char); }
bool Code93(const std::string& s) { return !s.empty() && s.size() <= 80 && AllOf(s, Printable); }
bool Itf(const std::string& s) { return Digits(s, 2, 80) && s.size() % 2 == 0; }
bool Itf14(std::string& s) { return WithCheckDigit(s, 13); }
bool UpcA(std::string& s) { return WithCheckDigit(s, 11); }
bool Ean13(std::string& s) { return WithCheckDigit(s, 12); }
bool Ean8(std::string& s) { return WithCheckDigit(s, 7); }
// A UPC-A number (11 digits, or 12 with its check digit) of number system 0
// or 1 in UPC-E's zero-suppressed form, when it has one: the manufacturer's
// five digits M and the product's five P give six digits by the four rules.
bool CompressUpcA(std::string& s) {
  std::string a = s;
  if (!WithCheckDigit(a, 11) || (a[0] != '0' && a[0] != '1')) return false;
  const std::string m = a.substr(1, 5), p = a.substr(6, 5);
  std::string e;
  if ((m.compare(2, 3, "000") == 0 || m.compare(2, 3, "100") == 0 || m.compare(2, 3, "200") == 0) &&
      p.compare(0, 2, "00") == 0)
    e = m.substr(0, 2) + p.substr(2) + m[2];
  else if (m.compare(3, 2, "00") == 0 && p.compare(0, 3, "000") == 0)
    e = m.substr(0, 3) + p.substr(3) + '3';
  else if (m[4] == '0' && p.compare(0, 4, "0000") == 0)
    e = m.substr(0, 4) + p[4] + '4';
  else if (m[4] != '0' && p.compare(0, 4, "0000") == 0 && p[4] >= '5')
    e = m + p[4];
  else
    return false;
  s = a[0] + e + a[11];
  return true;
}

// A right UPC-A number of number system 0 or 1 that has no UPC-E form.
bool UpcAWithoutUpcE(const std::string& s) {
  std::string a = s, e = s;
  return WithCheckDigit(a, 11) && (a[0] == '0' || a[0] == '1') && !CompressUpcA(e);
}

// Six digits of number system 0, the number system (0, 1) and six digits
// with or without the check digit, which the encoder checks, or a UPC-A
// number that has a UPC-E form.
bool UpcE(std::string& s) {
  if (Digits(s, 11, 12)) return CompressUpcA(s);
  if (Digits(s, 6, 6)) s.insert(s.begin(), '0');
  return Digits(s, 7, 8) && (s[0] == '0' || s[0] == '1');
}
bool Codabar(const std::string& s) {
  auto guard = [](char c) { return c >= 'A' && c <= 'D'; };
  return s.size() >= 3 && s.size() <= 80 && guard(s.front()) && guard(s.back()) &&
         std::all_of(s.begin() + 1, s.end() - 1, [](char c) {
           return IsDigit(static_cast<unsigned char>(c)) || std::string_view("-$:/.+").find(c) != std::string_view::npos;
         });
}
bool AnyData(const std::string& s) { return !s.empty(); }
// GS1 DataBar: a GTIN of 13 digits, or of 14 with its check digit; Limited
// only for the indicators 0 and 1; Expanded any printable text.
bool Gtin(std::string& s) { return WithCheckDigit(s, 13); }
bool GtinLimited(std::string& s) { return Gtin(s) && (s[0] == '0' || s[0] == '1'); }
bool Gs1Text(std::string& s) { return !s.empty() && s.size() <= 74 && AllOf(s, Printable); }
// The pharmaceutical CODE32: eight digits, or nine with its check digit
// (odd places as they are, even places doubled and their digits added).
bool Code32(std::string& s) {
  if (!Digits(s, 8, 9)) return false;
  int sum = 0;
  for (size_t i = 0; i < 8; ++i) {
    const int d = (s[i] - '0') * (i % 2 ? 2 : 1);
    sum += d / 10 + d % 10;
  }
  const char check = static_cast<char>('0' + sum % 10);
  if (s.size() == 8) s += check;
  return s[8] == check;
}

using Check = bool (*)(std::string&);
template <bool (*F)(const std::string&)>
bool Plain(std::string& s) { return F(s); }

// ------------------------------------------- the driver's one-dimensional

enum Draws { kBoth, kLineOnly, kGraphOnly };
struct DriverType {
  int format;
  Draws draws;
  Check check;
};
// BarcodeType of PrintBarcodeLine and PrintBarcodeGraph.
const DriverType kDriverTypes[] = {
    {kVelmorCode128, kLineOnly, Plain<Code128A>},   // 0 Code128A
    {kVelmorCode128, kLineOnly, Plain<Code128B>},   // 1 Code128B
    {kVelmorCode128, kLineOnly, Plain<Code128C>},   // 2 Code128C
    {kVelmorQr, kGraphOnly, Plain<AnyData>},        // 3 QR Code
    {kVelmorCode128, kBoth, Plain<Code128Any>},     // 4 Code128 auto
    {kVelmorCode39, kBoth, Plain<Code39>},          // 5 Code39
    {kVelmorCode93, kBoth, Plain<Code93>},          // 6 Code93
    {kVelmorItf, kBoth, Itf14},                     // 7 ITF14
    {kVelmorUpcA, kBoth, UpcA},                     // 8 UPCA
    {kVelmorUpcE, kBoth, UpcE},                     // 9 UPCE
    {kVelmorPdf417, kGraphOnly, Plain<AnyData>},    // 10 PDF417
    {kVelmorAztec, kGraphOnly, Plain<AnyData>},     // 11 AZTEC
    {kVelmorItf, kBoth, Plain<Itf>},                // 12 ITF 2 of 5 Interleaved
};

// The barcode's text by PrintBarcodeText (0 none, 1 below, 2 above, 3 both)
// or HRIPosition (0 none, 1 above, 2 below, 3 both).
void TextAround(Code& code, const u16string& text, bool above, bool below) {
  if (above) code.above.push_back(text);
  if (below) code.below.push_back(text);
}

// BarCode as UTF-8 text (the checks of the linear codes take ASCII only).
bool DataOf(const Ctx& x, std::string& data) {
  data = velmor::ToUtf8(x.c.S(P::BarCode));
  return true;
}

int PrintDriverBarcode(Ctx& x, bool graph) {
  const int type = x.c.I(P::BarcodeType);
  if (type < 0 || type >= static_cast<int>(std::size(kDriverTypes))) return Refuse(x, u"тип штрихкода");
  const DriverType& t = kDriverTypes[type];
  if (t.draws == (graph ? kLineOnly : kGraphOnly))
    return Refuse(x, graph ? u"тип штрихкода только линией" : u"тип штрихкода только графикой");
  Code code;
  if (!DataOf(x, code.data) || !t.check(code.data)) return Refuse(x, u"данные штрихкода");
  code.format = t.format;
  code.module = x.c.I(P::BarWidth);
  code.height = x.c.I(P::LineNumber);
  code.alignment = x.c.I(P::BarcodeAlignment);
  const int hri = x.c.I(P::PrintBarcodeText);
  if (hri < 0 || hri > 3) return Refuse(x, u"печать текста штрихкода");
  code.rowHeight = 3 * code.module;  // of PDF417
  TextAround(code, x.c.S(P::BarCode), hri >= 2, hri == 1 || hri == 3);
  DotPicture picture;
  if (const int r = Prepare(x, code, picture); r != rc::Ok) return r;
  const int head = HeadWidth(Prof(x));
  const int left = LeftOf(code.alignment, head, picture.width);
  if (graph) {
    // Drawn in graphics memory from FirstLineNumber.
    const int first = x.c.I(P::FirstLineNumber);
    if (first < 0 || first + picture.height - 1 > kMostHeight) return Refuse(x, u"номер линии");
    return PrintRendered(x, code, picture, left);
  }
  // One dot line across the head, printed LineNumber times; LineSwapBytes
  // turns each of its bytes round as PrintLine does.
  DotPicture line(head, picture.height);
  for (int c = 0; c < picture.width; ++c)
    if (left + c >= 0 && left + c < head && picture.Dot(c, 0)) line.SetDot(left + c, 0);
  if (x.c.B(P::LineSwapBytes))
    for (int k = 0; k < DotPicture::RowBytes(head); ++k) line.Row(0)[k] = ReverseBits(line.Row(0)[k]);
  for (int y = 1; y < line.height; ++y) std::copy_n(line.Row(0), DotPicture::RowBytes(head), line.Row(y));
  return PrintRendered(x, code, line, 0);
}

int PrintBarcodeLine(Ctx& x) { return PrintDriverBarcode(x, false); }
int PrintBarcodeGraph(Ctx& x) { return PrintDriverBarcode(x, true); }

// EAN-13 of 12 digits (the check digit added) or of 13 with the right check
// digit, in the command's fixed form with the digits below.
int PrintBarCode(Ctx& x) {
  Code code;
  if (!DataOf(x, code.data) || !Ean13(code.data)) return Refuse(x, u"штрихкод EAN-13");
  code.format = kVelmorEan13;
  code.module = kEanModule;
  code.height = kEanHeight;
  code.below.push_back(U(code.data));
  x.reqData = Le(std::stoll(code.data.substr(0, 12)), 5);
  return PrintCode(x, code);
}

// ------------------------------------------------ the printer's barcodes

struct PrinterType {
  int code;
  int format;  // -1: the printer prints it, the encoder has none
  const char16_t* name;
  Check check;
};
const PrinterType kPrinterTypes[] = {
    {0, kVelmorUpcA, u"UPC-A", UpcA},
    {1, kVelmorUpcE, u"UPC-E", UpcE},
    {2, kVelmorEan13, u"EAN13", Ean13},
    {3, kVelmorEan8, u"EAN8", Ean8},
    {4, kVelmorCode39, u"CODE39", Plain<Code39>},
    {5, kVelmorItf, u"ITF", Plain<Itf>},
    {6, kVelmorCodabar, u"CODABAR", Plain<Codabar>},
    {7, kVelmorCode93, u"CODE93", Plain<Code93>},
    {8, kVelmorCode128, u"CODE128", Plain<Code128Any>},
    {10, kVelmorPdf417, u"PDF417", Plain<AnyData>},
    {11, -1, u"GS1 DataBar Omnidirectional", Gtin},
    {12, -1, u"GS1 DataBar Truncated", Gtin},
    {13, -1, u"GS1 DataBar Limited", GtinLimited},
    {14, -1, u"GS1 DataBar Expanded", Gs1Text},
    {15, -1, u"GS1 DataBar Stacked", Gtin},
    {16, -1, u"GS1 DataBar Stacked Omnidirectional", Gtin},
    {17, -1, u"GS1 DataBar Expanded Stacked", Gs1Text},
    {20, -1, u"CODE32", Code32},
};

int PrintBarcodeUsingPrinter(Ctx& x) {
  const int type = x.c.I(P::BarcodeType);
  const auto t = std::find_if(std::begin(kPrinterTypes), std::end(kPrinterTypes),
                              [type](const PrinterType& p) { return p.code == type; });
  if (t == std::end(kPrinterTypes)) return Refuse(x, u"тип штрихкода");
  Code code;
  if (!DataOf(x, code.data)) return Refuse(x, u"данные штрихкода");
  // A UPC-A number with no UPC-E form the printer prints as a text line, as
  // it does the codes it has no encoder for.
  const bool asText = t->format == kVelmorUpcE && UpcAWithoutUpcE(code.data);
  if (!asText && !t->check(code.data)) return Refuse(x, u"данные штрихкода");
  const int hri = x.c.I(P::HRIPosition);
  if (hri < 0 || hri > 3) return Refuse(x, u"позиция HRI");
  if (x.c.I(P::FontType) < 0) return Refuse(x, u"шрифт HRI");
  x.reqData = Le(type, 1) + code.data;
  if (t->format < 0 || asText) return PrintLines(x, {u16string(t->name) + u": " + x.c.S(P::BarCode)});
  code.format = t->format;
  code.module = x.c.I(P::BarWidth);
  code.height = x.c.I(P::LineNumber);
  code.rowHeight = 3 * code.module;
  code.alignment = x.c.I(P::BarcodeAlignment);
  TextAround(code, U(code.data), hri == 1 || hri == 3, hri >= 2);
  return PrintCode(x, code);
}

// ------------------------------------------------ two-dimensional codes

std::string& BufferOf(const Ctx& x) {
  static std::map<std::string, std::string> all;
  auto [it, fresh] = all.try_emplace((x.w.Dir() / x.dev->name).string());
  if (fresh) it->second.assign(kBufferBytes, '\0');
  return it->second;
}

int LoadBlockData(Ctx& x) {
  if (x.c.I(P::BlockType) != 0) return Refuse(x, u"тип блока");
  const int number = x.c.I(P::BlockNumber);
  if (number < 0 || number >= kBlocks) return Refuse(x, u"номер блока");
  std::string bytes;
  if (!ParseHexText(x.c.S(P::BlockDataHex), bytes)) return Refuse(x, u"BlockDataHex");
  if (bytes.empty() || bytes.size() > kBlockBytes) return Refuse(x, u"длина блока");
  BufferOf(x).replace(static_cast<size_t>(number) * kBlockBytes, bytes.size(), bytes);
  x.reqData = Le(0, 1) + Le(number, 1) + bytes;
  return rc::Ok;
}

// The code of BarcodeType with the five parameters, the alignment and
// DelayedPrint:
//   PDF417 (0): columns 0..30 and rows 0 or 3..90 (0 automatic; the encoder
//     chooses them), module width, row height 0..8 modules (0: three),
//     error correction 0..8;
//   DataMatrix (1): the scheme, the rotation and the symbol size are the
//     encoder's; the dot size;
//   Aztec (2): the dot size; error correction 0 (automatic) or 1..95 %;
//   QR (3, and 131 of the excise variant): version 0..40 and mask 0..8
//     (0 automatic; the encoder chooses them), the dot size, error
//     correction 0..3 (L, M, Q, H).
int Print2D(Ctx& x, std::string data, bool text) {
  const int type = x.c.I(P::BarcodeType);
  const int p1 = x.c.I(P::BarcodeParameter1), p2 = x.c.I(P::BarcodeParameter2);
  const int p4 = x.c.I(P::BarcodeParameter4), p5 = x.c.I(P::BarcodeParameter5);
  Code code;
  code.data = std::move(data);
  code.text = text;
  code.module = x.c.I(P::BarcodeParameter3);
  code.alignment = x.c.I(P::BarcodeAlignment);
  code.delayed = x.c.B(P::DelayedPrint);
  switch (type) {
    case 0:
      if (p1 < 0 || p1 > 30 || (p2 != 0 && (p2 < 3 || p2 > 90)) || p4 < 0 || p4 > 8 || p5 < 0 || p5 > 8)
        return Refuse(x, u"параметры штрихкода");
      code.format = kVelmorPdf417;
      code.rowHeight = code.module * (p4 == 0 ? 3 : p4);
      code.level = p5;
      break;
    case 1:
      code.format = kVelmorDataMatrix;
      break;
    case 2:
      if (p5 < 0 || p5 > 95) return Refuse(x, u"параметры штрихкода");
      code.format = kVelmorAztec;
      code.level = p5 == 0 ? -1 : std::max(1, (p5 * 8 + 50) / 100);
      break;
    case 3:
    case 131:
      if (p1 < 0 || p1 > 40 || p2 < 0 || p2 > 8 || p5 < 0 || p5 > 3) return Refuse(x, u"параметры штрихкода");
      code.format = kVelmorQr;
      code.level = p5 * 2 + 1;
      break;
    default:
      return Refuse(x, u"тип штрихкода");
  }
  if (code.data.empty()) return Refuse(x, u"данные штрихкода");
  if (code.module < 1 || code.module > kMostModule) return Refuse(x, u"параметры штрихкода");
  return PrintCode(x, code);
}

int Print2DBarcode(Ctx& x) {
  const int start = x.c.I(P::BarcodeStartBlockNumber);
  const int length = x.c.I(P::BarcodeDataLength);
  if (start < 0 || start >= kBlocks) return Refuse(x, u"номер блока");
  if (length < 1 || length > kBufferBytes - start * kBlockBytes) return Refuse(x, u"длина данных");
  x.reqData = Le(x.c.I(P::BarcodeType), 1) + Le(length, 2) + Le(start, 1);
  return Print2D(x, BufferOf(x).substr(static_cast<size_t>(start) * kBlockBytes, static_cast<size_t>(length)), false);
}

// The data is the one of BarCode (as UTF-8 text) and BlockDataHex (bytes)
// that was written last.
int LoadAndPrint2DBarcode(Ctx& x) {
  if (!x.c.blockHexWrittenLast) return Print2D(x, velmor::ToUtf8(x.c.S(P::BarCode)), true);
  std::string bytes;
  if (!ParseHexText(x.c.S(P::BlockDataHex), bytes)) return Refuse(x, u"BlockDataHex");
  if (bytes.size() > kBufferBytes) return Refuse(x, u"длина данных");
  return Print2D(x, std::move(bytes), false);
}

const OpRegistrar kBarcodeOps{
    {"PrintBarCode", {0xC2, kDevice | kOperator, PrintBarCode}},
    {"PrintBarcodeLine", {0xC5, kDevice | kOperator, PrintBarcodeLine}},
    {"PrintBarcodeGraph", {0xC3, kDevice | kOperator, PrintBarcodeGraph}},
    {"PrintBarcodeUsingPrinter", {0xCB, kDevice | kOperator, PrintBarcodeUsingPrinter}},
    {"LoadBlockData", {0xDD, kDevice | kOperator, LoadBlockData}},
    {"Print2DBarcode", {0xDE, kDevice | kOperator, Print2DBarcode}},
    {"LoadAndPrint2DBarcode", {0, kDevice | kOperator, LoadAndPrint2DBarcode}},
};

}  // namespace
}  // namespace velmor::emu
