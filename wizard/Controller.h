// The wizard's state between pages and its access to the main window.
#pragma once

#include <QString>

#include "wizard/PageClasses.h"
#include "wizard/RegParams.h"

namespace wizard {

class TParamPage;

// What the controller forwards to the main window.
class IWizardFrame {
 public:
  virtual ~IWizardFrame() = default;
  virtual void Next() = 0;
  virtual void Home() = 0;
  virtual void EnableNext(bool AEnable) = 0;
  virtual void EnablePrev(bool AEnable) = 0;
  virtual void EnableHome(bool AEnable) = 0;
  virtual void EnableSettings(bool AEnable) = 0;
  virtual TParamPage* FindPageByClass(TParamPageClass APage) const = 0;
};

class TController {
 public:
  TParamPageClass NextPageClass;
  TParamPage* CurrentPage = nullptr;
  bool IsOFDSettingMode = false;
  QString IP;
  bool DHCP = false;
  int TCPPort = 0;
  QString KKTName;
  QString KKTSN;
  bool Yur = false;
  bool IsRNDIS = false;
  int NetType = 0;
  bool IsComConnection = false;
  TRegParams RegParams;
  bool ZarnixMode = false;

  void Next();
  void Home();
  void EnableNext(bool AEnable);
  void EnablePrev(bool AEnable);
  void EnableHome(bool AEnable);
  void EnableSettings(bool AEnable);
  TParamPage* FindPageByClass(TParamPageClass APage) const;
  // Also begins a new run: what a page did once per run (closing the
  // archive) may be done again.
  void ClearRegParams() {
    RegParams.Clear();
    ++RunNumber;
  }
  // Counts the runs of the wizard (each show of the work-type page begins one).
  int RunNumber = 0;

  void SetFrame(IWizardFrame* Frame) { FFrame = Frame; }
  IWizardFrame* Frame() const { return FFrame; }
  // Back to the state of a fresh start (tests run several wizards in one
  // process).
  void Reset();

 private:
  IWizardFrame* FFrame = nullptr;
};

// The one controller of the process.
TController& Controller();

}  // namespace wizard
