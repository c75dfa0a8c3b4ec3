// The rows of the emulated register's database that hold texts of its own
// making, as another program (or a user's edit) may have left them: a ware
// of the base and the Z reports kept in the device's buffer. The first two
// bytes pick the ware's code (also outside 1..9999), the third where the
// rest splits into the ware's text and the buffer's. A register that keeps
// running reads them as another program's change; whatever they hold, the
// calls answer with a code, and once the rows are good again the register
// answers again.
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <memory>
#include <string>

#include "common/Utf.h"
#include "driver/VelmorLib_TLB.h"
#include "fuzz/EmulatorWorld.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/StoreRows.h"

namespace {

fuzz::EmulatorWorld World;
std::unique_ptr<velmor::TVelmor> Driver;
std::unique_ptr<fuzz::StoreRows> Store;

void Start() {
  Driver = std::make_unique<velmor::TVelmor>();
  Driver->set_ConnectionType(0);
  Driver->set_ComNumber(1);
  Driver->set_BaudRate(6);
  fuzz::Check(Driver->GetShortECRStatus() == 0, "the register answers at the start");
  Store = std::make_unique<fuzz::StoreRows>(World);
}

// Writes the rows as another program's transaction would.
void Write(int64_t Code, const std::string* Ware, const std::string& Reports) {
  Store->Write([&](sqlite3* Db, int64_t Version) {
    sqlite3_stmt* q = nullptr;
    if (Ware) {
      sqlite3_prepare_v2(Db, "INSERT OR REPLACE INTO wares(device, code, ware, version) VALUES('com1', ?, ?, ?)", -1,
                         &q, nullptr);
      sqlite3_bind_int64(q, 1, Code);
      sqlite3_bind_text(q, 2, Ware->data(), static_cast<int>(Ware->size()), SQLITE_TRANSIENT);
      sqlite3_bind_int64(q, 3, Version);
    } else {
      sqlite3_prepare_v2(Db, "DELETE FROM wares WHERE device = 'com1' AND code = ?", -1, &q, nullptr);
      sqlite3_bind_int64(q, 1, Code);
    }
    sqlite3_step(q);
    sqlite3_finalize(q);
    fuzz::StoreRows::Run(Db, "INSERT OR REPLACE INTO device_zbuffer(name, reports) VALUES('com1', ?)", Reports);
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 3) return 0;
  if (!Driver) Start();
  const int64_t Code = (Data[0] | Data[1] << 8) % 10002;  // 0..10001
  const size_t Rest = Size - 3;
  const size_t Cut = Data[2] % (Rest + 1);
  const std::string Ware(reinterpret_cast<const char*>(Data) + 3, Cut);
  const std::string Reports(reinterpret_cast<const char*>(Data) + 3 + Cut, Rest - Cut);
  Write(Code, &Ware, Reports);
  Driver->set_WareCode(static_cast<int32_t>(Code));
  Driver->ReadWare();
  Driver->GetWareBaseCashRegs();
  Driver->PrintZReportFromBuffer();
  Write(Code, nullptr, "[]");
  const int Rc = Driver->GetShortECRStatus();
  if (Rc != 0) std::fprintf(stderr, "%d %s\n", Rc, velmor::ToUtf8(Driver->ResultCodeDescription()).c_str());
  fuzz::Check(Rc == 0, "the register answers again once the rows are good");
  return 0;
}
