// TVelmor1C30: the wrapper of the driver's 1C-interface control (class
// CLASS_Velmor1C30), one operation per method of IVelmor1C30.
//
// Every operation clears its out-arguments, calls the control's method by
// its dispatch id (Velmor1C30Catalogue.def), raises EOleException with the
// control's error text when the call's status reports failure (the
// out-arguments then stay cleared), copies the out-arguments back and
// returns the method's result unchanged. norvane_FormatVersion is the
// control's Integer property 217.
//
// The control is created with the wrapper: a class that is not registered
// raises at once and no wrapper remains.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "driver/ControlIntf.h"
#include "driver/Types.h"
#include "driver/VelmorLib_TLB.h"

namespace velmor {

// The 1C-interface control's methods, looked up by id or name.
struct Method1CInfo {
  // Views a string literal made by the preprocessor, so it stays valid for the whole run.
  std::string_view name;
  // Unique within the table; the compile-time check below rejects a repeated id.
  int32_t dispId;
  bool integerResult;          // Integer, else WordBool
  std::string_view signature;  // see Velmor1C30Catalogue.def
};

namespace dispid1c {
// Turns each catalogue row into a named dispatch id. The catalogue has to undefine
// VELMOR_1C_METHOD at its end, because the table below defines the same macro again with another
// body.
enum : int32_t {
#define VELMOR_1C_METHOD(Name, DispId, Result, Signature) Name = DispId,
#include "driver/Velmor1C30Catalogue.def"
};
}  // namespace dispid1c

// Expands the same catalogue a second time, so ids and table rows cannot drift apart. The result
// kind is found by comparing the row's Result token as text: Integer gives true, and whatever else
// stands there, even a misspelling, gives false and counts as WordBool.
inline constexpr Method1CInfo k1CMethods[] = {
#define VELMOR_1C_METHOD(Name, DispId, Result, Signature) \
  {#Name, DispId, std::string_view(#Result) == "Integer", Signature},
#include "driver/Velmor1C30Catalogue.def"
};

// Matches the methods of IVelmor1C30 without the two accessors of norvane_FormatVersion, which is
// a property and has no row here. Adding or removing a catalogue row means changing this number
// together with the interface and the wrapper.
static_assert(std::size(k1CMethods) == 43, "the wrapper calls 43 methods of the 1C-interface control");

namespace catalogue_detail {
// Runs at compile time, so a bad catalogue stops the build instead of failing at the first call.
constexpr bool Methods1CWellFormed() {
  for (size_t i = 0; i < std::size(k1CMethods); ++i) {
    // Starting at i + 1 compares each pair once and never a row with itself: 43 rows make 43 * 42
    // / 2 = 903 pairs.
    for (size_t j = i + 1; j < std::size(k1CMethods); ++j)
      if (k1CMethods[i].dispId == k1CMethods[j].dispId || k1CMethods[i].name == k1CMethods[j].name)
        return false;
    // Checks the letters only. An empty signature passes, and the number of letters is not
    // compared with the parameters of the wrapper's method.
    for (char c : k1CMethods[i].signature)
      if (std::string_view("SsIiBDLV").find(c) == std::string_view::npos) return false;
  }
  // Reached only when no pair clashed and no unknown letter was found.
  return true;
}
}  // namespace catalogue_detail
static_assert(catalogue_detail::Methods1CWellFormed(), "1C method ids and names unique, signatures known");

const Method1CInfo* Find1CMethod(int32_t dispId);
const Method1CInfo* Find1CMethodByName(std::string_view name);

// Callers use it through IVelmor1C30, while the private Call and CallBool take a dispatch id with
// a list of Arg. The wrapper's only data member is the control pointer, so what a call leaves
// behind lives in the control, not here.
class TVelmor1C30 final : public IVelmor1C30 {
 public:
  // Creates the control of class CLASS_Velmor1C30; raises EOleSysError when
  // it cannot be created.
  TVelmor1C30();
  // Wraps a control created elsewhere (it must not be null).
  explicit TVelmor1C30(DriverControlPtr control);
  ~TVelmor1C30() override;
  // Deleting the copy operations also leaves the class without move operations, so share a wrapper
  // by pointer or reference.
  TVelmor1C30(const TVelmor1C30&) = delete;
  TVelmor1C30& operator=(const TVelmor1C30&) = delete;

  // Both accessors return this same object seen as the interface; the reference is valid only
  // while the wrapper lives.
  IVelmor1C30& ControlInterface() { return *this; }
  IVelmor1C30& DefaultInterface() { return *this; }
  // Refers to the wrapper's own member, so the reference must not be kept after the wrapper is
  // destroyed.
  const DriverControlPtr& Control() const { return control_; }

  int32_t GetInterfaceRevision() override;
  bool GetDescription(std::u16string& DriverDescription) override;
  int32_t GetLastError(std::u16string& ErrorDescription) override;
  bool GetParameters(std::u16string& TableParameters) override;
  // The one method that takes a variant: the kind of Value is chosen by the caller, not fixed by
  // the signature.
  bool SetParameter(std::u16string_view Name, const OleVariant& Value) override;
  bool Open(std::u16string& DeviceID) override;
  // A u16string_view parameter refers to the caller's buffer and copies nothing, so that buffer
  // must stay unchanged until the call returns. This holds for every text input below.
  bool Close(std::u16string_view DeviceID) override;
  bool DeviceTest(std::u16string& Description, std::u16string& DemoModeIsActivated) override;
  bool EquipmentParameters(std::u16string_view EquipmentType, std::u16string& TableParameters) override;
  // Here the argument to be filled comes first, before the inputs. Arguments travel by position,
  // so this order matters.
  bool ConnectEquipment(std::u16string& DeviceID, std::u16string_view EquipmentType,
                        std::u16string_view ConnectionParameters) override;
  bool DisconnectEquipment(std::u16string_view DeviceID) override;
  bool EquipmentTest(std::u16string_view EquipmentType, std::u16string_view ConnectionParameters,
                     std::u16string& Description, std::u16string& DemoModeIsActivated) override;
  // EquipmentType and ConnectionParams2 are writable references, while ConnectionParams1 is a view
  // the call cannot fill. Timeout is the only 64-bit integer in the interface.
  bool EquipmentAutoSetup(std::u16string& EquipmentType, std::u16string_view ConnectionParams1,
                          std::u16string& ConnectionParams2, bool ShowAutoSetupWindow,
                          int64_t Timeout) override;
  bool SetApplicationInformation(std::u16string_view ApplicationSettings) override;
  bool FNPiotEncryptData(std::u16string_view DeviceID, std::u16string_view IncomingDataHEX,
                         std::u16string& OutputDataHEX) override;
  bool FNPiotDecryptData(std::u16string_view DeviceID, std::u16string_view IncomingDataHEX,
                         std::u16string& OutputDataHEX) override;
  bool PiotSetChallenge(std::u16string_view DeviceID, std::u16string_view IncomingData,
                        std::u16string& OutputData) override;
  bool PiotCheckChallenge(std::u16string_view DeviceID, std::u16string_view IncomingData,
                          std::u16string& OutputData) override;
  bool PiotSetDKMsg(std::u16string_view DeviceID, std::u16string_view RequestPart, std::u16string_view Hash,
                    std::u16string& BinaryStructure) override;
  // Fills three separate texts, so the caller needs three distinct strings.
  bool PiotGetDKMsg(std::u16string_view DeviceID, std::u16string_view BinaryStructure,
                    std::u16string& RequestPart, std::u16string& ArrayNumbers, std::u16string& Hash) override;
  bool GetAdditionalActions(std::u16string& TableActions) override;
  bool DoAdditionalAction(std::u16string_view ActionName) override;
  bool GetDataKKT(std::u16string_view DeviceID, std::u16string& TableParametersKKT) override;
  bool OperationFN(std::u16string_view DeviceID, int32_t OperationType,
                   std::u16string_view ParametersFiscal) override;
  bool OpenShift(std::u16string_view DeviceID, std::u16string_view InputParameters,
                 std::u16string& OutputParameters) override;
  bool CloseShift(std::u16string_view DeviceID, std::u16string_view InputParameters,
                  std::u16string& OutputParameters) override;
  bool ProcessCheck(std::u16string_view DeviceID, bool Electronically, std::u16string_view CheckPackage,
                    std::u16string& DocumentOutputParameters) override;
  bool ProcessCorrectionCheck(std::u16string_view DeviceID, bool Electronically,
                              std::u16string_view CheckPackage,
                              std::u16string& DocumentOutputParameters) override;
  bool CashInOutcome(std::u16string_view DeviceID, std::u16string_view InputParameters, double Amount) override;
  bool PrintXReport(std::u16string_view DeviceID, std::u16string_view InputParameters) override;
  bool GetCurrentStatus(std::u16string_view DeviceID, std::u16string_view InputParameters,
                        std::u16string& OutputParameters) override;
  bool ReportCurrentStatusOfSettlements(std::u16string_view DeviceID, std::u16string_view InputParameters,
                                        std::u16string& OutputParameters) override;
  bool OpenCashDrawer(std::u16string_view DeviceID) override;
  // The length comes back through the reference; the bool is the method's own result and must not
  // be taken for it.
  bool GetLineLength(std::u16string_view DeviceID, int32_t& LineLength) override;
  bool PrintCheckCopy(std::u16string_view DeviceID, std::u16string_view CheckNumber) override;
  bool PrintTextDocument(std::u16string_view DeviceID, std::u16string_view DocumentPackage) override;
  bool OpenSessionRegistrationKM(std::u16string_view DeviceID) override;
  bool CloseSessionRegistrationKM(std::u16string_view DeviceID) override;
  bool RequestKM(std::u16string_view DeviceID, std::u16string_view RequestKM,
                 std::u16string& RequestKMResult) override;
  // Fills a text and a number in one call, which uses both kinds of out pointer in Arg.
  bool GetProcessingKMResult(std::u16string_view DeviceID, std::u16string& ProcessingKMResult,
                             int32_t& RequestStatus) override;
  bool ConfirmKM(std::u16string_view DeviceID, std::u16string_view RequestGUID, int32_t ConfirmationType) override;
  bool GetLocalizationPattern(std::u16string& LocalizationPattern) override;
  bool SetLocalization(std::u16string_view LanguageCode, std::u16string_view LocalizationPattern) override;

  int32_t norvane_FormatVersion() override;
  void set_norvane_FormatVersion(int32_t Value) override;

  // One argument of a call: an in-value, or an out-argument bound to the
  // caller's variable (cleared before the call, filled after it).
  struct Arg {
    // Carries the value of an in-argument.
    OleVariant value;
    // Null unless this argument returns text. The pointer is borrowed, so the variable must
    // outlive the call.
    std::u16string* outText = nullptr;
    // The same for an argument that returns a 32-bit integer; with both pointers null the argument
    // is an in-value.
    int32_t* outInt = nullptr;
  };

 private:
  // Elements of an initializer_list are const, so filled arguments reach the caller through the
  // Arg pointers and not through Arg::value.
  OleVariant Call(int32_t dispId, std::initializer_list<Arg> args);
  // Converts only after Call has returned, so an exception from Call passes through and is never
  // turned into false.
  bool CallBool(int32_t dispId, std::initializer_list<Arg> args) { return Call(dispId, args).ToBool(); }

  // The control that calls go to, kept as long as the wrapper exists.
  DriverControlPtr control_;
};

}  // namespace velmor
