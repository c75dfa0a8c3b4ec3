/*
 * Builds the list of serial ports and probes a port at one baud rate after another until a device
 * answers. Raw ports come from the installed enumerator or from SystemPorts, and EnumPorts turns
 * them into records by reading the COM number back out of the friendly name. A search object takes
 * its parameters first, then Search starts SearchProc on a worker thread and the caller polls
 * GetState. FLock guards the results both threads touch, while cancelling goes through the atomic
 * FCancel. The driver control itself has no lock, so SetParams belongs before Search, not during a
 * run.
 */
#include "wizard/SerialSearch.h"

#include <QRegularExpression>
#include <QSerialPortInfo>

#include "common/ResText.h"
#include "common/qt/NotifyThread.h"
#include "driver/Exceptions.h"
#include "wizard/ScopeGuard.h"

namespace wizard {
namespace {

// Built on first use and empty at the start, which EnumPorts takes as the request for SystemPorts.
TPortEnumerator& Enumerator() {
  static TPortEnumerator enumerator;
  return enumerator;
}

QString TrimRight(const QString& s) {
  qsizetype n = s.size();
  while (n > 0 && s.at(n - 1).isSpace()) --n;
  return s.left(n);
}

// Four hexadecimal digits after Key in the lower-cased text; 0 when absent or
// not a number.
int HexAfter(const QString& Lower, const QString& Key, bool* Found = nullptr) {
  const qsizetype pos = Lower.indexOf(Key);
  if (Found) *Found = pos >= 0;
  if (pos < 0) return 0;
  bool ok = false;
  // With Key "vid_", "usb\vid_0e8d&pid_0003" yields "0e8d", that is 3725. Key must be lower case,
  // since the text already is.
  const int value = Lower.mid(pos + Key.size(), 4).toInt(&ok, 16);
  return ok ? value : 0;
}

QString Res(std::u16string_view Text) { return QString::fromStdU16String(velmor::GetRes(Text)); }

// Raised by the worker when the user stopped the search.
class ESearchCancelled : public velmor::Exception {
 public:
  ESearchCancelled() : velmor::Exception(u"Поиск отменен") {}
};

}  // namespace

int TSerialPortRec::vid() const {
  bool found = false;
  const int v = HexAfter(HWStr.toLower(), QStringLiteral("vid_"), &found);
  return found ? v : 0;
}

int TSerialPortRec::pid() const {
  const QString lower = HWStr.toLower();
  if (!lower.contains(QStringLiteral("vid_"))) return 0;
  return HexAfter(lower, QStringLiteral("pid_"));
}

int ComNumberOfFriendlyName(const QString& FriendlyName) {
  if (FriendlyName.contains(QStringLiteral("(LPT"))) return -1;
  const qsizetype start = FriendlyName.indexOf(QStringLiteral("(COM"));
  if (start < 0) return -1;
  // Steps over the four characters of "(COM". In "USB Serial (COM12)" start is 11, from is 15 and
  // end is 17, which leaves "12".
  const qsizetype from = start + 4;
  const qsizetype end = FriendlyName.indexOf(QLatin1Char(')'), from);
  if (end < 0) return -1;
  const QString digits = FriendlyName.mid(from, end - from);
  if (digits.isEmpty()) return -1;
  // toInt alone would also take a sign or surrounding blanks, so "(COM+3)" and "(COM 3)" are
  // turned down here.
  for (QChar c : digits)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return -1;
  bool ok = false;
  const int n = digits.toInt(&ok);
  // Digits alone can still overflow an int; such a name has no number either.
  return ok ? n : -1;
}

int ComNumberOfSystemPort(const QString& PortName) {
  // At most three digits, so the conversion below cannot overflow. ttyUSB0 gives 101 and ttyACM2
  // gives 203.
  static const QRegularExpression re(QStringLiteral("^(ttyS|ttyUSB|ttyACM)([0-9]{1,3})$"));
  const QRegularExpressionMatch m = re.match(PortName);
  if (!m.hasMatch()) return -1;
  const int n = m.captured(2).toInt();
  if (m.captured(1) == QLatin1String("ttyS")) return n + 1;
  if (m.captured(1) == QLatin1String("ttyUSB")) return n + 101;
  return n + 201;
}

bool PortPassesFilter(const TSerialPortRec& Port) {
  // Either identifier is enough to reject a port. One without identifiers reads as 0 for both and
  // passes if it has a number.
  return Port.vid() != 0x0E8D && Port.pid() != 0x2012 && Port.ComNumber >= 0;
}

std::vector<TRawPort> VirtualPorts() {
  std::vector<TRawPort> ports;
  const QByteArray env = qgetenv("VELMOR_VIRTUAL_PORTS");
  auto add = [&](int n, const QString& hw) {
    ports.push_back({QStringLiteral("Виртуальный порт ККТ (COM%1)").arg(n), hw});
  };
  // Tests for null, not for empty: a variable that is set but empty gives no virtual ports instead
  // of the default eight.
  if (env.isNull()) {
    for (int n = 1; n <= 8; ++n) add(n, {});
    return ports;
  }
  for (const QString& item : QString::fromUtf8(env).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const qsizetype eq = item.indexOf(QLatin1Char('='));
    bool ok = false;
    const int n = item.left(eq < 0 ? item.size() : eq).trimmed().toInt(&ok);
    // A bad entry is skipped alone and the rest of the list still counts.
    if (!ok || n < 1 || n > 9999) continue;
    add(n, eq < 0 ? QString() : item.mid(eq + 1).trimmed());
  }
  return ports;
}

std::vector<TRawPort> SystemPorts() {
  std::vector<TRawPort> ports;
  QList<int> numbers;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    const int n = ComNumberOfSystemPort(info.portName());
    if (n < 0) continue;
    QString hw = info.systemLocation();
    // Puts the identifiers into the form vid() and pid() search for, each padded to four digits
    // because HexAfter reads exactly that many. Without a vendor identifier the system location
    // stays, and both normally read as 0.
    if (info.hasVendorIdentifier())
      hw = QStringLiteral("USB\\VID_%1&PID_%2")
               .arg(info.vendorIdentifier(), 4, 16, QLatin1Char('0'))
               .arg(info.hasProductIdentifier() ? info.productIdentifier() : 0, 4, 16, QLatin1Char('0'))
               .toUpper();
    const QString description = info.description().isEmpty() ? info.portName() : info.description();
    // The number travels inside the text: EnumPorts parses "(COM<n>)" again and has no other
    // source for it.
    ports.push_back({QStringLiteral("%1 (COM%2)").arg(description).arg(n), hw});
    numbers << n;
  }
  // A real port wins over a virtual one with the same number: with ttyS0 present, COM1 is the real
  // port and the default virtual ones start at COM2.
  for (TRawPort& port : VirtualPorts())
    if (!numbers.contains(ComNumberOfFriendlyName(port.FriendlyName))) ports.push_back(std::move(port));
  return ports;
}

TPortEnumerator SetPortEnumerator(TPortEnumerator NewEnumerator) {
  TPortEnumerator old = std::move(Enumerator());
  Enumerator() = std::move(NewEnumerator);
  return old;
}

void TSerialPorts::EnumPorts() {
  FItems.clear();
  // Calling an empty std::function throws, hence the test before the call.
  const std::vector<TRawPort> raw = Enumerator() ? Enumerator()() : SystemPorts();
  for (const TRawPort& port : raw) {
    TSerialPortRec rec;
    rec.FriendlyName = TrimRight(port.FriendlyName);
    rec.HWStr = TrimRight(port.HWStr);
    rec.ComNumber = ComNumberOfFriendlyName(rec.FriendlyName);
    rec.Name = QStringLiteral("COM") + QString::number(rec.ComNumber);
    if (rec.ComNumber >= 0) FItems.append(rec);
  }
}

// Duplicates are not removed by EnumPorts; the first match is returned.
int TSerialPorts::IndexOfComNumber(int AComNumber) const {
  for (int i = 0; i < FItems.size(); ++i)
    if (FItems.at(i).ComNumber == AComNumber) return i;
  return -1;
}

// ---------------------------------------------------------------------------

namespace {
// The index is the driver's code, so the order is fixed. 115200 stands at 6, the value both
// conversions fall back to.
constexpr int kBaudrates[10] = {2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400, 460800, 921600};
}

int TVelmorBaudrate::BaudrateToCode(int Baudrate) {
  for (int code = 0; code < 10; ++code)
    if (kBaudrates[code] == Baudrate) return code;
  return 6;
}

int TVelmorBaudrate::CodeToBaudrate(int Code) { return Code >= 0 && Code < 10 ? kBaudrates[Code] : 115200; }

void TVelmorDevice::Check(int ResultCode) {
  if (ResultCode == 0) return;
  // The description is filled in last, so a percent sign in it cannot be mistaken for a place
  // marker.
  throw velmor::Exception(
      QStringLiteral("%1, %2").arg(ResultCode).arg(QString::fromStdU16String(ResultCodeDescription())).toStdU16String());
}

// ---------------------------------------------------------------------------

const std::vector<int>& TVelmorSearchDevice::DefaultBaudrates() {
  static const std::vector<int> rates = {115200, 4800, 230400, 460800, 921600, 57600, 19200, 9600, 38400};
  return rates;
}

TVelmorSearchDevice::TVelmorSearchDevice() : FBaudrates(DefaultBaudrates()) {
  FDevice = std::make_unique<TVelmorDevice>();
  FDevice->set_OFDExchangeSuspended(true);
  FParams.Timeout = 600;
}

TVelmorSearchDevice::~TVelmorSearchDevice() {
  // The order matters: the flag lets the worker give up at its next rate, the reset waits for it,
  // and only then is the control free for Disconnect on this thread.
  FCancel = true;
  FThread.reset();  // waits for the worker
  try {
    FDevice->Disconnect();
  } catch (...) {
  }
}

void TVelmorSearchDevice::SetParams(const TSearchParamsRec& Value) {
  {
    // Baudrate is not taken over, as only a successful search sets it. The lock ends before the
    // driver calls, so GetState never waits for the driver.
    std::lock_guard lock(FLock);
    FParams.PortNumber = Value.PortNumber;
    FParams.Timeout = Value.Timeout;
  }
  FDevice->Disconnect();
  FDevice->set_PortNumber(Value.PortNumber);
  FDevice->set_Timeout(Value.Timeout);
  FDevice->set_ConnectionType(0);
  FDevice->set_ProtocolType(0);
}

void TVelmorSearchDevice::Search() {
  // Waits for a previous run without cancelling it; call Stop first to keep that wait short.
  FThread.reset();
  // Cleared here, not by the worker: a stop right after the start must not
  // be lost.
  FCancel = false;
  {
    // The state of the new run shows at once, before the worker starts.
    std::lock_guard lock(FLock);
    FState.Finished = false;
    FState.Succeded = false;
    FState.Added = false;
    FState.Text.clear();
  }
  FThread = std::make_unique<velmor::qt::TNotifyThread>([this](velmor::qt::TNotifyThread&) { SearchProc(); });
  FThread->Start();
}

// Only sets the flag. An attempt already under way runs to its end and may still succeed.
void TVelmorSearchDevice::Stop() { FCancel = true; }

void TVelmorSearchDevice::Added() {
  std::lock_guard lock(FLock);
  FState.Added = true;
}

QString TVelmorSearchDevice::GetName() const {
  std::lock_guard lock(FLock);
  return FName;
}

QString TVelmorSearchDevice::GetSerial() const {
  std::lock_guard lock(FLock);
  return FSerial;
}

TSearchState TVelmorSearchDevice::GetState() const {
  std::lock_guard lock(FLock);
  return FState;
}

TSearchParamsRec TVelmorSearchDevice::GetParams() const {
  std::lock_guard lock(FLock);
  return FParams;
}

void TVelmorSearchDevice::SetText(const QString& Text) {
  std::lock_guard lock(FLock);
  FState.Text = Text;
}

void TVelmorSearchDevice::SearchProc() {
  {
    std::lock_guard lock(FLock);
    FState.Finished = false;
    FState.Succeded = false;
    FState.Added = false;
    FState.Text.clear();
  }
  TVelmorDevice& d = *FDevice;
  // Read once, so the whole run stays on one port.
  const int port = GetParams().PortNumber;
  for (size_t i = 0; i < FBaudrates.size(); ++i) {
    const int rate = FBaudrates[i];
    try {
      // The throw is caught inside the loop, so after a stop each remaining rate fails here
      // without touching the driver, until the last one records the outcome.
      if (FCancel) throw ESearchCancelled();
      SetText(Res(u"Поиск: ") + QString::number(rate));
      d.Disconnect();
      d.set_ConnectionType(0);
      d.set_ProtocolType(0);
      d.set_ComNumber(port);
      d.set_Timeout(1000);
      d.set_SearchTimeout(600);
      d.set_MaxCommandSendCount(1);
      d.set_MaxAnswerReadCount(1);
      // The driver takes the code, not the rate: 4800 is passed as 1.
      d.set_BaudRate(TVelmorBaudrate::BaudrateToCode(rate));
      bool found = false;
      try {
        d.Check(d.LockPort());
        // Created only after LockPort succeeded, so a failed lock is not unlocked. It runs on
        // leaving the inner try, before either Disconnect below.
        TScopeExit unlock([&d] { d.UnlockPort(); });
        const int metrics = d.GetDeviceMetrics();
        // Only a negative result is a failure. A positive one counts as an answer, and its code
        // and description are appended to the text.
        if (metrics < 0) d.Check(metrics);
        const QString description = QString::fromStdU16String(d.ResultCodeDescription());
        {
          // Read before taking FLock, so that no driver call holds up GetState.
          const int model = d.UModel();
          std::lock_guard lock(FLock);
          FState.DeviceID = model;
        }
        // A failed serial read does not end the attempt; the driver's description takes the
        // serial's place.
        const QString serial = d.ReadSerialNumber() == 0 ? QString::fromStdU16String(d.SerialNumber())
                                                         : QString::fromStdU16String(d.ResultCodeDescription());
        const QString name = QString::fromStdU16String(d.UDescription()).trimmed();
        QString text = QStringLiteral("%1, COM%2, %3, ЗН: %4")
                           .arg(name)
                           .arg(d.PortNumber())
                           .arg(rate)
                           .arg(serial);
        if (metrics > 0) text += QStringLiteral(": %1, %2").arg(metrics).arg(description);
        // Name, serial, rate and flags change under one lock, so whoever sees Succeded finds the
        // rest filled in.
        std::lock_guard lock(FLock);
        FName = name;
        FSerial = serial.trimmed();
        FState.Text = text;
        FState.Finished = true;
        FState.Succeded = true;
        FParams.Baudrate = rate;
        found = true;
      } catch (...) {
        // A failing Disconnect is dropped so that the original error is the one passed on.
        try {
          d.Disconnect();
        } catch (...) {
        }
        throw;
      }
      d.Disconnect();
      if (found) return;
    } catch (const std::exception& e) {
      // Earlier failures leave Finished false, so a poller sees the search still running while
      // rates remain.
      if (i + 1 == FBaudrates.size()) {
        std::lock_guard lock(FLock);
        FState.Finished = true;
        FState.Succeded = false;
        // The cancel text appears only if the flag was seen before the last rate began; a stop
        // during that attempt ends as not found.
        FState.Text = dynamic_cast<const ESearchCancelled*>(&e)
                          ? QString::fromStdU16String(static_cast<const velmor::Exception&>(e).Message())
                          : Res(u"Не найдено");
      }
    }
  }
  // No rates at all: the port is done, nothing found.
  std::lock_guard lock(FLock);
  // Also reached after the last rate failed, where it repeats the value already set.
  FState.Finished = true;
}

}  // namespace wizard
