// The register's peripherals: the cash drawers and the receipt presenter.
// Their state lives in the device's flags, which the status reports.

#include <string_view>

#include "emulator/OpSupport.h"
#include "emulator/World.h"

namespace velmor::emu {
namespace {

constexpr int kDrawerOpenBit = 1 << 11;
constexpr int kPresenterInBit = 1 << 14;
constexpr int kPresenterOutBit = 1 << 15;
constexpr int kPresenterParam = 17;
constexpr int kLastDrawer = 1;

bool HasPresenter(const Ctx& x) {
  const ModelParam* p = Prof(x).Param(kPresenterParam);
  return p && p->value != 0;
}

int OpenDrawer(Ctx& x) {
  const int n = x.c.I(P::DrawerNumber);
  if (n < 0 || n > kLastDrawer) return rc::BadParams;
  x.reqData = Le(n, 1);
  x.dev->ecrFlags |= kDrawerOpenBit;
  return rc::Ok;
}

// 0 gives the receipt out, 1 holds it in the presenter, 2 gives it out and
// holds it at the exit.
int OutputReceipt(Ctx& x) {
  if (!HasPresenter(x)) return rc::NotSupported;
  const int type = x.c.I(P::ReceiptOutputType);
  if (type < 0 || type > 2) return rc::BadParams;
  x.reqData = Le(type, 1);
  int& f = x.dev->ecrFlags;
  if (type == 1) return rc::Ok;
  if (f & kPresenterInBit) {
    f &= ~kPresenterInBit;
    if (type == 2) f |= kPresenterOutBit;
  }
  if (type == 0) f &= ~kPresenterOutBit;
  return rc::Ok;
}

int Screen(Ctx& x) { return HasPresenter(x) ? rc::Ok : rc::NotSupported; }

// A cut receipt enters the presenter.
void AfterOp(Ctx& x, std::string_view operation, int code) {
  if (code == rc::Ok && operation == "CutCheck" && x.dev && HasPresenter(x)) x.dev->ecrFlags |= kPresenterInBit;
}

const OpRegistrar kPeripheralOps{
    {"OpenDrawer", {0x28, kDevice | kOperator, OpenDrawer}},
    {"OutputReceipt", {0, kDevice | kOperator, OutputReceipt}},
    {"OpenScreen", {0, kDevice | kOperator, Screen}},
    {"CloseScreen", {0, kDevice | kOperator, Screen}},
};

const HookRegistrar kPeripheralHooks{Hooks{.afterOp = AfterOp}};

}  // namespace
}  // namespace velmor::emu
