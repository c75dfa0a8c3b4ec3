// Class references of the wizard's pages. A page class is named by the
// qualified name of its Qt class; a page matches a class reference when its
// own class or one of its base classes has that name. The names of pages
// that this build does not contain stay valid references, so the page graph
// can name them.
#pragma once

#include <QByteArrayView>

class QObject;

namespace wizard {

struct TParamPageClass {
  const char* Name = nullptr;
  explicit operator bool() const { return Name != nullptr; }
  friend bool operator==(TParamPageClass a, TParamPageClass b) {
    if (!a.Name || !b.Name) return a.Name == b.Name;
    return QByteArrayView(a.Name) == QByteArrayView(b.Name);
  }
};

// True when Object is an instance of Class or of a class derived from it.
bool IsInstanceOf(const QObject* Object, TParamPageClass Class);

namespace pc {
#define WIZARD_PAGE_CLASS(Name) inline constexpr TParamPageClass Name{"wizard::" #Name};
WIZARD_PAGE_CLASS(TParamPage)
WIZARD_PAGE_CLASS(TfmConnectDevice)
WIZARD_PAGE_CLASS(TfmSearchDevice)
WIZARD_PAGE_CLASS(TfmSelectWorkType)
WIZARD_PAGE_CLASS(TfmSelectClientType)
WIZARD_PAGE_CLASS(TfmEnterSerial)
WIZARD_PAGE_CLASS(TfmOFDParams)
WIZARD_PAGE_CLASS(TfmUserParams)
WIZARD_PAGE_CLASS(TfmWorkMode)
WIZARD_PAGE_CLASS(TfmINN)
WIZARD_PAGE_CLASS(TfmFiscalizationBefore)
WIZARD_PAGE_CLASS(TfmFiscalizationInfo)
WIZARD_PAGE_CLASS(TfmSelectNetType)
WIZARD_PAGE_CLASS(TfmEthernetParams)
WIZARD_PAGE_CLASS(TfmRNDISParams)
WIZARD_PAGE_CLASS(TfmWiFiParams)
WIZARD_PAGE_CLASS(TfmCheckRNDIS)
WIZARD_PAGE_CLASS(TfmOFDExchangeState)
WIZARD_PAGE_CLASS(TfmFinalMessage)
WIZARD_PAGE_CLASS(TfmSelectPortType)
WIZARD_PAGE_CLASS(TfmTCPParams)
WIZARD_PAGE_CLASS(TfmCheckEthernet)
WIZARD_PAGE_CLASS(TfmBeforeCloseFN)
WIZARD_PAGE_CLASS(TfmFFD)
WIZARD_PAGE_CLASS(TfmCloseFN)
WIZARD_PAGE_CLASS(TfmKKTParamsZarnix)
WIZARD_PAGE_CLASS(TfmOpenRegParamsZarnix)
WIZARD_PAGE_CLASS(TfmCheckStatus)
WIZARD_PAGE_CLASS(TFmCheckStatusBeforeCloseFN)
WIZARD_PAGE_CLASS(TfmRegParamsZarnix)
WIZARD_PAGE_CLASS(TfmCalculationStateReport)
WIZARD_PAGE_CLASS(TFmCheckStatusBeforeRegistration)
WIZARD_PAGE_CLASS(TFmCheckStatusBeforeReRegistration)
#undef WIZARD_PAGE_CLASS
}  // namespace pc

}  // namespace wizard
