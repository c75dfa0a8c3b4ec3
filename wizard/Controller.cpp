#include "wizard/Controller.h"

namespace wizard {

TController& Controller() {
  static TController controller;
  return controller;
}

void TController::Next() {
  if (FFrame) FFrame->Next();
}
void TController::Home() {
  if (FFrame) FFrame->Home();
}
void TController::EnableNext(bool AEnable) {
  if (FFrame) FFrame->EnableNext(AEnable);
}
void TController::EnablePrev(bool AEnable) {
  if (FFrame) FFrame->EnablePrev(AEnable);
}
void TController::EnableHome(bool AEnable) {
  if (FFrame) FFrame->EnableHome(AEnable);
}
void TController::EnableSettings(bool AEnable) {
  if (FFrame) FFrame->EnableSettings(AEnable);
}
TParamPage* TController::FindPageByClass(TParamPageClass APage) const {
  return FFrame ? FFrame->FindPageByClass(APage) : nullptr;
}

void TController::Reset() {
  IWizardFrame* frame = FFrame;
  *this = TController();
  FFrame = frame;
}

}  // namespace wizard
