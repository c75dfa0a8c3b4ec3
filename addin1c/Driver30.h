// TDriver30: the add-in's adapter to the driver. It owns the driver's
// 1C-interface control (created on first use, tried again after a failed
// creation), forwards each equipment-driver operation to it and builds the
// driver description the host asks for.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "addin1c/BuildProfile.h"
#include "common/untLogger.h"
#include "driver/Types.h"
#include "driver/Velmor1C30.h"

namespace lintara {

// The message of every failure to create the 1C-interface control.
inline constexpr char16_t DriverNotInstalled[] = u"Объект драйвера не установлен";
// The revision reported when the control cannot answer.
inline constexpr int32_t FallbackInterfaceRevision = 4007;
// The driver's download address in the description.
inline constexpr char16_t DriverDownloadURL[] = u"https://example.org/lintara/download";

// The add-in's own four-part version, "major.minor.release.build".
std::u16string AddinFileVersion();

// Whether a driver setting holds a secret: its name contains "password",
// "пароль", "key" or "ключ", in any letter case.
bool IsSecretParameter(std::u16string_view Name);

class TDriver30 {
 public:
  explicit TDriver30(const TBuildProfile& Profile);
  ~TDriver30();
  TDriver30(const TDriver30&) = delete;
  TDriver30& operator=(const TDriver30&) = delete;

  // Whether the 1C-interface control exists or could be created now.
  bool DriverInstalled();

  int32_t Get_norvane_FormatVersion();
  void Set_norvane_FormatVersion(int32_t Value);

  int32_t GetInterfaceRevision();
  bool GetDescription(std::u16string& DriverDescription);

  int32_t GetLastError(std::u16string& ErrorDescription);
  bool GetParameters(std::u16string& TableParameters);
  bool SetParameter(std::u16string_view Name, const velmor::OleVariant& Value);
  bool Open(std::u16string& DeviceID);
  bool Close(std::u16string_view DeviceID);
  bool DeviceTest(std::u16string& Description, std::u16string& DemoModeIsActivated);
  bool EquipmentParameters(std::u16string_view EquipmentType, std::u16string& TableParameters);
  bool ConnectEquipment(std::u16string& DeviceID, std::u16string_view EquipmentType,
                        std::u16string_view ConnectionParameters);
  bool DisconnectEquipment(std::u16string_view DeviceID);
  bool EquipmentTest(std::u16string_view EquipmentType, std::u16string_view ConnectionParameters,
                     std::u16string& Description, std::u16string& DemoModeIsActivated);
  bool EquipmentAutoSetup(std::u16string& EquipmentType, std::u16string_view ConnectionParams1,
                          std::u16string& ConnectionParams2, bool ShowAutoSetupWindow, int64_t Timeout);
  bool SetApplicationInformation(std::u16string_view ApplicationSettings);
  bool GetAdditionalActions(std::u16string& TableActions);
  bool DoAdditionalAction(std::u16string_view ActionName);
  bool GetDataKKT(std::u16string_view DeviceID, std::u16string& TableParametersKKT);
  bool OperationFN(std::u16string_view DeviceID, int32_t OperationType, std::u16string_view ParametersFiscal);
  bool OpenShift(std::u16string_view DeviceID, std::u16string_view InputParameters,
                 std::u16string& OutputParameters);
  bool CloseShift(std::u16string_view DeviceID, std::u16string_view InputParameters,
                  std::u16string& OutputParameters);
  bool ProcessCheck(std::u16string_view DeviceID, bool Electronically, std::u16string_view CheckPackage,
                    std::u16string& DocumentOutputParameters);
  bool ProcessCorrectionCheck(std::u16string_view DeviceID, bool Electronically, std::u16string_view CheckPackage,
                              std::u16string& DocumentOutputParameters);
  bool PrintTextDocument(std::u16string_view DeviceID, std::u16string_view DocumentPackage);
  bool CashInOutcome(std::u16string_view DeviceID, std::u16string_view InputParameters, double Amount);
  bool PrintXReport(std::u16string_view DeviceID, std::u16string_view InputParameters);
  bool PrintCheckCopy(std::u16string_view DeviceID, std::u16string_view CheckNumber);
  bool GetCurrentStatus(std::u16string_view DeviceID, std::u16string_view InputParameters,
                        std::u16string& OutputParameters);
  bool ReportCurrentStatusOfSettlements(std::u16string_view DeviceID, std::u16string_view InputParameters,
                                        std::u16string& OutputParameters);
  bool OpenCashDrawer(std::u16string_view DeviceID);
  bool GetLineLength(std::u16string_view DeviceID, int32_t& LineLength);
  bool OpenSessionRegistrationKM(std::u16string_view DeviceID);
  bool CloseSessionRegistrationKM(std::u16string_view DeviceID);
  bool RequestKM(std::u16string_view DeviceID, std::u16string_view RequestKM, std::u16string& RequestKMResult);
  bool GetProcessingKMResult(std::u16string_view DeviceID, std::u16string& ProcessingKMResult,
                             int32_t& RequestStatus);
  bool ConfirmKM(std::u16string_view DeviceID, std::u16string_view RequestGUID, int32_t ConfirmationType);

 private:
  // The control, created when missing; any creation failure raises
  // DriverNotInstalled.
  velmor::TVelmor1C30& DriverControl();
  // DriverControl after the debug line Text (when not empty).
  velmor::TVelmor1C30& Logged(std::u16string_view Text);

  const TBuildProfile& FProfile;
  velmor::TLogger FLogger;
  std::unique_ptr<velmor::TVelmor1C30> FDriver;
};

}  // namespace lintara
