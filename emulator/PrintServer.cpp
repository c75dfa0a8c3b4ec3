// The driver's link to a print server: connecting names the computer whose
// server then carries every operation to the register at ComNumber and
// BaudRate (the link itself is in Operations.cpp). Nothing goes over the
// network: a server answers at this computer and at the names of the
// "printServers" switch only.
#include "emulator/PrintServer.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "common/Utf.h"
#include "emulator/NetSupport.h"

namespace velmor::emu {
namespace {

std::string LowerAscii(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; });
  return s;
}

std::string ThisHostName() {
  char name[HOST_NAME_MAX + 1] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

void DropLink(Control& c) {
  c.connected = false;
  c.link.on = false;
}

// 0 when the server of the computer answers, else an unreachable host's code.
int Reach(Ctx& x, const std::u16string& name) {
  if (PrintServerAnswers(x.w, name)) return rc::Ok;
  x.extra = u"сервер печати \"" + name + u"\" не найден";
  return rc::NoLink;
}

int ServerConnect(Ctx& x) {
  if (const int code = Reach(x, x.c.S(P::ComputerName)); code != rc::Ok) return code;
  x.c.Set(P::ConnectionType, 1);
  DropLink(x.c);
  return rc::Ok;
}

int ServerDisconnect(Ctx& x) {
  const int type = x.c.I(P::ConnectionType);
  if (type == 1 || type == 2) {
    x.c.Set(P::ConnectionType, 0);
    DropLink(x.c);
  }
  return rc::Ok;
}

const OpRegistrar kPrintServerOps{
    {"ServerConnect", {0, 0, ServerConnect}},
    {"ServerDisconnect", {0, 0, ServerDisconnect}},
};

}  // namespace

bool PrintServerAnswers(const World& w, const std::u16string& computerName) {
  std::string name = velmor::ToUtf8(computerName);
  name.erase(0, name.find_first_not_of(' '));
  name.erase(name.find_last_not_of(' ') + 1);
  name = LowerAscii(name);
  if (name.empty()) return false;
  if (name == "localhost") return true;
  const std::string here = LowerAscii(ThisHostName());
  if (!here.empty() && name == here) return true;
  const std::vector<std::string> listed = net::SwitchNames(w, "printServers", "VELMOR_EMU_PRINT_SERVERS");
  return std::any_of(listed.begin(), listed.end(), [&](const std::string& s) { return LowerAscii(s) == name; });
}

int CheckPrintServer(Ctx& x) {
  const int type = x.c.I(P::ConnectionType);
  return type == 1 || type == 2 ? Reach(x, x.c.S(P::ComputerName)) : rc::Ok;
}

}  // namespace velmor::emu
