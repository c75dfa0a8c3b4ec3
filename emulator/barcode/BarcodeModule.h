/* The barcode encoder of the emulated register, in a module of its own
   (libvelmor_barcode.so beside the driver module, which loads it on demand).
   Plain C, so that the two modules share nothing but this. */
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

enum VelmorBarcodeFormat {
  kVelmorQr = 0,
  kVelmorPdf417 = 1,
  kVelmorDataMatrix = 2,
  kVelmorAztec = 3,
  kVelmorCode128 = 4,
  kVelmorCode39 = 5,
  kVelmorCode93 = 6,
  kVelmorItf = 7,
  kVelmorUpcA = 8,
  kVelmorUpcE = 9,
  kVelmorEan8 = 10,
  kVelmorEan13 = 11,
  kVelmorCodabar = 12,
};

/* Encodes `length` bytes of data: UTF-8 text when `text` is non-zero, else
   bytes as they are. `level` is the error correction on the encoder's scale
   of 0 to 8 (-1 its default; ignored where the format has none); `margin`
   the quiet zone in modules on each side. Writes width x height bytes
   (1 black, 0 white, row by row, one byte a module: a PDF417 row is one
   module high) when they fit `capacity`. Returns 0 on success, 1 when the
   data does not encode, 2 when the buffer is too small (the size is set
   where known). */
typedef int (*VelmorBarcodeEncodeFn)(int format, const char* data, int length, int text, int level, int margin,
                                      unsigned char* modules, int capacity, int* width, int* height);

#ifdef __cplusplus
}
#endif
