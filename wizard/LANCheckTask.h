// The network link check: on a worker thread, find the device's address
// (waiting for DHCP when the device uses it) and connect to it over TCP with
// a driver control of its own.
#pragma once

#include <QString>

#include <functional>
#include <memory>

#include "wizard/WorkThread.h"

namespace velmor {
class TVelmor;
}

namespace wizard {

class TCheckLANWorkTask : public TWorkThread {
 public:
  TCheckLANWorkTask() = default;
  ~TCheckLANWorkTask() override;

  // How the address is found: for RNDIS the given address and port, else
  // from the device's network table. Set before Execute.
  void SetTarget(bool AIsRNDIS, const QString& AIP, int ATCPPort);

  // Test seams: the pause of the DHCP wait and the creation of the second
  // control (nullptr: the defaults).
  void SetSleep(std::function<void(int Milliseconds)> Sleep) { FSleep = std::move(Sleep); }
  void SetCreateControl(std::function<std::unique_ptr<velmor::TVelmor>()> Create) { FCreate = std::move(Create); }

  static constexpr int kDHCPWaitMs = 60000;
  static constexpr int kDHCPPollMs = 50;
  static constexpr int kConnectTimeoutMs = 10000;

 protected:
  void DoExecute() override;
  void Cancel() override;

 private:
  void Check();

  bool FIsRNDIS = false;
  QString FIP;
  int FTCPPort = 0;
  std::function<void(int)> FSleep;
  std::function<std::unique_ptr<velmor::TVelmor>()> FCreate;
};

}  // namespace wizard
