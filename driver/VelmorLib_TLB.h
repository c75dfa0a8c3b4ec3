// TVelmor: the typed wrapper of the main driver control, generated from the
// catalogue (VelmorCatalogue.def). A getter Name() per property, a setter
// set_Name(v) per writable property, one method per operation returning its
// result code unchanged, the four value methods and GetPortNames.
//
// A failed status of any access raises EOleException with the control's
// error description (else the system's text for the status). A non-zero
// result code is no failure: it is returned.
//
// The control is created with the wrapper and kept for its whole life; the
// control serialises its own accesses, so one wrapper may be shared by
// threads.
//
// IVelmor1C30 is the typed interface of the 1C-interface control.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "driver/Catalogue.h"
#include "driver/ControlIntf.h"
#include "driver/Types.h"

namespace velmor {

namespace tlb {

inline OleVariant MakeInteger(int32_t v) { return OleVariant::FromInteger(v); }
inline OleVariant MakeEnum(int32_t v) { return OleVariant::FromInteger(v); }
inline OleVariant MakeWideString(std::u16string_view v) { return OleVariant::FromString(v); }
inline OleVariant MakeWordBool(bool v) { return OleVariant::FromBool(v); }
inline OleVariant MakeCurrency(Currency v) { return OleVariant::FromCurrency(v); }
inline OleVariant MakeDouble(double v) { return OleVariant::FromDouble(v); }
inline OleVariant MakeDateTime(TDateTime v) { return OleVariant::FromDateTime(v); }
inline OleVariant MakeVariant(const OleVariant& v) { return v; }

inline int32_t AsInteger(const OleVariant& v) {
  return v.kind() == OleVariant::Kind::Integer ? static_cast<int32_t>(v.RawInt()) : v.ToInteger();
}
inline int32_t AsEnum(const OleVariant& v) { return AsInteger(v); }
inline std::u16string AsWideString(OleVariant&& v) {
  return v.kind() == OleVariant::Kind::WideString ? std::u16string(v.RawString()) : v.ToString();
}
inline bool AsWordBool(const OleVariant& v) { return v.ToBool(); }
inline Currency AsCurrency(const OleVariant& v) { return v.ToCurrency(); }
inline double AsDouble(const OleVariant& v) { return v.ToDouble(); }
inline TDateTime AsDateTime(const OleVariant& v) { return v.ToDateTime(); }
inline OleVariant AsVariant(OleVariant&& v) { return std::move(v); }

}  // namespace tlb

#define VELMOR_TLB_RET_Integer int32_t
#define VELMOR_TLB_RET_Enum int32_t
#define VELMOR_TLB_RET_WideString std::u16string
#define VELMOR_TLB_RET_WordBool bool
#define VELMOR_TLB_RET_Currency Currency
#define VELMOR_TLB_RET_Double double
#define VELMOR_TLB_RET_DateTime TDateTime
#define VELMOR_TLB_RET_Variant OleVariant

#define VELMOR_TLB_ARG_Integer int32_t
#define VELMOR_TLB_ARG_Enum int32_t
#define VELMOR_TLB_ARG_WideString std::u16string_view
#define VELMOR_TLB_ARG_WordBool bool
#define VELMOR_TLB_ARG_Currency Currency
#define VELMOR_TLB_ARG_Double double
#define VELMOR_TLB_ARG_DateTime TDateTime
#define VELMOR_TLB_ARG_Variant const OleVariant&

#define VELMOR_TLB_SET_ro(Name, DispId, Type)
#define VELMOR_TLB_SET_rw(Name, DispId, Type) \
  void set_##Name(VELMOR_TLB_ARG_##Type v) { SetProperty(DispId, tlb::Make##Type(v)); }

class TVelmor {
 public:
  // Creates the control of class CLASS_Velmor; raises EOleSysError when it
  // cannot be created (no instance remains).
  TVelmor();
  // Wraps a control created elsewhere (it must not be null).
  explicit TVelmor(DriverControlPtr control);
  virtual ~TVelmor();
  TVelmor(const TVelmor&) = delete;
  TVelmor& operator=(const TVelmor&) = delete;

  IDriverControl& ControlInterface() const { return *control_; }
  const DriverControlPtr& Control() const { return control_; }

  // Untyped access by dispatch id; raise on a failed status.
  OleVariant GetProperty(int32_t dispId) const;
  void SetProperty(int32_t dispId, const OleVariant& value) const;
  // Calls an operation without arguments and returns its result code.
  int32_t CallOperation(int32_t dispId) const;

#define VELMOR_PROP(Name, DispId, Type, Access)                                                 \
  VELMOR_TLB_RET_##Type Name() const { return tlb::As##Type(GetProperty(DispId)); }            \
  VELMOR_TLB_SET_##Access(Name, DispId, Type)
#define VELMOR_OP(Name, DispId) \
  int32_t Name() { return CallOperation(DispId); }
#define VELMOR_VALUE_METHOD(Name, DispId, ArgType) \
  void Name(VELMOR_TLB_ARG_##ArgType v) { CallValueMethod(DispId, tlb::Make##ArgType(v)); }
#define VELMOR_STRING_METHOD(Name, DispId) \
  std::u16string Name() { return CallStringMethod(DispId); }
#include "driver/VelmorCatalogue.def"

 private:
  void CallValueMethod(int32_t dispId, const OleVariant& value) const;
  std::u16string CallStringMethod(int32_t dispId) const;

  DriverControlPtr control_;
};

// Raises EOleException for a failed status: the control's text, else the
// system's text for the status.
[[noreturn]] void RaiseControlError(int32_t status, const std::u16string& error);

// The 1C-interface control (class CLASS_Velmor1C30), in the interface's
// method order. Every text is a wide string; out-arguments are references the
// control fills. A failed status raises.
class IVelmor1C30 {
 public:
  virtual ~IVelmor1C30() = default;

  virtual int32_t GetInterfaceRevision() = 0;
  virtual bool GetDescription(std::u16string& DriverDescription) = 0;
  virtual int32_t GetLastError(std::u16string& ErrorDescription) = 0;
  virtual bool GetParameters(std::u16string& TableParameters) = 0;
  virtual bool SetParameter(std::u16string_view Name, const OleVariant& Value) = 0;
  virtual bool Open(std::u16string& DeviceID) = 0;
  virtual bool Close(std::u16string_view DeviceID) = 0;
  virtual bool DeviceTest(std::u16string& Description, std::u16string& DemoModeIsActivated) = 0;
  virtual bool EquipmentParameters(std::u16string_view EquipmentType, std::u16string& TableParameters) = 0;
  virtual bool ConnectEquipment(std::u16string& DeviceID, std::u16string_view EquipmentType,
                                std::u16string_view ConnectionParameters) = 0;
  virtual bool DisconnectEquipment(std::u16string_view DeviceID) = 0;
  virtual bool EquipmentTest(std::u16string_view EquipmentType, std::u16string_view ConnectionParameters,
                             std::u16string& Description, std::u16string& DemoModeIsActivated) = 0;
  virtual bool EquipmentAutoSetup(std::u16string& EquipmentType, std::u16string_view ConnectionParams1,
                                  std::u16string& ConnectionParams2, bool ShowAutoSetupWindow,
                                  int64_t Timeout) = 0;
  virtual bool SetApplicationInformation(std::u16string_view ApplicationSettings) = 0;
  virtual bool FNPiotEncryptData(std::u16string_view DeviceID, std::u16string_view IncomingDataHEX,
                                 std::u16string& OutputDataHEX) = 0;
  virtual bool FNPiotDecryptData(std::u16string_view DeviceID, std::u16string_view IncomingDataHEX,
                                 std::u16string& OutputDataHEX) = 0;
  virtual bool PiotSetChallenge(std::u16string_view DeviceID, std::u16string_view IncomingData,
                                std::u16string& OutputData) = 0;
  virtual bool PiotCheckChallenge(std::u16string_view DeviceID, std::u16string_view IncomingData,
                                  std::u16string& OutputData) = 0;
  virtual bool PiotSetDKMsg(std::u16string_view DeviceID, std::u16string_view RequestPart,
                            std::u16string_view Hash, std::u16string& BinaryStructure) = 0;
  virtual bool PiotGetDKMsg(std::u16string_view DeviceID, std::u16string_view BinaryStructure,
                            std::u16string& RequestPart, std::u16string& ArrayNumbers, std::u16string& Hash) = 0;
  virtual bool GetAdditionalActions(std::u16string& TableActions) = 0;
  virtual bool DoAdditionalAction(std::u16string_view ActionName) = 0;
  virtual bool GetDataKKT(std::u16string_view DeviceID, std::u16string& TableParametersKKT) = 0;
  virtual bool OperationFN(std::u16string_view DeviceID, int32_t OperationType,
                           std::u16string_view ParametersFiscal) = 0;
  virtual bool OpenShift(std::u16string_view DeviceID, std::u16string_view InputParameters,
                         std::u16string& OutputParameters) = 0;
  virtual bool CloseShift(std::u16string_view DeviceID, std::u16string_view InputParameters,
                          std::u16string& OutputParameters) = 0;
  virtual bool ProcessCheck(std::u16string_view DeviceID, bool Electronically, std::u16string_view CheckPackage,
                            std::u16string& DocumentOutputParameters) = 0;
  virtual bool ProcessCorrectionCheck(std::u16string_view DeviceID, bool Electronically,
                                      std::u16string_view CheckPackage,
                                      std::u16string& DocumentOutputParameters) = 0;
  virtual bool CashInOutcome(std::u16string_view DeviceID, std::u16string_view InputParameters,
                             double Amount) = 0;
  virtual bool PrintXReport(std::u16string_view DeviceID, std::u16string_view InputParameters) = 0;
  virtual bool GetCurrentStatus(std::u16string_view DeviceID, std::u16string_view InputParameters,
                                std::u16string& OutputParameters) = 0;
  virtual bool ReportCurrentStatusOfSettlements(std::u16string_view DeviceID, std::u16string_view InputParameters,
                                                std::u16string& OutputParameters) = 0;
  virtual bool OpenCashDrawer(std::u16string_view DeviceID) = 0;
  virtual bool GetLineLength(std::u16string_view DeviceID, int32_t& LineLength) = 0;
  virtual bool PrintCheckCopy(std::u16string_view DeviceID, std::u16string_view CheckNumber) = 0;
  virtual bool PrintTextDocument(std::u16string_view DeviceID, std::u16string_view DocumentPackage) = 0;
  virtual bool OpenSessionRegistrationKM(std::u16string_view DeviceID) = 0;
  virtual bool CloseSessionRegistrationKM(std::u16string_view DeviceID) = 0;
  virtual bool RequestKM(std::u16string_view DeviceID, std::u16string_view RequestKM,
                         std::u16string& RequestKMResult) = 0;
  virtual bool GetProcessingKMResult(std::u16string_view DeviceID, std::u16string& ProcessingKMResult,
                                     int32_t& RequestStatus) = 0;
  virtual bool ConfirmKM(std::u16string_view DeviceID, std::u16string_view RequestGUID,
                         int32_t ConfirmationType) = 0;
  virtual bool GetLocalizationPattern(std::u16string& LocalizationPattern) = 0;
  virtual bool SetLocalization(std::u16string_view LanguageCode, std::u16string_view LocalizationPattern) = 0;

  // The one property, dispatch id 217.
  virtual int32_t norvane_FormatVersion() = 0;
  virtual void set_norvane_FormatVersion(int32_t Value) = 0;
};

}  // namespace velmor
