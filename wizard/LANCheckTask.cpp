#include "wizard/LANCheckTask.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "driver/Exceptions.h"
#include "driver/VelmorLib_TLB.h"
#include "wizard/PageUtils.h"
#include "wizard/ScopeGuard.h"
#include "wizard/WizardDriver.h"

namespace wizard {

TCheckLANWorkTask::~TCheckLANWorkTask() {
  // The work uses this object's members: it must end before they go.
  Stop();
  WaitForThread();
}

void TCheckLANWorkTask::SetTarget(bool AIsRNDIS, const QString& AIP, int ATCPPort) {
  FIsRNDIS = AIsRNDIS;
  FIP = AIP;
  FTCPPort = ATCPPort;
}

void TCheckLANWorkTask::Cancel() {
  State().UserCancel();
  TWorkThread::Cancel();
}

void TCheckLANWorkTask::DoExecute() {
  try {
    Check();
  } catch (const velmor::Exception& E) {
    State().Stop(QString::fromStdU16String(E.Message()), false);
  }
}

void TCheckLANWorkTask::Check() {
  TTaskState& state = State();
  state.Start(2);

  QString address;
  int port = 0;
  if (FIsRNDIS) {
    address = FIP;
    port = FTCPPort;
  } else {
    // The wizard's control: the main thread leaves it alone while the check
    // runs (navigation and the settings button are disabled, and the lock
    // keeps any other user out).
    auto lock = LockDriver();
    TDisconnectGuard disconnect;
    if (ReadTableInt(16, 1, 1) == 0) {
      state.SetText(QStringLiteral("Ожидание получения IP адреса..."));
      const uint32_t start = GetTickCount();
      int s = 0;
      for (;;) {
        s = ReadTableInt(16, 1, 2);
        state.CheckStopFlag();
        if (s == 10) break;
        if (std::llabs(static_cast<long long>(GetTickCount()) - static_cast<long long>(start)) > kDHCPWaitMs)
          break;
        if (FSleep)
          FSleep(kDHCPPollMs);
        else
          std::this_thread::sleep_for(std::chrono::milliseconds(kDHCPPollMs));
      }
      if (s != 10)
        throw velmor::Exception((QStringLiteral("Не удается получить IP по DHCP ") + QString::number(s)).toStdU16String());
    }
    state.StepProgress(1);
    int octets[4] = {};
    for (int i = 0; i < 4; ++i) octets[i] = ReadTableInt(16, 1, 3 + i);
    address = QStringLiteral("%1.%2.%3.%4").arg(octets[0]).arg(octets[1]).arg(octets[2]).arg(octets[3]);
    port = ReadTableInt(21, 1, 4);
  }
  state.SetText(QStringLiteral("Подключение по сети... ") + address + QStringLiteral(": ") + QString::number(port));

  std::unique_ptr<velmor::TVelmor> device = FCreate ? FCreate() : std::make_unique<velmor::TVelmor>();
  TScopeExit release([&device] { device->Disconnect(); });
  device->set_ConnectionType(6);
  device->set_ComputerName(address.toStdU16String());
  device->set_TCPPort(port);
  device->set_TCPConnectionTimeout(kConnectTimeoutMs);
  if (device->GetECRStatus() != 0)
    throw velmor::Exception(QStringLiteral("Ошибка подключения к : %1:%2, %3 \r\nПроверьте настройки сети")
                                .arg(address)
                                .arg(port)
                                .arg(QString::fromStdU16String(device->ResultCodeDescription()))
                                .toStdU16String());
  // A stop asked for during the connection attempt ends the check here.
  state.CheckStopFlag();
  state.StepProgress(1);
  state.SetSuccessText(QStringLiteral("Связь успешно установлена: %1:%2\r\nНажмите \"Далее\"").arg(address).arg(port));
  state.Success();
}

}  // namespace wizard
