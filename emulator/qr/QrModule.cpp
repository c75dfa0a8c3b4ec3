// The QR encoder of the emulated register, in a module of its own: the driver
// module loads it on demand, so the driver itself needs nothing beyond the C
// and C++ runtimes and SQLite wherever a host loads it.
#include <cstring>
#include <exception>

#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

// Encodes the UTF-8 text as a QR code with a quiet zone of `margin` modules
// at error-correction level 0..3 (L, M, Q, H). Writes side x side bytes (1
// black, 0 white, row by row) when they fit `capacity`. Returns 0 on
// success, 1 when the text does not encode, 2 when the buffer is too small
// (side is set in both cases where known).
extern "C" __attribute__((visibility("default"))) int VelmorQrEncode(const char* text, int level, int margin,
                                                                     unsigned char* modules, int capacity,
                                                                     int* side) {
  try {
    // The library's scale of levels is 0 to 8.
    const ZXing::BitMatrix m = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode)
                                   .setMargin(margin)
                                   .setEccLevel(level * 2 + 1)
                                   .encode(std::string(text), 0, 0);
    *side = m.width();
    if (m.width() != m.height() || static_cast<long>(m.width()) * m.height() > capacity) return 2;
    for (int y = 0; y < m.height(); ++y)
      for (int x = 0; x < m.width(); ++x) modules[y * m.width() + x] = m.get(x, y) ? 1 : 0;
    return 0;
  } catch (const std::exception&) {
    return 1;
  }
}
