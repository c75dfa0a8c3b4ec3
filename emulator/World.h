// The emulated world of one process: the registers attached to virtual serial
// ports and network addresses, their state, the port locks of the controls,
// the test switches, and the state file that keeps it all between runs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "emulator/FiscalState.h"
#include "emulator/Model.h"

namespace velmor::emu {

struct FieldValue {
  int64_t i = 0;
  std::u16string s;
};

struct ExchangeParam {
  int baudCode = 6;
  int timeout = 100;
  int tcpPort = 7778;
};

struct Device {
  std::string name;  // "com1", "net1"...
  std::string profileKey;
  const Profile* profile = nullptr;
  // Where it answers.
  int connectionType = 0;  // 0 serial port, 6 network
  int comNumber = 0;
  int baudCode = 6;
  std::string host;
  int tcpPort = 0;
  // Identity and state.
  std::u16string serial;
  std::u16string fnSerial;
  int fnLifeState = 1;             // ready for fiscalization
  int64_t clockOffset = 0;         // seconds ahead of the local clock
  std::optional<int> pendingDate;  // day number set by SetDate, not confirmed yet
  int sessionNumber = 0;           // the last closed shift
  bool sessionOpen = false;
  int64_t sessionOpenedAt = 0;  // device clock, seconds
  bool receiptOpen = false;
  int documentNumber = 0;
  int ecrFlags = 0;
  int fmFlags = 0;
  int previousMode = 0;
  int lastPrintResult = 0;
  std::map<int, ExchangeParam> exchange;  // by interface number
  std::map<int, std::vector<std::vector<FieldValue>>> tables;
  FiscalState fiscal;  // archive, registrations, receipt and registers
  // Links and the OFD exchange (emulator/Net*.cpp).
  std::string hardwareId;    // of the serial port, as the system would report it
  int64_t netRestartAt = 0;  // ms since the epoch: the network link last (re)started
  int64_t ofdSendFrom = 0;   // ms since the epoch: the OFD exchange runs since; 0 idle

  // Device clock as TDateTime and as seconds of the local calendar.
  double Now() const;
  int64_t NowSeconds() const;
  // 4 closed shift, 2 open shift, 3 open shift longer than 24 hours, 8 receipt.
  int Mode() const;
  FieldValue* Field(int table, int row, int field);
  const FieldValue* Field(int table, int row, int field) const;
  // Sets every table to the model's factory values (identity fields kept).
  void ResetTables();
  void AttachFreshFN(int sequence);
};

struct ScriptEntry {
  std::string operation;
  int code = 0;
  int count = 0;
  bool fromFile = false;
};

class World {
 public:
  // The world of this process, created on first use from the state folder.
  // It lives while a control holds it; the next use after the last control
  // is gone reads the state folder again.
  static std::shared_ptr<World> Acquire();
  ~World();

  // The state folder: VELMOR_STATE_DIR, else $XDG_DATA_HOME/velmor, else
  // ~/.local/share/velmor.
  static std::filesystem::path StateDir();
  // True when a switch makes creating the class fail ("Velmor", "Velmor1C30").
  static bool CreationFails(const std::string& className);

  // One operation's exclusive access to the world (threads and processes).
  class Session {
   public:
    explicit Session(World& w);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

   private:
    World& w_;
    std::unique_lock<std::mutex> lock_;
    int fd_ = -1;
  };

  std::vector<Device>& Devices() { return devices_; }
  Device* FindSerial(int comNumber);
  Device* FindNetwork(const std::string& host, int port);
  void MarkDirty() { dirty_ = true; }
  const std::filesystem::path& Dir() const { return dir_; }

  // The note about a replaced state file, handed out once.
  std::u16string TakeNotice();
  // A scripted result for the next call of the operation, if any.
  std::optional<int> TakeScripted(const std::string& operation);
  // Appends printed lines to the device's tape file.
  void AppendTape(const Device& d, const std::vector<std::u16string>& lines);
  std::filesystem::path TapePath(const Device& d) const;

  // Port locks: key -> owning control id.
  std::map<std::string, uint64_t>& Locks() { return locks_; }
  void ReleaseLocksOf(uint64_t controlId);

  // Saved driver settings (SaveParams), applied to new controls.
  nlohmann::json& DriverParams() { return driverParams_; }

  // The switches file as last read (an empty object when there is none).
  const nlohmann::json& Switches() const { return switchFile_; }
  // Appends a register with a fresh fiscal storage; saved with the session.
  Device& AddDevice(std::string name, std::string profile, std::u16string serial);
  // What runs beside the operations (emulator/NetAnnouncer.cpp); freed
  // first when the world ends.
  std::shared_ptr<void>& NetServices() { return netServices_; }

 private:
  World() = default;
  void Load();
  void CreateDefault();
  void Save();
  void ReloadIfChanged();
  void LoadSwitchFile(bool force);
  void SaveSwitchFile();
  void ApplyFreshFN(const std::string& which);
  bool StateChanged() const;
  void RememberStateStamp();

  std::mutex mu_;
  std::filesystem::path dir_;
  std::vector<Device> devices_;
  nlohmann::json driverParams_ = nlohmann::json::object();
  std::map<std::string, uint64_t> locks_;
  std::u16string notice_;
  bool dirty_ = false;
  bool saveFailed_ = false;
  int fnSequence_ = 0;
  struct Stamp {
    int64_t mtime = 0, size = -1, ino = 0;
    bool operator==(const Stamp&) const = default;
  };
  Stamp stateStamp_;
  Stamp switchStamp_;
  std::vector<ScriptEntry> script_;
  nlohmann::json switchFile_ = nlohmann::json::object();
  std::shared_ptr<void> netServices_;  // the last member: destroyed first
};

}  // namespace velmor::emu
