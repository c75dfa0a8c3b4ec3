// The retail chain's registration-parameter file, read as the wizard reads
// it (LoadZarnixRegParams: byte-order mark or Windows-1251, lines, one
// attribute per line). A file that is refused changes nothing in the
// parameters; one that is read gives a single taxation system of 0 to 5.
#include "fuzz/FuzzSupport.h"
#include "fuzz/TempFile.h"
#include "driver/Exceptions.h"
#include "wizard/RegParams.h"
#include "wizard/ZarnixFiles.h"

#include <QFile>

#include <exception>
#include <tuple>

namespace {

fuzz::TempFile File(".txt");

// Everything the file sets.
auto Fields(const wizard::TRegParams& p) {
  return std::make_tuple(p.User, p.Address, p.INN, p.RNM, p.TaxSystem, p.Agent, p.WorkMode, p.WorkModeEx,
                         p.PayPlace, p.OFDName, p.OFDINN, p.OFDServer, p.OFDPort, p.PrinterInAutomat,
                         p.LotterySign, p.GameSign, p.ExciseSign, p.DeliveryTradeSign, p.PayTerminalSign,
                         p.AutomatNumber, p.Cashier, p.CashierINN, p.FFD, p.ReasonCode);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const QString Name = QFile::decodeName(QByteArray::fromStdString(File.Write(fuzz::Bytes(Data, Size))));
  wizard::TRegParams Params;
  Params.User = QStringLiteral("before");
  Params.OFDPort = 7;
  const auto Before = Fields(Params);
  try {
    wizard::LoadZarnixRegParams(Name, Params);
  } catch (const std::exception&) {
    fuzz::Check(Fields(Params) == Before, "a refused file changes nothing");
    return 0;
  }
  const unsigned Tax = Params.TaxSystem;
  fuzz::Check(Tax != 0 && (Tax & (Tax - 1)) == 0 && Tax < 64, "one taxation system of 0 to 5");
  return 0;
}
