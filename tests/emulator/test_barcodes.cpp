/*
 * Prints barcodes through a driver on the emulated com1 register and reads the results back. A
 * printed picture becomes a numbered PBM file, and the text tape gets a line naming it, so the
 * tests look at three things: the result code, the count of picture files and what a decoder reads
 * in the newest one. Refused data or settings give 0x33 and leave the count as it was. Linear
 * codes come first, by the driver's own drawing and by the printer's commands, then
 * two-dimensional ones, from a block buffer filled beforehand or straight from text. Driver
 * properties keep their values between calls, so a test sets again whatever an earlier step
 * changed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "EmuFixture.h"
#include "tests/support/QrPicture.h"

namespace emutest {
namespace {

using velmor::test::DecodeBarcode;
using velmor::test::GreyPicture;

class BarcodeTest : public EmuTest {
 protected:
  fs::path Images() const { return Dir() / "tape-com1-images"; }
  // The folder may not exist before the first picture, which counts as none. Otherwise the count
  // of its entries serves as the number of the last picture, so no other file may lie in that
  // folder.
  int PictureCount() const {
    std::error_code ec;
    if (!fs::exists(Images(), ec)) return 0;
    return static_cast<int>(std::distance(fs::directory_iterator(Images()), fs::directory_iterator()));
  }
  // Files are numbered from 1 without gaps, so the count is also the newest name: three files give
  // 000003.pbm. With no picture the name is 000000.pbm. Callers that dereference the result must
  // have printed successfully first.
  std::optional<GreyPicture> LastPicture() const {
    char name[16];
    std::snprintf(name, sizeof name, "%06d.pbm", PictureCount());
    return velmor::test::ReadPbm(Images() / name);
  }
  // The format and text (or bytes) of the last picture's barcode.
  std::string LastDecoded(bool bytes = false) const {
    const auto p = LastPicture();
    if (!p) return "no picture";
    const auto d = DecodeBarcode(*p);
    return d ? d->format + ":" + (bytes ? d->bytes : d->text) : "not decoded";
  }
  std::string Tape() const { return ReadFileBytes(Dir() / "tape-com1.txt"); }
  // Puts a space after each pair, the last included: "AB" becomes "41 42 ". The loop variable is
  // unsigned because a byte such as 0x98 could be negative as a plain char, and the shift would
  // then index outside the digits.
  static std::u16string Hex(const std::string& bytes) {
    static const char16_t* digits = u"0123456789ABCDEF";
    std::u16string s;
    for (unsigned char c : bytes) {
      s += digits[c >> 4];
      s += digits[c & 15];
      s += u' ';
    }
    return s;
  }
  // 130 bytes with 0, 0x98 and bytes above 0x7F among them.
  static std::string FileBytes() {
    // 37 is odd, so the values do not repeat within 256 steps and the 130 bytes are all different.
    // The first is 0x98; the zero comes at i = 72, where 72 * 37 + 152 = 2816 = 11 * 256.
    std::string b;
    for (int i = 0; i < 130; ++i) b.push_back(static_cast<char>((i * 37 + 0x98) & 0xFF));
    return b;
  }
  // The block upload of the two-dimensional barcode page.
  static void Upload(velmor::TVelmor& d, const std::string& bytes) {
    // Cuts the bytes into blocks numbered from 0, the last one possibly short: 130 bytes go as 64,
    // 64 and 2. A failed assertion leaves only this helper; the calling test goes on.
    for (size_t i = 0; i * 64 < bytes.size(); ++i) {
      d.set_BlockType(0);
      d.set_BlockNumber(static_cast<int>(i));
      d.set_BlockDataHex(Hex(bytes.substr(i * 64, 64)));
      ASSERT_EQ(d.LoadBlockData(), 0) << i;
    }
  }
  // Sets all five parameters and the alignment at once, so that nothing remains from the previous
  // type or case. The third parameter is the module size in the cases here.
  static void Params2D(velmor::TVelmor& d, int type, int p1, int p2, int p3, int p4, int p5) {
    d.set_BarcodeType(type);
    d.set_BarcodeParameter1(p1);
    d.set_BarcodeParameter2(p2);
    d.set_BarcodeParameter3(p3);
    d.set_BarcodeParameter4(p4);
    d.set_BarcodeParameter5(p5);
    d.set_BarcodeAlignment(0);
  }
  // A known starting point for the driver's linear codes: modules two dots wide, a height of 100
  // dot lines and no text, so a test changes only what it examines.
  static std::unique_ptr<velmor::TVelmor> Linear() {
    auto d = Com1();
    d->set_BarWidth(2);
    d->set_LineNumber(100);
    d->set_FirstLineNumber(1);
    d->set_BarcodeAlignment(0);
    d->set_PrintBarcodeText(0);
    return d;
  }
};

// Runs the same data through the line and the graph command, because they accept different types:
// 3, 10 and 11 print only as graphics. Where a type has a check digit, missing digits are
// completed and wrong ones refused. For type 7, 1234567890123 weighs 3 * 29 + 22 = 109, so 1 is
// added; the 14 digits ending in 0 are refused.
TEST_F(BarcodeTest, DriverBarcodesCheckTheirDataAndDrawingPerType) {
  auto d = Linear();
  const struct {
    int type;
    const char16_t* data;
    int line, graph;        // the codes of PrintBarcodeLine and PrintBarcodeGraph
    const char* decoded;    // what a printed code reads back as
  } cases[] = {
      {0, u"CODE-128A", 0, 0x33, "Code128:CODE-128A"},
      {0, u"lower", 0x33, 0x33, nullptr},
      {1, u"Code 128b", 0, 0x33, "Code128:Code 128b"},
      {1, u"\x01", 0x33, 0x33, nullptr},
      {2, u"123456", 0, 0x33, "Code128:123456"},
      {2, u"12345", 0x33, 0x33, nullptr},
      {3, u"12345678901234567890", 0x33, 0, "QRCode:12345678901234567890"},
      {4, u"12345678901234567890", 0, 0, "Code128:12345678901234567890"},
      {4, u"Цена", 0x33, 0x33, nullptr},
      {5, u"CODE 39-$", 0, 0, "Code39:CODE 39-$"},
      {5, u"code39", 0x33, 0x33, nullptr},
      {6, u"CODE93", 0, 0, "Code93:CODE93"},
      {6, u"\t", 0x33, 0x33, nullptr},
      {7, u"1234567890123", 0, 0, "ITF:12345678901231"},
      {7, u"12345678901230", 0x33, 0x33, nullptr},
      {8, u"12345678901", 0, 0, "UPC-A:123456789012"},
      {8, u"123456789013", 0x33, 0x33, nullptr},
      {9, u"0123456", 0, 0, "UPC-E:01234565"},
      {9, u"2123456", 0x33, 0x33, nullptr},
      {10, u"PDF417 data", 0x33, 0, "PDF417:PDF417 data"},
      {11, u"Aztec data", 0x33, 0, "Aztec:Aztec data"},
      {11, u"", 0x33, 0x33, nullptr},
      {12, u"123456", 0, 0, "ITF:123456"},
      {12, u"12345", 0x33, 0x33, nullptr},
      {13, u"1", 0x33, 0x33, nullptr},
      {-1, u"1", 0x33, 0x33, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << Narrow(c.data));
    d->set_BarcodeType(c.type);
    d->set_BarCode(c.data);
    for (const bool graph : {false, true}) {
      const int before = PictureCount();
      const int expected = graph ? c.graph : c.line;
      EXPECT_EQ(graph ? d->PrintBarcodeGraph() : d->PrintBarcodeLine(), expected) << "graph " << graph;
      // A success adds exactly one file and a refusal none, which also guarantees that the
      // decoding below reads this print and not an older picture.
      EXPECT_EQ(PictureCount(), before + (expected == 0 ? 1 : 0));
      if (expected == 0 && c.decoded) {
        EXPECT_EQ(LastDecoded(), c.decoded) << "graph " << graph;
      }
      // For these types the height is LineNumber, one dot line per unit. Types 3 and 10 upwards
      // are left out of the height check.
      if (expected == 0 && c.type != 3 && c.type < 10) {
        EXPECT_EQ(LastPicture()->height, 100);
      }
    }
  }
}

TEST_F(BarcodeTest, DriverBarcodeSettingsShapeThePicture) {
  auto d = Linear();
  d->set_BarcodeType(4);
  d->set_BarCode(u"ABC");

  // Left: the quiet zone of ten modules from the head's edge; right: up to
  // ten modules before the other edge.
  auto firstAndLastDark = [&] {
    // Looks only at the top dot row, where 0 is a dark pixel. Both results stay -1 if the row has
    // no dark pixel.
    const auto p = LastPicture();
    int first = -1, last = -1;
    for (int x = 0; x < p->width; ++x)
      if (p->pixels[static_cast<size_t>(x)] == 0) {
        if (first < 0) first = x;
        last = x;
      }
    return std::pair{first, last};
  };
  d->set_BarcodeAlignment(1);
  ASSERT_EQ(d->PrintBarcodeLine(), 0);
  // Ten modules of two dots put the first bar at column 20.
  EXPECT_EQ(firstAndLastDark().first, 20);
  d->set_BarcodeAlignment(2);
  d->set_BarWidth(3);
  ASSERT_EQ(d->PrintBarcodeGraph(), 0);
  // Ten modules of three dots are 30, and columns count from 0, so the last dark column of a
  // 576-dot head is 545.
  EXPECT_EQ(firstAndLastDark().second, 576 - 30 - 1);
  EXPECT_EQ(LastDecoded(), "Code128:ABC");

  // LineSwapBytes turns each byte of the dot line round.
  d->set_BarcodeAlignment(1);
  d->set_BarWidth(2);
  d->set_LineNumber(3);
  ASSERT_EQ(d->PrintBarcodeLine(), 0);
  const auto plain = LastPicture();
  d->set_LineSwapBytes(true);
  ASSERT_EQ(d->PrintBarcodeLine(), 0);
  const auto swapped = LastPicture();
  d->set_LineSwapBytes(false);
  ASSERT_EQ(swapped->height, 3);
  // The expression mirrors a column within its group of eight: column 10 lies in the group
  // starting at 8 with offset 2, so it is compared with 8 + 7 - 2 = 13.
  for (int x = 0; x < 576; ++x)
    ASSERT_EQ(swapped->pixels[static_cast<size_t>(x)], plain->pixels[static_cast<size_t>(x / 8 * 8 + 7 - x % 8)]) << x;

  // The text below, above or both.
  d->set_LineNumber(50);
  // 1 puts the text below, 2 above and 3 on both sides.
  for (const int where : {1, 2, 3}) {
    d->set_PrintBarcodeText(where);
    ASSERT_EQ(d->PrintBarcodeLine(), 0);
    char image[40];
    // The count is read after the print, so the expected line names the picture just made.
    std::snprintf(image, sizeof image, "[image %06d.pbm 576x50]\r\n", PictureCount());
    const std::string above = where >= 2 ? "ABC\r\n" : "", below = where != 2 ? "ABC\r\n" : "";
    EXPECT_TRUE(Tape().ends_with("\n" + above + image + below)) << where << Tape();
  }
  d->set_PrintBarcodeText(0);

  // Settings out of range print nothing.
  const struct {
    int width, height, alignment, text;
  } bad[] = {{0, 50, 0, 0}, {17, 50, 0, 0}, {2, 0, 0, 0}, {2, 1200, 0, 0}, {2, 50, 3, 0}, {2, 50, 0, 4}};
  const int before = PictureCount();
  // Each row has a single value out of range, so a refusal points to that setting. The count taken
  // before the loop also covers the too wide code after it.
  for (const auto& b : bad) {
    d->set_BarWidth(b.width);
    d->set_LineNumber(b.height);
    d->set_BarcodeAlignment(b.alignment);
    d->set_PrintBarcodeText(b.text);
    EXPECT_EQ(d->PrintBarcodeLine(), 0x33) << b.width << " " << b.height << " " << b.alignment << " " << b.text;
  }
  // Wider than the head.
  d->set_BarWidth(16);
  d->set_LineNumber(50);
  d->set_BarcodeAlignment(0);
  d->set_PrintBarcodeText(0);
  // Sixteen characters in code 128 take 11 modules each, with 11 for the start, 11 for the check
  // and 13 for the stop: 211 modules. At 16 dots that is 3376, far beyond the 576 of the head.
  d->set_BarCode(u"ABCDEFGHIJKLMNOP");
  EXPECT_EQ(d->PrintBarcodeGraph(), 0x33);
  EXPECT_EQ(PictureCount(), before);
}

// The digits 123456789012 weigh 26 + 3 * 22 = 92, so the check digit is 8. Twelve digits get it
// added, thirteen must already end in it, and any other length or a letter is refused.
TEST_F(BarcodeTest, TheEan13CommandAddsOrChecksTheCheckDigit) {
  auto d = Com1();
  const struct {
    const char16_t* data;
    int code;
  } cases[] = {{u"123456789012", 0},    {u"1234567890128", 0}, {u"1234567890120", 0x33},
               {u"12345678901", 0x33},  {u"12345678901a", 0x33}, {u"", 0x33}};
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.data));
    d->set_BarCode(c.data);
    const int before = PictureCount();
    ASSERT_EQ(d->PrintBarCode(), c.code);
    EXPECT_EQ(PictureCount(), before + (c.code == 0 ? 1 : 0));
    if (c.code != 0) continue;
    EXPECT_EQ(LastDecoded(), "EAN-13:1234567890128");
    // The full number with its check digit follows the picture on the tape, although no text
    // setting was made here.
    EXPECT_TRUE(Tape().ends_with("]\r\n1234567890128\r\n")) << Tape();
  }
}

// Covers three outcomes: a picture, a text line in place of a picture, and a refusal. Type 1
// shortens a UPC-A number where it can: in 04530000067 the manufacturer 45300 and product 00067
// leave 453, 67 and the rule digit 3, and with number system 0 and check digit 1 this reads
// 04536731.
TEST_F(BarcodeTest, PrinterBarcodesOfEveryType) {
  auto d = Com1();
  d->set_BarWidth(2);
  d->set_LineNumber(100);
  d->set_HRIPosition(0);
  d->set_FontType(0);
  d->set_BarcodeAlignment(0);
  const struct {
    int type;
    const char16_t* data;
    int code;
    const char* result;  // decoded, or the tape's text line
  } cases[] = {
      {0, u"123456789012", 0, "UPC-A:123456789012"},
      {1, u"123456789012", 0, "UPC-E: 123456789012"},  // no UPC-E form: a text line
      {1, u"123456789013", 0x33, nullptr},             // a wrong check digit
      {1, u"223456789011", 0x33, nullptr},             // number system 2
      {1, u"01234565", 0, "UPC-E:01234565"},
      // UPC-A numbers with a UPC-E form, one per rule of the zero suppression
      {1, u"01200000345", 0, "UPC-E:01234505"},
      {1, u"04530000067", 0, "UPC-E:04536731"},
      {1, u"06397000004", 0, "UPC-E:06397443"},
      {1, u"011111000056", 0, "UPC-E:01111156"},
      {2, u"123456789012", 0, "EAN-13:1234567890128"},
      {2, u"1234567890127", 0x33, nullptr},
      {3, u"1234567", 0, "EAN-8:12345670"},
      {3, u"12345671", 0x33, nullptr},
      {4, u"123456789012", 0, "Code39:123456789012"},
      {5, u"123456789012", 0, "ITF:123456789012"},
      {5, u"1234567", 0x33, nullptr},
      {6, u"A123456789012D", 0, "Codabar:123456789012"},  // the reader drops the guards
      {6, u"123456789012", 0x33, nullptr},
      {7, u"123456789012", 0, "Code93:123456789012"},
      {8, u"123456789012", 0, "Code128:123456789012"},
      {10, u"123456789012", 0, "PDF417:123456789012"},
      {11, u"1234567890123", 0, "GS1 DataBar Omnidirectional: 1234567890123"},
      {12, u"12345678901231", 0, "GS1 DataBar Truncated: 12345678901231"},
      {12, u"12345678901232", 0x33, nullptr},
      {13, u"1234567890123", 0, "GS1 DataBar Limited: 1234567890123"},
      {13, u"2234567890123", 0x33, nullptr},
      {14, u"123456789012", 0, "GS1 DataBar Expanded: 123456789012"},
      {15, u"1234567890123", 0, "GS1 DataBar Stacked: 1234567890123"},
      {16, u"123456789012", 0x33, nullptr},
      {17, u"(01)12345678901231", 0, "GS1 DataBar Expanded Stacked: (01)12345678901231"},
      {20, u"12345678", 0, "CODE32: 12345678"},
      {20, u"123456788", 0, "CODE32: 123456788"},
      {20, u"123456780", 0x33, nullptr},
      {9, u"123456789012", 0x33, nullptr},
      {18, u"123456789012", 0x33, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << Narrow(c.data));
    d->set_BarcodeType(c.type);
    d->set_BarCode(c.data);
    const int before = PictureCount();
    const std::string tape = Tape();
    ASSERT_EQ(d->PrintBarcodeUsingPrinter(), c.code);
    // Refusals must be handled first, since their expected result is a null pointer that the next
    // condition would read as a string.
    if (c.code != 0) {
      EXPECT_EQ(PictureCount(), before);
      EXPECT_EQ(Tape(), tape);
    } else if (c.type >= 11 || std::string_view(c.result).find(": ") != std::string_view::npos) {
      // An expected result with a colon and a space is a text line; a decoded picture has the
      // colon alone. The whole tape is compared, so nothing but that line may have been added.
      EXPECT_EQ(PictureCount(), before);
      EXPECT_EQ(Tape(), tape + c.result + "\r\n");
    } else {
      EXPECT_EQ(PictureCount(), before + 1);
      EXPECT_EQ(LastDecoded(), c.result);
    }
  }
  // The human-readable text above, below or both.
  d->set_BarcodeType(8);
  d->set_BarCode(u"HRI");
  d->set_HRIPosition(3);
  ASSERT_EQ(d->PrintBarcodeUsingPrinter(), 0);
  char image[40];
  std::snprintf(image, sizeof image, "[image %06d.pbm 576x100]\r\n", PictureCount());
  EXPECT_TRUE(Tape().ends_with(std::string("\nHRI\r\n") + image + "HRI\r\n")) << Tape();
  // Position 3 is the last one accepted.
  d->set_HRIPosition(4);
  EXPECT_EQ(d->PrintBarcodeUsingPrinter(), 0x33);
}

// Checks the edges of the buffer, 256 * 64 = 16384 bytes, first when loading and then when
// printing from it.
TEST_F(BarcodeTest, TheBlockBufferHoldsTwoHundredFiftySixBlocksOfSixtyFourBytes) {
  auto d = Com1();
  const std::u16string block64 = Hex(std::string(64, 'x'));
  const struct {
    int type, number;
    std::u16string hex;
    int code;
  } loads[] = {
      {0, 0, u"41 42 43", 0},        {0, 255, block64, 0},       {0, 1, u"414243", 0},
      {1, 0, u"41", 0x33},           {0, 256, u"41", 0x33},      {0, -1, u"41", 0x33},
      {0, 0, block64 + u"41", 0x33}, {0, 0, u"", 0x33},          {0, 0, u"4", 0x33},
      {0, 0, u"4G", 0x33},
  };
  // The order matters for the prints below: only the first three loads are accepted, leaving "ABC"
  // in blocks 0 and 1 and 64 letters x in block 255. The refused ones, several aimed at block 0,
  // must not change that.
  for (const auto& l : loads) {
    d->set_BlockType(l.type);
    d->set_BlockNumber(l.number);
    d->set_BlockDataHex(l.hex);
    EXPECT_EQ(d->LoadBlockData(), l.code) << l.type << " " << l.number << " " << Narrow(l.hex);
  }
  Params2D(*d, 3, 0, 0, 2, 0, 0);
  const struct {
    int start, length, code;
  } prints[] = {{255, 64, 0}, {255, 65, 0x33}, {256, 1, 0x33}, {-1, 1, 0x33}, {0, 0, 0x33}, {0, 16385, 0x33}};
  // Block 255 with 64 bytes ends exactly at the buffer's end, and one byte more is refused. So are
  // 16385 bytes from block 0 and a length of zero.
  for (const auto& p : prints) {
    d->set_BarcodeStartBlockNumber(p.start);
    d->set_BarcodeDataLength(p.length);
    EXPECT_EQ(d->Print2DBarcode(), p.code) << p.start << " " << p.length;
  }
  // Only the first print succeeded, so the last picture still holds block 255.
  EXPECT_EQ(LastDecoded(), "QRCode:" + std::string(64, 'x'));
  // Blocks 0 and 1 were written: "ABC", 61 zero bytes, "ABC".
  d->set_BarcodeStartBlockNumber(0);
  // 67 bytes run through block 0 and three bytes into block 1, which shows that a short block is
  // filled up with zeros.
  d->set_BarcodeDataLength(67);
  ASSERT_EQ(d->Print2DBarcode(), 0);
  EXPECT_EQ(LastDecoded(true), "QRCode:ABC" + std::string(61, '\0') + "ABC");
}

TEST_F(BarcodeTest, TwoDimensionalCodesOfEveryTypeFromTheBufferAndFromText) {
  auto d = Com1();
  const std::string bytes = FileBytes();
  Upload(*d, bytes);
  const struct {
    int type;
    const char* format;
  } types[] = {{0, "PDF417"}, {1, "DataMatrix"}, {2, "Aztec"}, {3, "QRCode"}, {131, "QRCode"}};
  for (const auto& t : types) {
    SCOPED_TRACE(t.type);
    // The page's defaults, with a module that fits a PDF417 code.
    Params2D(*d, t.type, 0, 0, 2, 0, 2);
    d->set_BarcodeStartBlockNumber(0);
    d->set_BarcodeDataLength(130);
    // Where a long has 32 bits the encoder's PDF417 of bytes would read as
    // other data: it is refused.
    const bool refused = sizeof(long) < 8 && t.type == 0;
    const int before = PictureCount();
    ASSERT_EQ(d->Print2DBarcode(), refused ? 0x33 : 0) << Narrow(d->ResultCodeDescription());
    if (!refused) {
      // Compares the decoder's bytes rather than its text, because the data holds a zero and
      // values above 0x7F.
      EXPECT_EQ(LastDecoded(true), std::string(t.format) + ":" + bytes);
    }

    // Of BarCode and BlockDataHex the one written last prints: the text
    // after an upload, the hexadecimal bytes after the text.
    Upload(*d, bytes);
    d->set_BarCode(u"Text after the upload");
    ASSERT_EQ(d->LoadAndPrint2DBarcode(), 0);
    EXPECT_EQ(LastDecoded(), std::string(t.format) + ":Text after the upload");
    d->set_BlockDataHex(Hex(bytes));
    ASSERT_EQ(d->LoadAndPrint2DBarcode(), refused ? 0x33 : 0);
    if (!refused) {
      EXPECT_EQ(LastDecoded(true), std::string(t.format) + ":" + bytes);
    }
    // Text prints even where bytes are refused, so a refused type adds one picture and the others
    // add three.
    EXPECT_EQ(PictureCount(), before + (refused ? 1 : 3));
  }
  d->set_BlockDataHex(u"41 4");
  EXPECT_EQ(d->LoadAndPrint2DBarcode(), 0x33);
  // Writing BarCode makes it the source again, this time with empty text, so the refusal no longer
  // comes from the broken hexadecimal.
  d->set_BarCode(u"");
  EXPECT_EQ(d->LoadAndPrint2DBarcode(), 0x33);
}

TEST_F(BarcodeTest, TwoDimensionalParametersAreChecked) {
  auto d = Com1();
  d->set_BarCode(u"parameters");
  const struct {
    int type, p1, p2, p3, p4, p5, code;
  } cases[] = {
      {0, 30, 90, 1, 8, 5, 0},   {0, 31, 0, 2, 0, 2, 0x33}, {0, 0, 2, 2, 0, 2, 0x33}, {0, 0, 91, 2, 0, 2, 0x33},
      {0, 0, 0, 2, 9, 2, 0x33},  {0, 0, 0, 2, 0, 9, 0x33},  {1, 255, 255, 3, 255, 255, 0},
      {2, 0, 0, 3, 0, 95, 0},    {2, 0, 0, 3, 0, 96, 0x33}, {3, 40, 8, 3, 0, 3, 0},   {131, 41, 0, 3, 0, 0, 0x33},
      {3, 0, 9, 3, 0, 0, 0x33},  {3, 0, 0, 3, 0, 4, 0x33},  {3, 0, 0, 0, 0, 0, 0x33}, {1, 0, 0, 17, 0, 0, 0x33},
      {4, 0, 0, 3, 0, 0, 0x33},  {130, 0, 0, 3, 0, 0, 0x33},
  };
  // The cases sit on both sides of the limits: for type 0 a first parameter of 30 passes and 31
  // does not, for type 2 a fifth of 95 passes and 96 does not. Type 1 accepts 255 in all but the
  // module size, where 17 is too much.
  for (const auto& c : cases) {
    Params2D(*d, c.type, c.p1, c.p2, c.p3, c.p4, c.p5);
    EXPECT_EQ(d->LoadAndPrint2DBarcode(), c.code)
        << c.type << ": " << c.p1 << " " << c.p2 << " " << c.p3 << " " << c.p4 << " " << c.p5;
  }
  // The PDF417 row height is the fourth parameter's count of modules.
  Params2D(*d, 0, 0, 0, 2, 3, 2);
  ASSERT_EQ(d->LoadAndPrint2DBarcode(), 0);
  const int three = LastPicture()->height;
  Params2D(*d, 0, 0, 0, 2, 6, 2);
  ASSERT_EQ(d->LoadAndPrint2DBarcode(), 0);
  // The code and module size are unchanged, so doubling the row height from 3 to 6 must double the
  // whole picture.
  EXPECT_EQ(LastPicture()->height, 2 * three);
  EXPECT_EQ(LastDecoded(), "PDF417:parameters");
}

// With DelayedPrint the command succeeds but the tape shows no picture yet. The held code stays
// waiting when the switch is turned off, and comes out just before the next line.
TEST_F(BarcodeTest, DelayedPrintHoldsTheCodeForTheNextPrintedLine) {
  auto d = Com1();
  d->set_BarCode(u"later");
  Params2D(*d, 1, 0, 0, 3, 0, 0);
  d->set_DelayedPrint(true);
  ASSERT_EQ(d->LoadAndPrint2DBarcode(), 0);
  EXPECT_EQ(Tape().find("[image"), std::string::npos);
  d->set_DelayedPrint(false);
  d->set_UseReceiptRibbon(true);
  d->set_StringForPrinting(u"now");
  ASSERT_EQ(d->PrintString(), 0);
  EXPECT_NE(Tape().find("[image 000001.pbm 576x"), std::string::npos) << Tape();
  EXPECT_TRUE(Tape().ends_with("]\r\nnow\r\n")) << Tape();
  EXPECT_EQ(LastDecoded(), "DataMatrix:later");
}

}  // namespace
}  // namespace emutest
