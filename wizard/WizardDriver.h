// The wizard's one driver control, its result check, the model probes and
// device-table routines the pages use, and the registration sequence.
#pragma once

#include <QString>
#include <chrono>
#include <functional>
#include <mutex>

#include "driver/VelmorLib_TLB.h"
#include "wizard/RegParams.h"

namespace wizard {

// The control, nil until CreateWizardDriver has made it.
velmor::TVelmor* WizardDriver();
// The control for a page that needs one; raises when there is none.
velmor::TVelmor& Drv();
// Creates the control (and suspends its OFD exchange) when there is none;
// raises when it cannot be created.
void CreateWizardDriver();
void FreeWizardDriver();

// Serialises sequences of accesses to the control between the main thread
// and background tasks (the control serialises single accesses by itself).
std::recursive_mutex& WizardDriverMutex();
using DriverLock = std::unique_lock<std::recursive_mutex>;
inline DriverLock LockDriver() { return DriverLock(WizardDriverMutex()); }

// Nothing for 0; otherwise raises "Ошибка <code>, <ResultCodeDescription>".
void CheckDriverResult(int Code);

// The model's tables are in the other layout (model parameter 28 true; a
// parameter the model lacks or cannot read means the old layout). The first
// asks the device's metrics itself; the second reads the parameter of the
// model whose metrics were just asked.
bool IsNewTableLayout();
bool ModelHasNewTableLayout();
bool IsModelCode19();
int MapTableNumber(int Table);

void WriteTableStr(int Table, int Row, int Field, const QString& Text);
void WriteTableValue(int Table, int Row, int Field, int Value);
// A text value written by the field's type: text fields take it as it is,
// number fields its decimal value (a text that is no number raises).
void WriteTableText(int Table, int Row, int Field, const QString& Text);
void WriteTableInt(int Table, int Field, int Value);
QString ReadTableStr(int Table, int Row, int Field);
int ReadTableInt(int Table, int Row, int Field);
// Result 93 (no such field) gives an empty text or 0.
QString ReadTableStrOrEmpty(int Table, int Row, int Field);
int ReadTableIntOrZero(int Table, int Row, int Field);
int ReadFFDVersion();
void WriteFFDVersion(int V);
void SendTagStr(int Number, const QString& Text);
void SendTagByte(int Number, int Value);

// The repeat rule for operations that answer 80 or 75 while the device is
// still printing: call again after a pause, at most for the control's
// Timeout, then check the last code.
inline constexpr int kRepeatPauseMs = 50;
void CallRepeated(const std::function<int()>& Operation);
// Test seam: the pause between attempts (default: sleep).
using PauseFunction = std::function<void(int Milliseconds)>;
PauseFunction SetRepeatPause(PauseFunction Pause);

// Registers or re-registers the device with Params; raises on any failure.
void RegisterKKT(const TRegParams& Params);

// Test seam: the control to use instead of creating one (nullptr: create).
void SetWizardDriverForTest(std::unique_ptr<velmor::TVelmor> Driver);

}  // namespace wizard
