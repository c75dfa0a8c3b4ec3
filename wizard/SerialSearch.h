// Looking for cash registers on the serial ports: the port list, the baud
// rates and one search object per port, each with its own driver control
// and worker thread.
//
// Serial ports on Linux have no COM numbers; the driver addresses a port by
// its number, so the wizard gives each system port one by its device name:
//   ttyS<n>   -> COM<n + 1>      (ttyS0 is COM1)
//   ttyUSB<n> -> COM<n + 101>
//   ttyACM<n> -> COM<n + 201>
// Other names get no number and are not searched. The emulated register's
// virtual ports (COM1 to COM8 unless VELMOR_VIRTUAL_PORTS names others, see
// VirtualPorts) are always in the list, so the search finds it on any
// machine.
#pragma once

#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "driver/VelmorLib_TLB.h"

namespace velmor::qt {
class TNotifyThread;
}

namespace wizard {

struct TSerialPortRec {
  QString Name;          // "COM" + number
  QString FriendlyName;  // trailing blanks removed
  QString HWStr;         // the first hardware identifier, trailing blanks removed
  int ComNumber = -1;

  // The four hexadecimal digits after "vid_" / "pid_" of the lower-cased
  // HWStr; 0 when they are not a number or "vid_" is absent.
  int vid() const;
  int pid() const;
};

// The COM number in a friendly name: the number after the first "(COM" up
// to the next ")"; -1 when the name holds "(LPT" or no such number.
int ComNumberOfFriendlyName(const QString& FriendlyName);
// The COM number of a system port name (see above); -1 when it has none.
int ComNumberOfSystemPort(const QString& PortName);
// A port is searched only when vid != 0x0E8D, pid != 0x2012 and it has a
// COM number.
bool PortPassesFilter(const TSerialPortRec& Port);

// A port as the system describes it, before parsing.
struct TRawPort {
  QString FriendlyName;
  QString HWStr;
};
// The system's serial ports (through Qt's serial-port information), named
// "<description> (COM<n>)" by the mapping above, then the virtual ports not
// already listed.
std::vector<TRawPort> SystemPorts();
// The virtual ports: VELMOR_VIRTUAL_PORTS when set, a comma-separated list of
// COM numbers, each optionally followed by "=" and its hardware identifier
// ("1,3,5=USB\VID_0E8D&PID_0003"); else COM1 to COM8 without identifier.
std::vector<TRawPort> VirtualPorts();

using TPortEnumerator = std::function<std::vector<TRawPort>()>;
// Test seam: the source of EnumPorts (empty: SystemPorts). Returns the one
// installed before.
TPortEnumerator SetPortEnumerator(TPortEnumerator Enumerator);

class TSerialPorts {
 public:
  // Refills the list: every port with a COM number, in the source's order.
  void EnumPorts();
  int IndexOfComNumber(int AComNumber) const;
  int Count() const { return static_cast<int>(FItems.size()); }
  const TSerialPortRec& Items(int Index) const { return FItems.at(Index); }
  void Clear() { FItems.clear(); }

 private:
  QList<TSerialPortRec> FItems;
};

// Bit/s and the driver's baud-rate codes 0..9 (2400 ... 921600).
struct TVelmorBaudrate {
  // 6 for a rate not in the table.
  static int BaudrateToCode(int Baudrate);
  // 115200 for a code not in the table.
  static int CodeToBaudrate(int Code);
};

struct TSearchParamsRec {
  int PortNumber = 0;
  int Baudrate = 0;  // the rate the device answered at; 0 before
  int Timeout = 0;
};

struct TSearchState {
  bool Finished = false;
  bool Succeded = false;
  QString Text;
  int DeviceID = 0;
  bool Added = false;
};

class ISearchDevice {
 public:
  virtual ~ISearchDevice() = default;
  virtual void Search() = 0;
  virtual void Stop() = 0;
  virtual void Added() = 0;
  virtual QString GetName() const = 0;
  virtual QString GetSerial() const = 0;
  virtual TSearchState GetState() const = 0;
  virtual TSearchParamsRec GetParams() const = 0;
  virtual void SetParams(const TSearchParamsRec& Value) = 0;
  virtual std::vector<int> GetBaudrates() const = 0;
};
using ISearchDevicePtr = std::shared_ptr<ISearchDevice>;

// The driver control of one search object, with a check that raises
// "<code>, <ResultCodeDescription>" for a non-zero code.
class TVelmorDevice : public velmor::TVelmor {
 public:
  TVelmorDevice() = default;
  void Check(int ResultCode);
};

class TVelmorSearchDevice : public ISearchDevice {
 public:
  // Creates the control (raises when it cannot be created).
  TVelmorSearchDevice();
  ~TVelmorSearchDevice() override;

  void Search() override;
  void Stop() override;
  void Added() override;
  QString GetName() const override;
  QString GetSerial() const override;
  TSearchState GetState() const override;
  TSearchParamsRec GetParams() const override;
  void SetParams(const TSearchParamsRec& Value) override;
  std::vector<int> GetBaudrates() const override { return FBaudrates; }

  // The order the rates are tried in.
  static const std::vector<int>& DefaultBaudrates();

 private:
  void SearchProc();
  void SetText(const QString& Text);

  std::vector<int> FBaudrates;
  std::unique_ptr<TVelmorDevice> FDevice;
  TSearchParamsRec FParams;
  TSearchState FState;
  std::unique_ptr<velmor::qt::TNotifyThread> FThread;
  std::atomic<bool> FCancel{false};
  QString FName;
  QString FSerial;
  mutable std::mutex FLock;  // FState, FParams.Baudrate, FName, FSerial
};

}  // namespace wizard
