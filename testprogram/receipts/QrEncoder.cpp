/*
 * Turns a text into a row-major grid of black and white modules by way of ZXing.
 */
#include "testprogram/receipts/QrEncoder.h"

#include <stdexcept>

#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

namespace velmor {

void TQrEncoder::SetData(const std::string& Utf8Text) {
  ZXing::BitMatrix m;
  try {
    // Size 0: one pixel per module; the encoding is chosen by the text.
    m = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode).setMargin(2).encode(Utf8Text, 0, 0);
  } catch (const std::exception& e) {
    throw std::runtime_error(std::string("QR code: ") + e.what());
  }
  std::vector<bool> modules(static_cast<size_t>(m.width()) * static_cast<size_t>(m.height()));
  // ZXing takes the column first. With 25 columns, row 2, column 3 lands at 2 * 25 + 3 = 53, where
  // GetIsBlack looks.
  for (int r = 0; r < m.height(); ++r)
    for (int c = 0; c < m.width(); ++c)
      modules[static_cast<size_t>(r) * static_cast<size_t>(m.width()) + static_cast<size_t>(c)] = m.get(c, r);
  // The members change only here, after everything that can throw.
  FRows = m.height();
  FColumns = m.width();
  FModules = std::move(modules);
}

}  // namespace velmor
