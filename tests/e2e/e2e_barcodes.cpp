// The barcode and image-from-file pages against the emulated register: each
// barcode the tape shows decodes to the data sent, from a text or from a file
// uploaded in blocks, and a bitmap loaded by the driver prints dot for dot.
#include "E2EFixture.h"
#include "driver/untDriver.h"
#include "testprogram/fmuMain.h"
#include "testprogram/receipts/fmu2DBarcode.h"
#include "testprogram/receipts/fmuPrintBarcode.h"
#include "testprogram/receipts/fmuPrintBarcodePrinter.h"
#include "testprogram/receipts/fmuPrintImage2.h"
#include "tests/support/QrPicture.h"

#include <QFile>

#include <cstdio>
#include <filesystem>

namespace velmor::e2e {
namespace {

class Barcodes : public EndToEnd {
 protected:
  void TearDown() override {
    FreeDriver();
    EndToEnd::TearDown();
  }
  std::filesystem::path Images() const {
    return std::filesystem::path(QFile::encodeName(stateDir.path()).toStdString()) / "tape-com1-images";
  }
  // The newest picture on the tape.
  std::optional<test::GreyPicture> LastPicture() const {
    int last = 0;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(Images(), ec))
      last = std::max(last, std::atoi(e.path().stem().string().c_str()));
    char name[16];
    std::snprintf(name, sizeof name, "%06d.pbm", last);
    return test::ReadPbm(Images() / name);
  }
  std::string LastBarcode() const {
    const auto picture = LastPicture();
    if (!picture) return "(no picture)";
    const auto code = test::DecodeBarcode(*picture);
    return code ? code->bytes : "(nothing decoded)";
  }
  void ExpectSuccess() const { EXPECT_EQ(Driver()->ResultCode(), 0) << ToUtf8(Driver()->ResultCodeDescription()); }
};

TEST_F(Barcodes, GraphicsAndPrinterBarcodesDecodeToTheirData) {
  TfmMain w;
  auto* page = w.findChild<TfmPrintBarcode*>();
  ASSERT_NE(page, nullptr);
  page->cbBarcodeType->setCurrentIndex(3);
  Click(page, "btnPrintBarcodeGraph");
  ExpectSuccess();
  EXPECT_EQ(LastBarcode(), "12345678901234567890");

  auto* printer = w.findChild<TfmPrintBarcodePrinter*>();
  ASSERT_NE(printer, nullptr);
  printer->chbPrintMaxWidth->setChecked(false);
  // The rows whose type has a writer, and what the code holds for the sample
  // (EAN-13 with its check digit, EAN-8 too; the reader drops Codabar's start
  // and stop characters). The UPC-E sample is a UPC-A number without a
  // zero-suppressed form, which the register prints as a text line.
  const struct {
    int row;
    const char* decoded;
  } rows[] = {{0, "123456789012"}, {2, "1234567890128"}, {3, "12345670"},      {4, "123456789012"},
              {5, "123456789012"}, {6, "123456789012"}, {7, "123456789012"}, {8, "123456789012"},
              {9, "123456789012"}};
  for (const auto& r : rows) {
    const TPrinterBarcodeType type = TfmPrintBarcodePrinter::BarcodeTypes()[static_cast<size_t>(r.row)];
    SCOPED_TRACE(ToUtf8(type.Text));
    std::u16string data;
    for (const TBarcodeParams& s : TfmPrintBarcodePrinter::Samples())
      if (s.BarcodeType == type.Code) data = s.Barcode;
    printer->edtBarcode->setText(QString::fromStdU16String(data));
    printer->cbBarcodeType->setCurrentIndex(r.row);
    Click(printer, "btnPrintBarcodeUsingPrinter");
    ExpectSuccess();
    EXPECT_EQ(LastBarcode(), r.decoded);
  }
  EXPECT_EQ(errors, QStringList());
}

TEST_F(Barcodes, EverySampleOfThePrinterPagePrints) {
  TfmMain w;
  auto* printer = w.findChild<TfmPrintBarcodePrinter*>();
  ASSERT_NE(printer, nullptr);
  printer->chbCutPaper->setChecked(false);
  printer->chbPrintMaxWidth->setChecked(false);
  Click(printer, "btnPrintAllBarcodes");
  ExpectSuccess();
  const std::string tape = Tape();
  for (const char* line : {"UPC-E: 123456789012", "GS1 DataBar Limited: 1234567890123",
                           "GS1 DataBar Expanded Stacked: 123456789012"})
    EXPECT_NE(tape.find(line), std::string::npos) << line;
  EXPECT_EQ(errors, QStringList());
}

TEST_F(Barcodes, AnUploadedFileAndATextPrintAsTwoDimensionalCodes) {
  TfmMain w;
  auto* page = w.findChild<Tfm2DBarcode*>();
  ASSERT_NE(page, nullptr);
  std::string bytes(130, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 37 + 11);
  const QString file = stateDir.filePath("data.bin");
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes.data(), static_cast<qint64>(bytes.size()));
  f.close();
  dialogs.AnswerFileName(file);
  Click(page, "btnOpenFile");
  Click(page, "btnLoadBlockData");
  ExpectSuccess();
  EXPECT_EQ(page->seBarcodeDataLength->value(), 130);
  page->cbBarcodeType->setCurrentIndex(0);
  // Modules of 2 dots, so that 130 bytes fit the head.
  page->seBarcodeParameter[2]->setValue(2);
  Click(page, "btnPrint2DBarcode");
  ExpectSuccess();
  EXPECT_EQ(LastBarcode(), bytes);

  // The text group prints its text, also right after an upload.
  for (int type : {1, 2}) {
    SCOPED_TRACE(type);
    Click(page, "btnLoadBlockData");
    ExpectSuccess();
    page->cbBarcodeType->setCurrentIndex(type);
    page->edtBarcode->setText(QString("text %1 of the page").arg(type));
    Click(page, "btnLoadAndPrint");
    ExpectSuccess();
    EXPECT_EQ(LastBarcode(), page->edtBarcode->text().toStdString());
  }
  EXPECT_EQ(errors, QStringList());
}

// The committed bitmap: byte k of row y's dot line is 0x98 for k = 0, else
// (40 y + k) mod 256.
int DotByte(int y, int k) { return k == 0 ? 0x98 : (40 * y + k) & 0xFF; }

TEST_F(Barcodes, ABitmapLoadedByTheDriverPrintsItsDarkPixels) {
  TfmMain w;
  auto* page = w.findChild<TfmPrintImage2*>();
  ASSERT_NE(page, nullptr);
  page->edtFileName->setText(QStringLiteral(VELMOR_E2E_DATA "/dots-320x120.bmp"));
  // At the left edge, then centred on the 576-dot line.
  for (const bool centre : {false, true}) {
    SCOPED_TRACE(centre ? "centred" : "at the left");
    page->chbCenterImage->setChecked(centre);
    Click(page, "btnLoad");
    ExpectSuccess();
    const int first = page->seFirstLineNumber->value();
    EXPECT_EQ(page->seLastLineNumber->value(), first + 119);
    Click(page, "btnDraw");
    ExpectSuccess();
    const auto pbm = LastPicture();
    ASSERT_TRUE(pbm);
    ASSERT_EQ(pbm->width, 576);
    ASSERT_EQ(pbm->height, 120);
    const int left = centre ? (576 - 320) / 2 : 0;
    int wrong = 0;
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < pbm->width; ++x) {
        const int bx = x - left;
        const bool dot = bx >= 0 && bx < 320 && ((DotByte(y, bx / 8) >> (bx % 8)) & 1);
        if (dot != (pbm->pixels[static_cast<size_t>(y * pbm->width + x)] == 0)) ++wrong;
      }
    EXPECT_EQ(wrong, 0);
  }
  EXPECT_EQ(errors, QStringList());
}

}  // namespace
}  // namespace velmor::e2e
