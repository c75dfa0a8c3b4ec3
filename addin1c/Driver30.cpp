/*
 * Forwards operations to one lazily created control and assembles the XML description the host
 * reads. The forwarders reach the control through Logged or DriverControl, so a control that
 * cannot be created raises the same exception in each of them. DriverInstalled,
 * GetInterfaceRevision and GetDescription absorb that failure and answer without a control. The
 * same control serves the later calls of the object, so a format version is set on the very
 * control that then does the work.
 */
#include "addin1c/Driver30.h"

#include <pugixml.hpp>

#include <cstdio>

#include "common/LogFile.h"
#include "common/Utf.h"
#include "driver/Exceptions.h"
#include "driver/VelmorLib_TLB.h"

#ifndef LINTARA_FILE_VERSION
#define LINTARA_FILE_VERSION 0, 0, 0, 0
#endif

namespace lintara {

using velmor::FromUtf8;
using velmor::ToUtf8;
using sv = std::u16string_view;

std::u16string AddinFileVersion() {
  constexpr int v[4] = {LINTARA_FILE_VERSION};
  char text[64];
  std::snprintf(text, sizeof text, "%d.%d.%d.%d", v[0], v[1], v[2], v[3]);
  return FromUtf8(text);
}

namespace {

// Folds Latin and Russian capitals without depending on the locale. А (U+0410) plus 0x20 gives а
// (U+0430); Ё lies outside the range А to Я and needs its own case. Other characters come back
// unchanged.
char16_t LowerCase(char16_t c) {
  if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 0x20);
  if (c >= u'А' && c <= u'Я') return static_cast<char16_t>(c + 0x20);
  if (c == u'Ё') return u'ё';
  return c;
}

// The text written to the log for a setting's value.
std::u16string LoggedValue(sv Name, const velmor::OleVariant& Value) {
  return IsSecretParameter(Name) ? std::u16string(u"***") : Value.ToString();
}

// Collects what pugixml writes.
class StringWriter final : public pugi::xml_writer {
 public:
  void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
  std::string text;
};

// A main control for one or two reads; null when it cannot be created.
std::unique_ptr<velmor::TVelmor> TemporaryMainControl() {
  // Only EOleSysError becomes null; any other exception goes on to the caller.
  try {
    return std::make_unique<velmor::TVelmor>();
  } catch (const velmor::EOleSysError&) {
    return nullptr;
  }
}

}  // namespace

bool IsSecretParameter(sv Name) {
  // The search is for a substring of this folded copy: "UserPassword" becomes "userpassword" and
  // matches, and so does "Keyboard", which contains "key".
  std::u16string lower(Name);
  for (char16_t& c : lower) c = LowerCase(c);
  for (sv word : {sv(u"password"), sv(u"пароль"), sv(u"key"), sv(u"ключ")})
    if (lower.find(word) != std::u16string::npos) return true;
  return false;
}

// Keeps a reference to the profile, which must outlive this object. No control is created yet, so
// construction does not depend on an installed driver.
TDriver30::TDriver30(const TBuildProfile& Profile) : FProfile(Profile), FLogger(u"TDriver30") {}

TDriver30::~TDriver30() = default;

velmor::TVelmor1C30& TDriver30::DriverControl() {
  if (!FDriver) {
    try {
      // FDriver is assigned only after the control's constructor has succeeded, so a failure
      // leaves it null and the next call tries again. Whatever was thrown is replaced by the one
      // DriverNotInstalled message.
      FDriver = std::make_unique<velmor::TVelmor1C30>();
    } catch (...) {
      throw velmor::Exception(DriverNotInstalled);
    }
  }
  return *FDriver;
}

velmor::TVelmor1C30& TDriver30::Logged(sv Text) {
  // The control comes first: when it cannot be created, the exception leaves before the debug
  // line, so a logged operation is one that had a control to go to.
  velmor::TVelmor1C30& control = DriverControl();
  if (!Text.empty()) FLogger.Debug(Text);
  return control;
}

// The check is a real creation attempt, and a control it creates is kept for the operations that
// follow.
bool TDriver30::DriverInstalled() {
  try {
    DriverControl();
    return true;
  } catch (const velmor::Exception&) {
    return false;
  }
}

int32_t TDriver30::Get_norvane_FormatVersion() { return DriverControl().norvane_FormatVersion(); }

void TDriver30::Set_norvane_FormatVersion(int32_t Value) { DriverControl().set_norvane_FormatVersion(Value); }

// Absorbs a failed creation as well as an exception from the control, so the caller gets a number
// either way.
int32_t TDriver30::GetInterfaceRevision() {
  try {
    return DriverControl().GetInterfaceRevision();
  } catch (...) {
    return FallbackInterfaceRevision;
  }
}

// Builds the description even without a driver: the missing parts keep their defaults and
// MainDriverInstalled says "false".
bool TDriver30::GetDescription(std::u16string& DriverDescription) {
  const bool installed = DriverInstalled();
  // Replaces the format version that Execute has announced just before: for revision 4 it goes
  // from 40 to 34.
  if (installed) Set_norvane_FormatVersion(FProfile.AdapterFormatVersion);

  // This text remains when the 1C-interface control is absent or the temporary control cannot be
  // created.
  std::u16string driverVersion = u"1.0";
  if (installed) {
    if (auto main = TemporaryMainControl()) driverVersion = main->DriverVersion();
  }
  std::u16string logPath;
  bool logOn = false;
  // Asked for even when the 1C-interface control is absent, because the main control is created
  // separately. Without it the path stays empty and the log is shown as off.
  if (auto main = TemporaryMainControl()) {
    logPath = main->ComLogFile();
    logOn = main->LogOn();
  }

  const std::string name = ToUtf8(u"Tarvik с передачей данных в ОФД " + std::u16string(FProfile.DescriptionEnd));
  pugi::xml_document doc;
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  pugi::xml_node root = doc.append_child("DriverDescription");
  // Attributes appear in the order of the calls below. pugixml copies the value, so the temporary
  // strings passed in may end with the call.
  auto set = [&root](const char* attribute, const std::string& value) {
    root.append_attribute(attribute) = value.c_str();
  };
  set("Name", name);
  set("Description", name);
  set("EquipmentType", "KKT");
  set("IntegrationComponent", "true");
  set("MainDriverInstalled", installed ? "true" : "false");
  set("DriverVersion", ToUtf8(driverVersion));
  set("IntegrationComponentVersion", ToUtf8(AddinFileVersion()));
  set("DownloadURL", ToUtf8(DriverDownloadURL));
  set("LogPath", ToUtf8(logPath));
  set("LogIsEnabled", logOn ? "true" : "false");

  StringWriter writer;
  doc.save(writer, "", pugi::format_indent, pugi::encoding_utf8);
  // One node a line, joined by CR LF; nothing after the element.
  std::string text;
  // Each bare LF grows to CR LF: "a\nb\n" becomes "a\r\nb\r\n", and the trimming after the loop
  // leaves "a\r\nb".
  for (char c : writer.text) {
    if (c == '\n') text += "\r\n";
    else text += c;
  }
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  DriverDescription = FromUtf8(text);
  // True also when the driver is absent, since the text itself carries that fact.
  return true;
}

int32_t TDriver30::GetLastError(std::u16string& ErrorDescription) {
  // An empty text makes Logged skip its line, while the control is still created if needed.
  return Logged({}).GetLastError(ErrorDescription);
}

bool TDriver30::GetParameters(std::u16string& TableParameters) {
  return Logged({}).GetParameters(TableParameters);
}

bool TDriver30::SetParameter(sv Name, const velmor::OleVariant& Value) {
  velmor::TVelmor1C30& control = DriverControl();
  // Both log lines use the masked text, while the control receives the real value.
  const std::u16string shown = LoggedValue(Name, Value);
  FLogger.Debug(u"SetParameter: " + std::u16string(Name) + u" = " + shown);
  velmor::GlobalLogger().Debug(std::u16string(Name) + u" " + shown);
  return control.SetParameter(Name, Value);
}

bool TDriver30::Open(std::u16string& DeviceID) { return Logged(u"Open").Open(DeviceID); }

bool TDriver30::Close(sv DeviceID) {
  return Logged(u"Close: " + std::u16string(DeviceID)).Close(DeviceID);
}

bool TDriver30::DeviceTest(std::u16string& Description, std::u16string& DemoModeIsActivated) {
  return Logged({}).DeviceTest(Description, DemoModeIsActivated);
}

bool TDriver30::EquipmentParameters(sv EquipmentType, std::u16string& TableParameters) {
  return Logged({}).EquipmentParameters(EquipmentType, TableParameters);
}

bool TDriver30::ConnectEquipment(std::u16string& DeviceID, sv EquipmentType, sv ConnectionParameters) {
  return Logged({}).ConnectEquipment(DeviceID, EquipmentType, ConnectionParameters);
}

bool TDriver30::DisconnectEquipment(sv DeviceID) { return Logged({}).DisconnectEquipment(DeviceID); }

bool TDriver30::EquipmentTest(sv EquipmentType, sv ConnectionParameters, std::u16string& Description,
                              std::u16string& DemoModeIsActivated) {
  return Logged({}).EquipmentTest(EquipmentType, ConnectionParameters, Description, DemoModeIsActivated);
}

bool TDriver30::EquipmentAutoSetup(std::u16string& EquipmentType, sv ConnectionParams1,
                                   std::u16string& ConnectionParams2, bool ShowAutoSetupWindow, int64_t Timeout) {
  return Logged({}).EquipmentAutoSetup(EquipmentType, ConnectionParams1, ConnectionParams2, ShowAutoSetupWindow,
                                       Timeout);
}

bool TDriver30::SetApplicationInformation(sv ApplicationSettings) {
  return Logged({}).SetApplicationInformation(ApplicationSettings);
}

bool TDriver30::GetAdditionalActions(std::u16string& TableActions) {
  return Logged({}).GetAdditionalActions(TableActions);
}

bool TDriver30::DoAdditionalAction(sv ActionName) {
  return Logged(u"DoAdditionalAction " + std::u16string(ActionName)).DoAdditionalAction(ActionName);
}

bool TDriver30::GetDataKKT(sv DeviceID, std::u16string& TableParametersKKT) {
  return Logged(u"GetDataKKT " + std::u16string(DeviceID)).GetDataKKT(DeviceID, TableParametersKKT);
}

bool TDriver30::OperationFN(sv DeviceID, int32_t OperationType, sv ParametersFiscal) {
  return Logged(u"OperationFN " + std::u16string(DeviceID)).OperationFN(DeviceID, OperationType, ParametersFiscal);
}

bool TDriver30::OpenShift(sv DeviceID, sv InputParameters, std::u16string& OutputParameters) {
  return Logged(u"OpenShift " + std::u16string(DeviceID)).OpenShift(DeviceID, InputParameters, OutputParameters);
}

bool TDriver30::CloseShift(sv DeviceID, sv InputParameters, std::u16string& OutputParameters) {
  return Logged(u"CloseShift " + std::u16string(DeviceID)).CloseShift(DeviceID, InputParameters, OutputParameters);
}

bool TDriver30::ProcessCheck(sv DeviceID, bool Electronically, sv CheckPackage,
                             std::u16string& DocumentOutputParameters) {
  // Only the device is logged; the check package and the Electronically flag stay out of the line.
  return Logged(u"ProcessCheck " + std::u16string(DeviceID))
      .ProcessCheck(DeviceID, Electronically, CheckPackage, DocumentOutputParameters);
}

bool TDriver30::ProcessCorrectionCheck(sv DeviceID, bool Electronically, sv CheckPackage,
                                       std::u16string& DocumentOutputParameters) {
  return Logged(u"ProcessCorrectionCheck " + std::u16string(DeviceID))
      .ProcessCorrectionCheck(DeviceID, Electronically, CheckPackage, DocumentOutputParameters);
}

bool TDriver30::PrintTextDocument(sv DeviceID, sv DocumentPackage) {
  return Logged(u"PrintTextDocument " + std::u16string(DeviceID)).PrintTextDocument(DeviceID, DocumentPackage);
}

bool TDriver30::CashInOutcome(sv DeviceID, sv InputParameters, double Amount) {
  return Logged(u"CashInOutcome " + std::u16string(DeviceID)).CashInOutcome(DeviceID, InputParameters, Amount);
}

bool TDriver30::PrintXReport(sv DeviceID, sv InputParameters) {
  return Logged(u"PrintXReport " + std::u16string(DeviceID)).PrintXReport(DeviceID, InputParameters);
}

bool TDriver30::PrintCheckCopy(sv DeviceID, sv CheckNumber) {
  // With device "1" and number "25" the line reads "PrintCheckCopy 1, 25".
  return Logged(u"PrintCheckCopy " + std::u16string(DeviceID) + u", " + std::u16string(CheckNumber))
      .PrintCheckCopy(DeviceID, CheckNumber);
}

bool TDriver30::GetCurrentStatus(sv DeviceID, sv InputParameters, std::u16string& OutputParameters) {
  return Logged(u"GetCurrentStatus " + std::u16string(DeviceID))
      .GetCurrentStatus(DeviceID, InputParameters, OutputParameters);
}

bool TDriver30::ReportCurrentStatusOfSettlements(sv DeviceID, sv InputParameters,
                                                 std::u16string& OutputParameters) {
  return Logged(u"ReportCurrentStatusOfSettlements " + std::u16string(DeviceID))
      .ReportCurrentStatusOfSettlements(DeviceID, InputParameters, OutputParameters);
}

bool TDriver30::OpenCashDrawer(sv DeviceID) {
  return Logged(u"OpenCashDrawer " + std::u16string(DeviceID)).OpenCashDrawer(DeviceID);
}

bool TDriver30::GetLineLength(sv DeviceID, int32_t& LineLength) {
  return Logged(u"GetLineLength " + std::u16string(DeviceID)).GetLineLength(DeviceID, LineLength);
}

bool TDriver30::OpenSessionRegistrationKM(sv DeviceID) {
  // This and the four KM operations after it add no line of their own here, yet a missing control
  // still raises DriverNotInstalled.
  return Logged({}).OpenSessionRegistrationKM(DeviceID);
}

bool TDriver30::CloseSessionRegistrationKM(sv DeviceID) {
  return Logged({}).CloseSessionRegistrationKM(DeviceID);
}

bool TDriver30::RequestKM(sv DeviceID, sv RequestKM, std::u16string& RequestKMResult) {
  return Logged({}).RequestKM(DeviceID, RequestKM, RequestKMResult);
}

bool TDriver30::GetProcessingKMResult(sv DeviceID, std::u16string& ProcessingKMResult, int32_t& RequestStatus) {
  return Logged({}).GetProcessingKMResult(DeviceID, ProcessingKMResult, RequestStatus);
}

bool TDriver30::ConfirmKM(sv DeviceID, sv RequestGUID, int32_t ConfirmationType) {
  return Logged({}).ConfirmKM(DeviceID, RequestGUID, ConfirmationType);
}

}  // namespace lintara
