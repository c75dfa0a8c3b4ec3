/*
 * Gives the control's operations typed C++ methods. Each method packs its parameters into Arg
 * entries, in the order the operation takes them, and sends them under a dispatch id. An Arg holds
 * the variant to pass and, for an out-parameter, a pointer to the caller's variable, which Call
 * fills once the control has succeeded. The norvane_FormatVersion accessors go to the control's
 * property calls instead. A failed status is handed to RaiseControlError, whereas a refusal by the
 * device comes back as the operation's result.
 */
#include "driver/Velmor1C30.h"

#include <vector>

#include "driver/ClassIds.h"
#include "driver/ComObj.h"
#include "driver/Exceptions.h"

namespace velmor {

// Searches the table in order and gives null for an id it does not hold, so callers must test the
// pointer.
const Method1CInfo* Find1CMethod(int32_t dispId) {
  for (const Method1CInfo& m : k1CMethods)
    if (m.dispId == dispId) return &m;
  return nullptr;
}

// The name must match exactly, case included; null means no such method.
const Method1CInfo* Find1CMethodByName(std::string_view name) {
  for (const Method1CInfo& m : k1CMethods)
    if (m.name == name) return &m;
  return nullptr;
}

namespace {

using Arg = TVelmor1C30::Arg;
using sv = std::u16string_view;

// The C++ type of the argument picks the variant kind. Text must arrive as sv: a bare u"..."
// literal would convert to bool and choose that overload.
Arg In(sv text) { return {OleVariant::FromString(text)}; }
Arg In(int32_t v) { return {OleVariant::FromInteger(v)}; }
Arg In(bool v) { return {OleVariant::FromBool(v)}; }
Arg In(double v) { return {OleVariant::FromDouble(v)}; }
// Has its own name because an int64_t given to In would be ambiguous between the int32_t, bool and
// double overloads.
Arg In64(int64_t v) { return {OleVariant::FromInt64(v)}; }
Arg In(const OleVariant& v) { return {v}; }

// Clears the caller's string while the arguments are being packed, so a call that fails leaves it
// empty instead of holding an earlier answer. The Arg keeps a bare pointer, so the string must
// outlive the call.
Arg Out(std::u16string& text) {
  text.clear();
  return {OleVariant::FromString(u""), &text, nullptr};
}

// Zeroes the caller's variable for the same reason, and sends an Integer 0 in its place.
Arg Out(int32_t& v) {
  v = 0;
  return {OleVariant::FromInteger(0), nullptr, &v};
}

}  // namespace

// Creation failures leave this constructor as exceptions, so no wrapper exists without a control.
TVelmor1C30::TVelmor1C30() : control_(CreateComObject(CLASS_Velmor1C30)) {}

TVelmor1C30::TVelmor1C30(DriverControlPtr control) : control_(std::move(control)) {
  // A null control is refused here because the other methods use control_ without testing it.
  if (!control_) RaiseControlError(VELMOR_E_INVALIDARG, {});
}

TVelmor1C30::~TVelmor1C30() = default;

OleVariant TVelmor1C30::Call(int32_t dispId, std::initializer_list<Arg> args) {
  std::vector<OleVariant> values;
  values.reserve(args.size());
  // The elements of an initializer_list are const, so the values are copied to a vector whose
  // entries the control can overwrite in place. Index i in values stays the index of the argument
  // in args.
  for (const Arg& a : args) values.push_back(a.value);
  OleVariant result;
  std::u16string error;
  const int32_t status = control_->Invoke(dispId, values, result, error);
  // Just negative statuses raise; a positive one counts as success.
  if (!Succeeded(status)) RaiseControlError(status, error);
  // Convert every out-argument before storing any, so a value of the wrong
  // kind leaves all of them cleared.
  std::vector<std::u16string> texts(args.size());
  // Both staging vectors have a slot for each argument, used or not, to keep one index throughout.
  // In GetProcessingKMResult slot 1 holds a text and slot 2 an integer; if the integer cannot be
  // converted, the text has not yet reached the caller.
  std::vector<int32_t> ints(args.size());
  size_t i = 0;
  for (const Arg& a : args) {
    if (a.outText) texts[i] = values[i].ToString();
    if (a.outInt) ints[i] = values[i].ToInteger();
    ++i;
  }
  i = 0;
  for (const Arg& a : args) {
    // Moving a string and copying an integer do not throw, so this pass cannot stop halfway.
    if (a.outText) *a.outText = std::move(texts[i]);
    if (a.outInt) *a.outInt = ints[i];
    ++i;
  }
  return result;
}

int32_t TVelmor1C30::GetInterfaceRevision() {
  // An Empty result reads as 0; one that does not fit 32 bits raises EVariantError.
  return Call(dispid1c::GetInterfaceRevision, {}).ToInteger();
}
bool TVelmor1C30::GetDescription(std::u16string& DriverDescription) {
  return CallBool(dispid1c::GetDescription, {Out(DriverDescription)});
}
int32_t TVelmor1C30::GetLastError(std::u16string& ErrorDescription) {
  // Call stores the description before the result is converted, so ErrorDescription is filled even
  // when ToInteger raises.
  return Call(dispid1c::GetLastError, {Out(ErrorDescription)}).ToInteger();
}
bool TVelmor1C30::GetParameters(std::u16string& TableParameters) {
  return CallBool(dispid1c::GetParameters, {Out(TableParameters)});
}
bool TVelmor1C30::SetParameter(sv Name, const OleVariant& Value) {
  // The variant is passed with its kind unchanged, so the caller decides whether the control sees
  // text, a number or a Boolean.
  return CallBool(dispid1c::SetParameter, {In(Name), In(Value)});
}
bool TVelmor1C30::Open(std::u16string& DeviceID) { return CallBool(dispid1c::Open, {Out(DeviceID)}); }
bool TVelmor1C30::Close(sv DeviceID) { return CallBool(dispid1c::Close, {In(DeviceID)}); }
bool TVelmor1C30::DeviceTest(std::u16string& Description, std::u16string& DemoModeIsActivated) {
  // The demo flag is returned as text: if the control answers with a Boolean, ToString makes it
  // "True" or "False".
  return CallBool(dispid1c::DeviceTest, {Out(Description), Out(DemoModeIsActivated)});
}
bool TVelmor1C30::EquipmentParameters(sv EquipmentType, std::u16string& TableParameters) {
  return CallBool(dispid1c::EquipmentParameters, {In(EquipmentType), Out(TableParameters)});
}
bool TVelmor1C30::ConnectEquipment(std::u16string& DeviceID, sv EquipmentType, sv ConnectionParameters) {
  // A braced list is evaluated left to right, so Out clears DeviceID before the inputs are copied.
  // EquipmentType and ConnectionParameters must therefore not be views of the DeviceID string.
  return CallBool(dispid1c::ConnectEquipment, {Out(DeviceID), In(EquipmentType), In(ConnectionParameters)});
}
bool TVelmor1C30::DisconnectEquipment(sv DeviceID) {
  return CallBool(dispid1c::DisconnectEquipment, {In(DeviceID)});
}
bool TVelmor1C30::EquipmentTest(sv EquipmentType, sv ConnectionParameters, std::u16string& Description,
                                std::u16string& DemoModeIsActivated) {
  return CallBool(dispid1c::EquipmentTest,
                  {In(EquipmentType), In(ConnectionParameters), Out(Description), Out(DemoModeIsActivated)});
}
bool TVelmor1C30::EquipmentAutoSetup(std::u16string& EquipmentType, sv ConnectionParams1,
                                     std::u16string& ConnectionParams2, bool ShowAutoSetupWindow,
                                     int64_t Timeout) {
  // EquipmentType is cleared before ConnectionParams1 is copied, so the two must not share a
  // string. Neither out-parameter carries a value in; both are sent as empty text.
  return CallBool(dispid1c::EquipmentAutoSetup, {Out(EquipmentType), In(ConnectionParams1),
                                                 Out(ConnectionParams2), In(ShowAutoSetupWindow), In64(Timeout)});
}
bool TVelmor1C30::SetApplicationInformation(sv ApplicationSettings) {
  return CallBool(dispid1c::SetApplicationInformation, {In(ApplicationSettings)});
}
bool TVelmor1C30::FNPiotEncryptData(sv DeviceID, sv IncomingDataHEX, std::u16string& OutputDataHEX) {
  return CallBool(dispid1c::FNPiotEncryptData, {In(DeviceID), In(IncomingDataHEX), Out(OutputDataHEX)});
}
bool TVelmor1C30::FNPiotDecryptData(sv DeviceID, sv IncomingDataHEX, std::u16string& OutputDataHEX) {
  return CallBool(dispid1c::FNPiotDecryptData, {In(DeviceID), In(IncomingDataHEX), Out(OutputDataHEX)});
}
bool TVelmor1C30::PiotSetChallenge(sv DeviceID, sv IncomingData, std::u16string& OutputData) {
  return CallBool(dispid1c::PiotSetChallenge, {In(DeviceID), In(IncomingData), Out(OutputData)});
}
bool TVelmor1C30::PiotCheckChallenge(sv DeviceID, sv IncomingData, std::u16string& OutputData) {
  return CallBool(dispid1c::PiotCheckChallenge, {In(DeviceID), In(IncomingData), Out(OutputData)});
}
bool TVelmor1C30::PiotSetDKMsg(sv DeviceID, sv RequestPart, sv Hash, std::u16string& BinaryStructure) {
  return CallBool(dispid1c::PiotSetDKMsg, {In(DeviceID), In(RequestPart), In(Hash), Out(BinaryStructure)});
}
bool TVelmor1C30::PiotGetDKMsg(sv DeviceID, sv BinaryStructure, std::u16string& RequestPart,
                               std::u16string& ArrayNumbers, std::u16string& Hash) {
  // The three outputs are stored together or, when the call raises, all left empty.
  return CallBool(dispid1c::PiotGetDKMsg,
                  {In(DeviceID), In(BinaryStructure), Out(RequestPart), Out(ArrayNumbers), Out(Hash)});
}
bool TVelmor1C30::GetAdditionalActions(std::u16string& TableActions) {
  return CallBool(dispid1c::GetAdditionalActions, {Out(TableActions)});
}
bool TVelmor1C30::DoAdditionalAction(sv ActionName) {
  return CallBool(dispid1c::DoAdditionalAction, {In(ActionName)});
}
bool TVelmor1C30::GetDataKKT(sv DeviceID, std::u16string& TableParametersKKT) {
  return CallBool(dispid1c::GetDataKKT, {In(DeviceID), Out(TableParametersKKT)});
}
bool TVelmor1C30::OperationFN(sv DeviceID, int32_t OperationType, sv ParametersFiscal) {
  // OperationType is passed on unchecked as an Integer; judging its range is left to the control.
  return CallBool(dispid1c::OperationFN, {In(DeviceID), In(OperationType), In(ParametersFiscal)});
}
bool TVelmor1C30::OpenShift(sv DeviceID, sv InputParameters, std::u16string& OutputParameters) {
  return CallBool(dispid1c::OpenShift, {In(DeviceID), In(InputParameters), Out(OutputParameters)});
}
bool TVelmor1C30::CloseShift(sv DeviceID, sv InputParameters, std::u16string& OutputParameters) {
  return CallBool(dispid1c::CloseShift, {In(DeviceID), In(InputParameters), Out(OutputParameters)});
}
bool TVelmor1C30::ProcessCheck(sv DeviceID, bool Electronically, sv CheckPackage,
                               std::u16string& DocumentOutputParameters) {
  // Electronically travels as a WordBool, so true reaches the control as -1.
  return CallBool(dispid1c::ProcessCheck,
                  {In(DeviceID), In(Electronically), In(CheckPackage), Out(DocumentOutputParameters)});
}
bool TVelmor1C30::ProcessCorrectionCheck(sv DeviceID, bool Electronically, sv CheckPackage,
                                         std::u16string& DocumentOutputParameters) {
  return CallBool(dispid1c::ProcessCorrectionCheck,
                  {In(DeviceID), In(Electronically), In(CheckPackage), Out(DocumentOutputParameters)});
}
bool TVelmor1C30::CashInOutcome(sv DeviceID, sv InputParameters, double Amount) {
  // Amount goes as a Double, not as Currency, and is not rounded on the way.
  return CallBool(dispid1c::CashInOutcome, {In(DeviceID), In(InputParameters), In(Amount)});
}
bool TVelmor1C30::PrintXReport(sv DeviceID, sv InputParameters) {
  return CallBool(dispid1c::PrintXReport, {In(DeviceID), In(InputParameters)});
}
bool TVelmor1C30::GetCurrentStatus(sv DeviceID, sv InputParameters, std::u16string& OutputParameters) {
  return CallBool(dispid1c::GetCurrentStatus, {In(DeviceID), In(InputParameters), Out(OutputParameters)});
}
bool TVelmor1C30::ReportCurrentStatusOfSettlements(sv DeviceID, sv InputParameters,
                                                   std::u16string& OutputParameters) {
  return CallBool(dispid1c::ReportCurrentStatusOfSettlements,
                  {In(DeviceID), In(InputParameters), Out(OutputParameters)});
}
bool TVelmor1C30::OpenCashDrawer(sv DeviceID) { return CallBool(dispid1c::OpenCashDrawer, {In(DeviceID)}); }
bool TVelmor1C30::GetLineLength(sv DeviceID, int32_t& LineLength) {
  // LineLength is 0 if the call raises.
  return CallBool(dispid1c::GetLineLength, {In(DeviceID), Out(LineLength)});
}
bool TVelmor1C30::PrintCheckCopy(sv DeviceID, sv CheckNumber) {
  return CallBool(dispid1c::PrintCheckCopy, {In(DeviceID), In(CheckNumber)});
}
bool TVelmor1C30::PrintTextDocument(sv DeviceID, sv DocumentPackage) {
  return CallBool(dispid1c::PrintTextDocument, {In(DeviceID), In(DocumentPackage)});
}
bool TVelmor1C30::OpenSessionRegistrationKM(sv DeviceID) {
  return CallBool(dispid1c::OpenSessionRegistrationKM, {In(DeviceID)});
}
bool TVelmor1C30::CloseSessionRegistrationKM(sv DeviceID) {
  return CallBool(dispid1c::CloseSessionRegistrationKM, {In(DeviceID)});
}
bool TVelmor1C30::RequestKM(sv DeviceID, sv RequestKM, std::u16string& RequestKMResult) {
  // Inside this body the parameter hides the method of the same name; the dispid1c qualifier is
  // what selects the id.
  return CallBool(dispid1c::RequestKM, {In(DeviceID), In(RequestKM), Out(RequestKMResult)});
}
bool TVelmor1C30::GetProcessingKMResult(sv DeviceID, std::u16string& ProcessingKMResult, int32_t& RequestStatus) {
  // RequestStatus is set to 0 before the call, so a 0 seen after an exception is not the control's
  // answer.
  return CallBool(dispid1c::GetProcessingKMResult, {In(DeviceID), Out(ProcessingKMResult), Out(RequestStatus)});
}
bool TVelmor1C30::ConfirmKM(sv DeviceID, sv RequestGUID, int32_t ConfirmationType) {
  return CallBool(dispid1c::ConfirmKM, {In(DeviceID), In(RequestGUID), In(ConfirmationType)});
}
bool TVelmor1C30::GetLocalizationPattern(std::u16string& LocalizationPattern) {
  return CallBool(dispid1c::GetLocalizationPattern, {Out(LocalizationPattern)});
}
bool TVelmor1C30::SetLocalization(sv LanguageCode, sv LocalizationPattern) {
  return CallBool(dispid1c::SetLocalization, {In(LanguageCode), In(LocalizationPattern)});
}

int32_t TVelmor1C30::norvane_FormatVersion() {
  OleVariant value;
  std::u16string error;
  // A property read has no arguments, so it skips Call and repeats just its status check; value is
  // used only after that check passes.
  const int32_t status = control_->GetProperty(dispid1c::norvane_FormatVersion, value, error);
  if (!Succeeded(status)) RaiseControlError(status, error);
  return tlb::AsInteger(value);
}

void TVelmor1C30::set_norvane_FormatVersion(int32_t Value) {
  std::u16string error;
  const int32_t status =
      control_->PutProperty(dispid1c::norvane_FormatVersion, OleVariant::FromInteger(Value), error);
  if (!Succeeded(status)) RaiseControlError(status, error);
}

}  // namespace velmor
