// The emulated register's marking state as its database row holds it, as
// another program (or a user's edit) may have left it: the checked code, the
// saved results, the notification queue and the read pointer over it. A
// register that keeps running reads it as another program's change; whatever
// the row holds, the marking operations answer with a code, a block never
// runs past its notification, a notification read whole is confirmed with
// its check value, and once the row is good again the register answers.
#include <cstdio>
#include <cstdint>
#include <memory>
#include <string>

#include "common/Cp1251.h"
#include "common/RegNumber.h"
#include "common/Utf.h"
#include "driver/VelmorLib_TLB.h"
#include "fuzz/EmulatorWorld.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/StoreRows.h"

namespace {

fuzz::EmulatorWorld World;
std::unique_ptr<velmor::TVelmor> Driver;
std::unique_ptr<fuzz::StoreRows> Store;

void Write(const std::string& Marking) {
  Store->Write([&](sqlite3* Db, int64_t) {
    fuzz::StoreRows::Run(Db, "INSERT OR REPLACE INTO device_marking(name, marking) VALUES('com1', ?)", Marking);
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (!Driver) {
    World.ConnectDefault(Driver);
    Store = std::make_unique<fuzz::StoreRows>(World);
  }
  Write(std::string(reinterpret_cast<const char*>(Data), Size));
  velmor::TVelmor& d = *Driver;
  d.FNGetMarkingCodeWorkStatus();
  d.FNGetKMServerExchangeStatus();
  d.FNGetDocumentSize();
  d.FNGetFreeMemoryResource();
  if (d.FNBeginReadNotifications() == 0 && d.NotificationCount() > 0) {
    std::string Whole;
    int Number = 0;
    for (int i = 0; i < 256; ++i) {
      if (d.FNReadNotificationBlock() != 0) break;
      const std::string Block = velmor::Cp1251::FromUnicode(d.DataBlock());
      fuzz::Check(Block.size() <= 32, "a block of 32 bytes at most");
      fuzz::Check(d.DataOffset() >= 0 && d.DataOffset() + Block.size() <= static_cast<size_t>(d.NotificationSize()),
                  "a block within its notification");
      if (d.DataOffset() == 0) Whole.clear();
      Whole += Block;
      Number = d.NotificationNumber();
      if (Whole.size() == static_cast<size_t>(d.NotificationSize())) break;
    }
    if (Number > 0 && Whole.size() == static_cast<size_t>(d.NotificationSize())) {
      d.set_NotificationNumber(Number);
      d.set_CheckSum(velmor::NotificationCRC(Whole));
      fuzz::Check(d.FNConfirmNotificationRead() == 0, "a notification read whole is confirmed");
    }
  }
  d.set_BarCode(u"0112345678901231" u"21ABC" u"\x1d" u"93ab12");
  d.FNAcceptMakringCode();
  d.FNDeclineMarkingCode();
  d.FNMarkingClearBuffer();
  Write("{}");
  const int Rc = d.FNGetMarkingCodeWorkStatus();
  if (Rc != 0) std::fprintf(stderr, "%d %s\n", Rc, velmor::ToUtf8(d.ResultCodeDescription()).c_str());
  fuzz::Check(Rc == 0, "the register answers again once the row is good");
  fuzz::Check(d.MessageCount() == 0, "the good row's queue is empty");
  return 0;
}
