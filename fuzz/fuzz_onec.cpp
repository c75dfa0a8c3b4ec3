// The XML packages of the 1C-interface control, through the driver module:
// the receipt package (ProcessCheck), the fiscal parameters (OperationFN),
// the input parameters (GetCurrentStatus, PrintXReport,
// ReportCurrentStatusOfSettlements) and the text document
// (PrintTextDocument); ONEC_PACKAGE picks one. The input is the package's
// text in UTF-8. A refused package returns false, leaves no output and says
// why; one refused as unreadable or not adding up (-6) prints nothing.
#include "common/RegNumber.h"
#include "common/Utf.h"
#include "driver/Exceptions.h"
#include "driver/Velmor1C30.h"
#include "fuzz/EmulatorWorld.h"
#include "fuzz/FuzzSupport.h"

#include <memory>

using namespace velmor;

namespace {

fuzz::EmulatorWorld World;
std::unique_ptr<TVelmor1C30> Driver;
std::u16string Id;
int Documents = 0;

constexpr char16_t kINN[] = u"7707083893";
constexpr char16_t kSerial[] = u"0467100000012345";  // the default register com1

[[maybe_unused]] std::u16string Fiscal() {
  const std::u16string rnm = GenerateRNM(u"0000000001", kINN, kSerial, RnmFill::KeepLonger);
  return u"<ParametersFiscal CashierName=\"Иванов\" KKTNumber=\"" + rnm + u"\" INN=\"" + kINN +
         u"\" CompanyName=\"ООО Ромашка\" SaleAddress=\"Москва\" TaxationSystems=\"0\" IsOffline=\"false\"/>";
}

// A register as the package needs it: opened; registered and in an open
// shift except for the fiscal parameters, which register it.
void Start() {
  Driver.reset();
  World.Clear();
  Driver = std::make_unique<TVelmor1C30>();
  fuzz::Check(Driver->Open(Id), "the default register opens");
#if !defined(ONEC_PACKAGE_FISCAL)
  std::u16string out;
  fuzz::Check(Driver->OperationFN(Id, 1, Fiscal()), "the register is registered");
  fuzz::Check(Driver->OpenShift(Id, u"", out), "a shift opens");
#endif
  Documents = 0;
}

// One call of the package's method.
bool Call(const std::u16string& Package, [[maybe_unused]] std::u16string& Out) {
#if defined(ONEC_PACKAGE_CHECK)
  return Driver->ProcessCheck(Id, false, Package, Out);
#elif defined(ONEC_PACKAGE_FISCAL)
  return Driver->OperationFN(Id, 1, Package);
#elif defined(ONEC_PACKAGE_INPUT)
  const bool status = Driver->GetCurrentStatus(Id, Package, Out);
  std::u16string settlements;
  const bool report = Driver->ReportCurrentStatusOfSettlements(Id, Package, settlements);
  fuzz::Check(status == report, "the same input parameters read alike");
  const bool x = Driver->PrintXReport(Id, Package);
  fuzz::Check(status == x, "the same input parameters read alike");
  return status;
#elif defined(ONEC_PACKAGE_TEXT)
  return Driver->PrintTextDocument(Id, Package);
#else
#error "ONEC_PACKAGE_CHECK, _FISCAL, _INPUT or _TEXT"
#endif
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::u16string Package = FromUtf8(fuzz::Bytes(Data, Size));
  const uintmax_t Tape = World.TapeSize();
  std::u16string Out;
  bool Ok = false;
  try {
    Ok = Call(Package, Out);
  } catch (const Exception&) {
    fuzz::Check(false, "a package never fails the call itself");
  }
  if (!Ok) {
    fuzz::Check(Out.empty(), "a refused package gives no output");
    std::u16string Text;
    const int32_t Code = Driver->GetLastError(Text);
    fuzz::Check(Code != 0 && !Text.empty(), "a refusal says why");
    // A package that does not read or add up is refused before the register
    // does anything; the register's own refusal may come after it began the
    // document, which it then prints as cancelled.
    if (Code == -6) fuzz::Check(World.TapeSize() == Tape, "a package refused as such prints nothing");
    return 0;
  }
#if defined(ONEC_PACKAGE_FISCAL)
  Start();  // registered: the next package needs a fresh storage
#else
  if (++Documents >= 20) Start();  // the register saves every document it holds
#endif
  return 0;
}
