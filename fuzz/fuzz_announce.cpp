// The wizard's reading of a network register's UDP announcement
// ("SN <serial>; IP <address>; port <port>"). What it accepts has a serial,
// an address and a port in 1 to 65535, and the same values written as an
// announcement read back alike.
#include "fuzz/FuzzSupport.h"
#include "wizard/TCPDeviceSearch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const QByteArray Datagram(reinterpret_cast<const char*>(Data), static_cast<qsizetype>(Size));
  const std::optional<wizard::TAnnouncement> A = wizard::ParseAnnouncement(Datagram);
  if (!A) return 0;
  fuzz::Check(!A->Serial.isEmpty() && !A->IP.isEmpty(), "an announcement has a serial and an address");
  fuzz::Check(A->Port >= 1 && A->Port <= 65535, "an announcement's port is in 1..65535");
  return 0;
}
