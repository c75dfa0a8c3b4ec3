// The 1C-interface control (class CLASS_Velmor1C30): the standard
// equipment-driver methods over the same registers as the main control.
//
// Each connected device is a main control of its own, set up from the
// connection settings; receipts, shifts and reports run through the main
// control's operations, so whatever 1C registers is on the register's tape
// and in its counters. Reads of the state (shift, counters, storage) come
// straight from the register inside one world session.
//
// A failed device operation is no failure of the call: the method returns
// false and GetLastError gives the code and the text. A package that is not
// well-formed or does not add up is refused before anything is sent.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "driver/VelmorAbi.h"

namespace velmor::emu {

class Control;

class OneCDriver {
 public:
  OneCDriver();
  ~OneCDriver();
  OneCDriver(const OneCDriver&) = delete;
  OneCDriver& operator=(const OneCDriver&) = delete;

  // One method call. Out-arguments are overwritten in place; their texts
  // stay valid until the next call. A negative status is a fault of the
  // access (unknown id, argument count or kind), with its text in `error`.
  int32_t Invoke(int32_t dispid, VelmorValue* args, uint32_t nargs, VelmorValue* result, int32_t formatVersion,
                 std::u16string& error);

  struct Settings {
    int connectionType = 0;  // 0 serial port, 6 network
    int comNumber = 1;
    int baudRate = 115200;   // bits per second
    std::u16string ipAddress = u"127.0.0.1";
    int tcpPort = 7778;
    int timeout = 100;       // ms
    int password = 30;
  };
  struct Device;
  class Call;

 private:
  friend class Call;
  bool Fail(int code, std::u16string text);

  Settings settings_;
  std::map<std::u16string, std::unique_ptr<Device>> devices_;
  int nextId_ = 1;
  int lastCode_ = 0;
  std::u16string lastText_;
  std::u16string appName_;
  std::deque<std::u16string> texts_;  // handed out until the next call

 public:
  // The methods (see the .cpp); each returns the method's success.
  bool GetDescription(Call& c);
  bool GetParameters(Call& c);
  bool SetParameter(Call& c);
  bool Open(Call& c);
  bool Close(Call& c);
  bool DeviceTest(Call& c);
  bool EquipmentParameters(Call& c);
  bool ConnectEquipment(Call& c);
  bool EquipmentTest(Call& c);
  bool EquipmentAutoSetup(Call& c);
  bool SetApplicationInformation(Call& c);
  bool NotEmulated(Call& c);
  bool GetAdditionalActions(Call& c);
  bool DoAdditionalAction(Call& c);
  bool GetDataKKT(Call& c);
  bool OperationFN(Call& c);
  bool OpenShift(Call& c);
  bool CloseShift(Call& c);
  bool ProcessCheck(Call& c);
  bool ProcessCorrectionCheck(Call& c);
  bool CashInOutcome(Call& c);
  bool PrintXReport(Call& c);
  bool GetCurrentStatus(Call& c);
  bool ReportCurrentStatusOfSettlements(Call& c);
  bool OpenCashDrawer(Call& c);
  bool GetLineLength(Call& c);
  bool PrintCheckCopy(Call& c);
  bool PrintTextDocument(Call& c);
  bool OpenSessionRegistrationKM(Call& c);
  bool CloseSessionRegistrationKM(Call& c);
  bool RequestKM(Call& c);
  bool GetProcessingKMResult(Call& c);
  bool ConfirmKM(Call& c);
  bool GetLocalizationPattern(Call& c);
  bool SetLocalization(Call& c);

 private:
  Device* Find(Call& c, int arg);
  // Fails with the register's code and text (a storage waiting for its
  // registration says so).
  bool Refuse(Device& d, int code);
  bool WriteText(Device& d, int table, int row, int field, std::u16string text);
  bool SetCashier(Device& d, const std::u16string& name);
  bool Connect(const Settings& s, std::unique_ptr<Device>& out, std::u16string* description);
  bool Receipt(Call& c, bool correction);
  bool ShiftOperation(Call& c, int op, bool output);
  bool StatusOut(Device& d, Call& c, int arg);
};

}  // namespace velmor::emu
