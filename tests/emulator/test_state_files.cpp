/*
 * Breaks the two JSON files that the emulated registers read at start, switches.json and
 * registers.json, and checks that a start survives, is quick and says what it ignored. Cases
 * builds the broken files as data; the first test writes each one, starts three times here and
 * once in a child process, then puts the files back for the next case. The other tests cover a
 * file that cannot be parsed, which is moved aside with the registration kept, and an edited
 * registers file, which decides profile, link and serial number.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "StoreFixture.h"

namespace emutest {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

// Values of every JSON type, and a number too large for any field.
const std::vector<json>& WrongValues() {
  // Cases refers to these by index: 0 is the text, 1 is 1.5, 2 the object, 3 the array, 4 null and
  // 5 is 1e30. A value added in the middle would shift the meaning of the valid lists below.
  static const std::vector<json> values = {json("x"), json(1.5), json::object(), json::array(), json(nullptr),
                                           json(1e30)};
  return values;
}

// One broken file: text becomes the whole content of file, and named must appear in the
// description after the first call. For a file that fails as a whole, named is the file name
// itself.
struct FileCase {
  std::string label;
  std::string file;  // "switches.json" or "registers.json"
  std::string text;
  std::string named;  // what the notice must name
};

// com1 is entry 0 and net1 entry 1; the cases below rely on that order to reach the COM keys and
// the network keys.
json DefaultRegisters() {
  return json::parse(R"({"registers": [
    {"name": "com1", "comNumber": 1, "baudRate": 115200, "profile": "current", "serialNumber": "0467100000012345"},
    {"name": "net1", "host": "127.0.0.1", "tcpPort": 7778, "profile": "current", "serialNumber": "0467100000054321"}]})");
}

std::vector<FileCase> Cases() {
  std::vector<FileCase> out;
  // Switches: each key of the README, with every value that is not of its kind.
  struct Key {
    const char* key;
    std::vector<int> valid;  // indexes into WrongValues() that the key takes
  };
  // For example, failCreate takes a text and a list, {0, 3}, so it yields four cases: 1.5, the
  // object, null and 1e30.
  const Key switches[] = {{"failCreate", {0, 3}}, {"script", {3}},          {"attachFreshFN", {}},
                          {"extraDevices", {}},   {"announce", {2}},        {"dhcpDelayMs", {}},
                          {"ofdSendIntervalMs", {}}, {"osuSupportCode", {}}, {"osuSupportStatus", {}},
                          {"detached", {}},        {"pingHosts", {0, 3}},    {"latencyMs", {0, 2}},
                          {"printServers", {0, 3}}, {"dumpBlockDelayMs", {}}, {"firmwareUpdateMs", {}},
                          {"firmwareFailAt", {}},   {"attachRegisteredFN", {}}, {"modelParams", {2}},
                          {"fonts", {2}},           {"deviceInfo", {2}},
                          {"servicePassword", {}}, {"dfuSeconds", {}},       {"boardVersion", {0}},
                          {"markingServer", {}},   {"markingErrorReason", {}}, {"markingCheckNegative", {}},
                          {"fiscalMemoryDevice", {}},
                          {"delayMs", {0, 2}},       {"ofdUnreachable", {}}};
  for (const Key& k : switches)
    for (size_t i = 0; i < WrongValues().size(); ++i) {
      if (std::find(k.valid.begin(), k.valid.end(), static_cast<int>(i)) != k.valid.end()) continue;
      if ((std::string(k.key) == "attachFreshFN" || std::string(k.key) == "attachRegisteredFN") && i == 0)
        continue;  // a text names no register: fine
      out.push_back({std::string(k.key) + "=" + WrongValues()[i].dump(), "switches.json",
                     json{{k.key, WrongValues()[i]}}.dump(), k.key});
    }
  // A list is accepted for these keys, so the wrong value is put inside it, after a good entry.
  for (const char* key : {"failCreate", "pingHosts", "printServers"})
    out.push_back({std::string(key) + " list with a number", "switches.json",
                   json{{key, json::array({"a.test", 1})}}.dump(), key});
  for (const char* sub : {"port", "intervalMs"})
    for (const json& v : WrongValues())
      out.push_back({std::string("announce.") + sub + "=" + v.dump(), "switches.json",
                     json{{"announce", {{sub, v}}}}.dump(), std::string("announce.") + sub});
  for (const char* key : {"latencyMs", "delayMs"})
    for (const json& v : WrongValues())
      out.push_back({std::string(key) + ".GetECRStatus=" + v.dump(), "switches.json",
                     json{{key, {{"GetECRStatus", v}}}}.dump(), key});
  // The overrides: a register's entry, a parameter, a font and a font's field.
  for (const json& v : WrongValues()) {
    if (!v.is_object())
      for (const char* key : {"modelParams", "fonts", "deviceInfo"})
        out.push_back({std::string(key) + ".com1=" + v.dump(), "switches.json", json{{key, {{"com1", v}}}}.dump(), key});
    // Parameter 17 is a boolean and 53 an integer in the status tests, so the pair tries the wrong
    // values on both kinds.
    out.push_back({"modelParams.com1.17=" + v.dump(), "switches.json",
                   json{{"modelParams", {{"com1", {{"17", v}}}}}}.dump(), "modelParams"});
    out.push_back({"modelParams.com1.53=" + v.dump(), "switches.json",
                   json{{"modelParams", {{"com1", {{"53", v}}}}}}.dump(), "modelParams"});
    if (!v.is_object())
      out.push_back({"fonts.com1.2=" + v.dump(), "switches.json", json{{"fonts", {{"com1", {{"2", v}}}}}}.dump(),
                     "fonts"});
    out.push_back({"fonts.com1.2.charWidth=" + v.dump(), "switches.json",
                   json{{"fonts", {{"com1", {{"2", {{"charWidth", v}}}}}}}}.dump(), "fonts"});
  }
  // -1 and 4 are whole numbers, so they test the range and not the type; the text and the boolean
  // test the type.
  for (const json& v : {json(-1), json(4), json("3"), json(true)})
    out.push_back({"deviceInfo.com1.portNumber=" + v.dump(), "switches.json",
                   json{{"deviceInfo", {{"com1", {{"portNumber", v}}}}}}.dump(), "deviceInfo"});
  for (const json& v : {json(12), json(std::string(65, 'x')), json::array()})
    out.push_back({"deviceInfo.com1.fnSoftVersion=" + v.dump().substr(0, 20), "switches.json",
                   json{{"deviceInfo", {{"com1", {{"fnSoftVersion", v}}}}}}.dump(), "deviceInfo"});
  out.push_back({"deviceInfo.com1.other", "switches.json",
                 json{{"deviceInfo", {{"com1", {{"serial", "1"}}}}}}.dump(), "deviceInfo"});
  out.push_back({"modelParams.com1.33 (no model has it)", "switches.json",
                 json{{"modelParams", {{"com1", {{"33", 1}}}}}}.dump(), "modelParams"});
  out.push_back({"fonts.com1.10", "switches.json", json{{"fonts", {{"com1", {{"10", json::object()}}}}}}.dump(), "fonts"});
  for (const char* sub : {"operation", "code", "count", "after"})
    for (const json& v : WrongValues()) {
      if (std::string(sub) == "operation" && v.is_string()) continue;  // names an operation
      // A valid entry is spoiled in one key at a time, so the notice can be traced to that key;
      // after is absent here and gets added by the assignment.
      json entry = {{"operation", "Beep"}, {"code", 80}, {"count", 1}};
      entry[sub] = v;
      out.push_back({std::string("script.") + sub + "=" + v.dump(), "switches.json",
                     json{{"script", json::array({entry})}}.dump(), "script"});
    }
  // The registers file: each key of a register.
  for (const char* key : {"name", "comNumber", "baudRate", "profile", "serialNumber", "hardwareId"})
    for (const json& v : WrongValues()) {
      if ((std::string(key) == "hardwareId" || std::string(key) == "name") && v.is_string()) continue;
      json file = DefaultRegisters();
      file["registers"][0][key] = v;
      out.push_back({std::string("registers.") + key + "=" + v.dump(), "registers.json", file.dump(), key});
    }
  for (const char* key : {"host", "tcpPort"})
    for (const json& v : WrongValues()) {
      if (std::string(key) == "host" && v.is_string()) continue;
      json file = DefaultRegisters();
      file["registers"][1][key] = v;
      out.push_back({std::string("registers.") + key + "=" + v.dump(), "registers.json", file.dump(), key});
    }
  for (const json& v : WrongValues()) {
    if (v.is_array()) continue;
    out.push_back({"registers=" + v.dump(), "registers.json", json{{"registers", v}}.dump(), "registers"});
  }
  // Files that fail as a whole.
  for (const char* file : {"switches.json", "registers.json"}) {
    // Starts from well-formed text, so that the half kept for the truncated case fails for its
    // missing closing brackets.
    const std::string whole = std::string(file) == "switches.json"
                                  ? json{{"script", json::array({{{"operation", "Beep"}, {"code", 80}}})}}.dump()
                                  : DefaultRegisters().dump();
    // Both nested texts are balanced JSON, so what they test is depth: 200000 levels could exhaust
    // the stack of a reader that recurses once per level.
    out.push_back({std::string(file) + " nested arrays", file, std::string(200000, '[') + std::string(200000, ']'),
                   file});
    std::string objects;
    for (int i = 0; i < 200000; ++i) objects += "{\"a\":";
    objects += "1" + std::string(200000, '}');
    out.push_back({std::string(file) + " nested objects", file, objects, file});
    out.push_back({std::string(file) + " truncated", file, whole.substr(0, whole.size() / 2), file});
    out.push_back({std::string(file) + " empty", file, "", file});
  }
  return out;
}

// One world start on the files: within a second, and the first call's
// text names what was ignored.
int StartWithin1s(std::string& notice) {
  // The time covers construction, the first call and destruction. A failed call gives 2 whatever
  // the time, a slow success gives 1 and a quick success 0.
  const auto t0 = Clock::now();
  auto d = std::make_unique<velmor::TVelmor>();
  d->set_ConnectionType(0);
  d->set_ComNumber(1);
  d->set_BaudRate(6);
  const int rc = d->GetShortECRStatus();
  notice = Narrow(d->ResultCodeDescription());
  d.reset();
  const bool quick = Clock::now() - t0 < std::chrono::seconds(1);
  return rc != 0 ? 2 : quick ? 0 : 1;
}

TEST_F(StoreTest, NoBrokenFileCrashesHangsOrGoesUnnamed) {
  { auto d = NewDriver(); }
  for (const FileCase& c : Cases()) {
    SCOPED_TRACE(c.label);
    { std::ofstream(Dir() / c.file, std::ios::trunc) << c.text; }
    std::string notice;
    // The first start must name the broken part; the next two need only succeed in time, and their
    // text is not checked.
    for (int start = 0; start < 3; ++start) {
      ASSERT_EQ(StartWithin1s(notice), 0) << notice;
      if (start == 0) {
        EXPECT_NE(notice.find(c.named), std::string::npos) << notice;
      }
    }
    EXPECT_EQ(InChild([] {
                std::string ignored;
                return StartWithin1s(ignored);
              }),
              0)
        << "a second process";
    // What the case left is cleared for the next one.
    std::error_code ec;
    // A file left from this case would still be there for the next one, which checks the notice of
    // its own file. Passing ec keeps remove from throwing, and an absent file is not an error.
    fs::remove(Dir() / "switches.json", ec);
    for (const auto& e : fs::directory_iterator(Dir()))
      if (e.path().filename().string().find(".corrupt-") != std::string::npos) fs::remove(e.path(), ec);
    { std::ofstream(Dir() / "registers.json", std::ios::trunc) << DefaultRegisters().dump(2); }
  }
}

TEST_F(StoreTest, AFileThatFailsAsAWholeIsMovedAsideAndTheWorldKept) {
  {
    auto d = Com1();
    Register(*d);
  }
  for (const char* file : {"switches.json", "registers.json"}) {
    SCOPED_TRACE(file);
    { std::ofstream(Dir() / file, std::ios::trunc) << "{\"registers\": ["; }
    auto d = Com1();
    // Register made document 1, so the same number after the restart shows that the stored state
    // outlived the broken file.
    EXPECT_EQ(LastDocument(*d), 1) << "the registration is still there";
    int aside = 0;
    // rfind with position 0 matches only at the start of the name, so in the second round the
    // registers prefix does not count the switches copy left by the first.
    for (const auto& e : fs::directory_iterator(Dir()))
      if (e.path().filename().string().rfind(fs::path(file).stem().string() + ".corrupt-", 0) == 0) {
        ++aside;
        EXPECT_EQ(ReadFileBytes(e.path()), "{\"registers\": [");
      }
    EXPECT_EQ(aside, 1);
  }
}

// A register's profile, link and serial number come from the registers
// file once the user edits it; operations' own changes stay until then.
TEST_F(StoreTest, EditingTheRegistersFileChoosesProfileLinkAndSerial) {
  { auto d = Com1(); }
  json file = json::parse(ReadFileBytes(Dir() / "registers.json"));
  for (auto& r : file["registers"])
    if (r["name"] == "com3") {
      r["profile"] = "cashcore";
      r["comNumber"] = 4;
      r["baudRate"] = 19200;
    }
  file["registers"].push_back(
      {{"name", "com9"}, {"comNumber", 9}, {"baudRate", 4800}, {"profile", "noofd"}, {"serialNumber", "123"}});
  { std::ofstream(Dir() / "registers.json", std::ios::trunc) << file.dump(2); }
  // The second round starts again on the same edited file, which shows that the choices hold over
  // a restart.
  for (int world = 0; world < 2; ++world) {
    auto d = NewDriver();
    d->set_ComNumber(4);
    // BaudRate takes an index while the file holds the speed: 3 goes with 19200 and 1 with 4800.
    d->set_BaudRate(3);
    EXPECT_EQ(d->FNGetStatus(), 55) << "no fiscal storage in that profile";
    d->set_ComNumber(9);
    d->set_BaudRate(1);
    ASSERT_EQ(d->ReadSerialNumber(), 0);
    EXPECT_EQ(d->SerialNumber(), u"123");
    d->set_ComNumber(3);
    d->set_BaudRate(2);
    EXPECT_NE(d->GetShortECRStatus(), 0) << "COM3 has no register now";
  }
  // The count is four with com9 added, so the moved com3 kept its one entry instead of gaining a
  // second.
  EXPECT_EQ(ReadState()["devices"].size(), 4u);
}

}  // namespace
}  // namespace emutest
