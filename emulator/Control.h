// One created control of the module: its property store (every catalogue
// property keeps its value between calls) and its link to the world.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "driver/VelmorAbi.h"
#include "emulator/Props.h"
#include "emulator/World.h"

namespace velmor::emu {

class OneCDriver;

struct Slot {
  int32_t vt = VELMOR_VT_EMPTY;  // the kind held (Variant properties change it)
  int64_t i = 0;
  double d = 0;
  std::u16string s;
};

class Control {
 public:
  enum class Kind { Main, OneC };
  explicit Control(Kind kind);
  ~Control();

  int32_t GetProperty(int32_t dispid, VelmorValue* out);
  int32_t PutProperty(int32_t dispid, const VelmorValue* value);
  // Out-arguments of the 1C-interface control are overwritten in place.
  int32_t Invoke(int32_t dispid, VelmorValue* args, uint32_t nargs, VelmorValue* result);
  const char16_t* ErrorDescription() const { return error_.c_str(); }

  // Typed access for the operations.
  int32_t I(P p) const { return static_cast<int32_t>(slots_[Idx(p)].i); }
  int64_t I64(P p) const { return slots_[Idx(p)].i; }
  bool B(P p) const { return slots_[Idx(p)].i != 0; }
  double D(P p) const { return slots_[Idx(p)].d; }
  const std::u16string& S(P p) const { return slots_[Idx(p)].s; }
  void Set(P p, int64_t v);  // Integer, Enum, Currency (raw), WordBool (0 / non-zero)
  void SetBool(P p, bool v);
  void SetDouble(P p, double v);  // Double, DateTime
  void SetStr(P p, std::u16string v);
  void SetVariantBool(P p, bool v);
  void SetVariantInt(P p, int32_t v);

  World& TheWorld() { return *world_; }
  uint64_t Id() const { return id_; }
  bool connected = false;
  // The register a connected control stays linked to: its outputs (a
  // BaudRate that GetExchangeParam fills for another interface) do not move
  // the link; Disconnect, a user's write of a connection property or the
  // register dropping its links do.
  struct KeptLink {
    bool on = false;
    std::string device;   // the register's name
    std::string key;      // the port it was reached at (for the port locks)
    int comNumber = 0;    // reached there, or (0) over the network at
    std::string host;     //   host and port
    int port = 0;
    int64_t netStamp = 0; // the register's netRestartAt then
    uint64_t epoch = 0;   // the register's linkEpoch then
  } link;
  // Byte ranges (first, count) of the last request frame that hold a secret:
  // ECRInput shows each of their bytes as "**".
  std::vector<std::pair<size_t, size_t>> secretBytes;
  // Which of ValueOfFieldString / ValueOfFieldInteger was written last.
  bool fieldStringWrittenLast = false;
  // Which of TagValueBin / TagValueVLN was written last.
  bool tagBinWrittenLast = false;
  // BarcodeHex was written after BarCode: the code is its bytes.
  bool barcodeHexWrittenLast = false;
  // Which of LineDataHex / LineData was written last (PrintLine prints it).
  bool lineHexWrittenLast = false;
  // BlockDataHex was written after BarCode: LoadAndPrint2DBarcode prints its
  // bytes, else the text of BarCode.
  bool blockHexWrittenLast = false;
  // The next receipt closed is sent electronically, not printed (set by the
  // 1C-interface control around its closing call).
  bool electronicReceipt = false;
  // The document FNRequestFiscalDocumentTLV chose: its top-level tags, which
  // FNReadFiscalDocumentTLV hands out one per call.
  std::vector<std::string> tlvToRead;
  size_t tlvNext = 0;
  // The receipt database's walk over one shift (emulator/ReceiptDb.cpp).
  std::shared_ptr<void> dbCursor;
  // The FN archive being collected (emulator/FnArchive.cpp); null until
  // FNBeginReadArchive.
  std::shared_ptr<void> fnArchive;

 private:
  static int Idx(P p) { return static_cast<int>(p); }
  int32_t RunOperation(int opIndex);
  int32_t RunOperationOnce(int opIndex);
  int32_t Fail(int32_t status, std::u16string text);

  Kind kind_;
  uint64_t id_;
  std::shared_ptr<World> world_;
  std::vector<Slot> slots_;
  Slot formatVersion_;  // the 1C-interface control's one property
  std::unique_ptr<OneCDriver> onec_;  // the 1C-interface control's methods (emulator/OneCControl.*)
  std::u16string error_;
  std::u16string out_;  // the last string handed out
  mutable std::mutex mu_;
};

// Runs an operation of the main control inside a world session. Defined
// with the operations.
int RunDeviceOperation(Control& c, int opIndex, std::string& request, std::string& answer, std::u16string& extraText);
// The register's command byte of an operation (0 when it sends none).
uint8_t CommandOf(std::string_view operation);
// Text list of the serial ports that have a register.
std::u16string PortNames(World& w);

}  // namespace velmor::emu
