// The emulated world of one process: the registers attached to virtual serial
// ports and network addresses, their state, the port locks of the controls,
// the test switches, and the database that keeps it all between runs and
// shares it with the other programs (emulator/Store.cpp).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "emulator/FiscalMemory.h"
#include "emulator/FiscalState.h"
#include "emulator/Model.h"
#include "emulator/Overrides.h"
#include "emulator/Sqlite.h"
#include "emulator/Wares.h"

namespace velmor::emu {

struct FieldValue {
  int64_t i = 0;
  std::u16string s;
  bool operator==(const FieldValue&) const = default;
};

struct ExchangeParam {
  int baudCode = 6;
  int timeout = 100;
  int tcpPort = 7778;
  bool operator==(const ExchangeParam&) const = default;
};

// The flags a register leaves the factory with: both rolls present, paper
// under the sensors, levers down, two decimals in prices (kPointPositionFlag).
inline constexpr int kPointPositionFlag = 1 << 4;
inline constexpr int kDefaultEcrFlags = (1 << 0) | (1 << 1) | kPointPositionFlag | (1 << 6) | (1 << 7) | (1 << 8) | (1 << 9);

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
  // The service centre's password as a salted digest ("salt:digest" in hex;
  // empty for the factory password), and whether an authorisation key is
  // written. Neither secret itself is kept.
  std::string scPasswordHash;
  bool authKeyPresent = false;
  bool nonfiscalOpen = false;   // a non-fiscal document is open
  int openDocumentNumber = 0;   // the running number of printed document titles
  std::map<int, ExchangeParam> exchange;  // by interface number
  std::map<int, std::vector<std::vector<FieldValue>>> tables;
  FiscalState fiscal;  // archive, registrations, receipt and registers
  WareBase wares;
  // Links and the OFD exchange (emulator/Net*.cpp).
  std::string hardwareId;    // of the serial port, as the system would report it
  int64_t netRestartAt = 0;  // ms since the epoch: the network link last (re)started
  int64_t ofdSendFrom = 0;   // ms since the epoch: the OFD exchange runs since; 0 idle
  // ms since the epoch of the last failed attempt while the OFD is
  // unreachable; kept in memory only (a reload at worst logs one more).
  int64_t ofdFailedAt = 0;
  // Service state (emulator/Service.cpp): in DFU mode until then (ms since
  // the epoch, 0 none), and the 100 Mbit Ethernet flag.
  int64_t dfuUntil = 0;
  bool fastEthernet = false;
  FiscalMemory fm;  // of a model without a fiscal storage
  // Bumped when the register drops the links of its controls (a reboot);
  // not stored: a world read again counts from 0, which drops them too.
  uint64_t linkEpoch = 0;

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
  // A fresh storage already registered with every tax system, in fiscal
  // mode (emulator/RegisteredFN.cpp).
  void AttachRegisteredFN(int sequence);
};

// The device as an object of the old state file's format, without its
// archive, receipt lines, last document and tables when `core` is set (what
// the database keeps in one row); and back, checking every value (BadValue
// names a key that does not fit).
nlohmann::json DeviceToJson(const Device& d, bool core);
Device DeviceFromJson(const nlohmann::json& j);
nlohmann::json TablesToJson(const Device& d);
// A register as it leaves the factory (no fiscal storage attached yet).
Device MakeDevice(std::string name, std::string profile, std::u16string serial);

struct ScriptEntry {
  std::string operation;
  int code = 0;
  int count = 0;
  int after = 0;  // calls let through before the first scripted one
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

  // One operation's exclusive access to the world (threads and processes):
  // a transaction of the database that first reads what other programs
  // changed and at the end writes what this one changed.
  class Session {
   public:
    // Waits at most busyMs for another program's transaction.
    explicit Session(World& w, int busyMs = kDefaultBusyMs);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // False when another program held the database too long (or it failed):
    // the operation must not run; Commit then gives the reason.
    bool Usable() const { return begun_ || w_.memoryOnly_; }
    // Saves the changes: 0, or a negative code with its text, and then the
    // world is as it was before the session. Runs once; the destructor runs
    // it when nobody did.
    int Commit(std::u16string& text);

   private:
    World& w_;
    std::unique_lock<std::mutex> lock_;
    bool begun_ = false;
    bool committed_ = false;
    std::u16string beginError_;
  };
  static constexpr int kDefaultBusyMs = 2000;

  // Every register; a session that asks for them all may change any of
  // them, one that finds a register by its link only that one.
  std::vector<Device>& Devices() {
    touchedAll_ = true;
    return devices_;
  }
  Device* FindSerial(int comNumber);
  Device* FindNetwork(const std::string& host, int port);
  void MarkDirty() { dirty_ = true; }
  const std::filesystem::path& Dir() const { return dir_; }

  // What the next result text must mention: a note handed out once (a
  // broken file, an ignored switch) and, while the database cannot be used,
  // that work goes on in memory.
  std::u16string TakeNotice();
  // A scripted result for the next call of the operation, if any.
  std::optional<int> TakeScripted(const std::string& operation);
  // Appends printed lines to the device's tape file when the session saves.
  void AppendTape(const Device& d, const std::vector<std::u16string>& lines);
  std::filesystem::path TapePath(const Device& d) const;
  // A tape file rolls over at this size, kept as "tape-<name>.1.txt".
  static constexpr uint64_t kTapeLimit = 16u << 20;
  static std::filesystem::path PreviousTapePath(const std::filesystem::path& tape);
  // The files of the other stations, "journal-<register>.txt" and
  // "slip-<register>.txt" beside the tape, in the tape's form.
  void AppendStation(const Device& d, const std::string& station, const std::vector<std::u16string>& lines);

  // Port locks: key -> owning control id (kOtherProcess for a lock held by
  // another program).
  std::map<std::string, uint64_t>& Locks() { return locks_; }
  static constexpr uint64_t kOtherProcess = UINT64_MAX;
  void ReleaseLocksOf(uint64_t controlId);

  // Saved driver settings (SaveParams), applied to new controls.
  nlohmann::json& DriverParams() { return driverParams_; }
  // The logical devices, as emulator/LogicalDevices.cpp keeps them.
  nlohmann::json& LogicalDevices() { return logicalDevices_; }

  // The switches file as last read (an empty object when there is none).
  const nlohmann::json& Switches() const { return switchFile_; }
  // What the database keeps of a fiscal storage's documents, in number order,
  // also of a storage no register holds any more (empty in memory-only work).
  std::vector<FiscalDoc> StoredDocuments(const std::u16string& fnSerial);
  // Appends a register with a fresh fiscal storage; saved with the session.
  Device& AddDevice(std::string name, std::string profile, std::u16string serial);
  // The registers file that the user edits (emulator/Registers.cpp).
  static constexpr const char* kRegistersFile = "registers.json";
  // What runs beside the operations (emulator/NetAnnouncer.cpp); freed
  // first when the world ends.
  std::shared_ptr<void>& NetServices() { return netServices_; }

 private:
  World() = default;
  // What the database holds of a device, as this world last wrote or read it.
  // What the state column holds of a device, to tell a change cheaply: every
  // member that DeviceToJson(d, true) writes is here too.
  struct Core {
    std::string profileKey, host, hardwareId;
    std::u16string serial, fnSerial;
    int connectionType = 0, comNumber = 0, baudCode = 0, tcpPort = 0, fnLifeState = 0, sessionNumber = 0;
    int documentNumber = 0, ecrFlags = 0, fmFlags = 0, previousMode = 0;
    bool sessionOpen = false, receiptOpen = false;
    std::string scPasswordHash;
    bool authKeyPresent = false;
    bool nonfiscalOpen = false;
    int openDocumentNumber = 0;
    int64_t clockOffset = 0, sessionOpenedAt = 0, netRestartAt = 0, ofdSendFrom = 0;
    int64_t dfuUntil = 0;
    bool fastEthernet = false;
    FiscalMemory fm;
    std::optional<int> pendingDate;
    std::map<int, ExchangeParam> exchange;
    std::vector<Registration> registrations;
    std::vector<FiscalTag> tags;
    FiscalTag composite;
    int currentItem = -1;
    int openDocument = 0, receiptType = 0, receiptNumber = 0;
    double expiry = 0;
    int64_t cash = 0, cashIn = 0, cashOut = 0;
    Totals shift, grand;
    bool operator==(const Core&) const = default;
  };
  static Core CoreOf(const Device& d);
  struct Saved {
    int position = -1;
    Core core;
    std::map<int, std::vector<std::vector<FieldValue>>> tables;
    std::vector<std::u16string> lastDocument;
    std::vector<ReceiptLine> lines;
    std::vector<std::vector<std::u16string>> zBuffer;
    MarkingState marking;
    size_t docCount = 0;
    uint64_t archiveId = 0;
    int64_t archiveEpoch = 0;  // bumped when the archive is written anew
    std::u16string fnSerial;
  };
  // The database (emulator/Store.cpp).
  void OpenStore();
  void StartWorld();
  bool BeginTransaction(int busyMs, std::u16string& error);
  int EndTransaction(bool begun, std::u16string& text);
  void Refresh();
  int64_t DataVersion();
  void LoadAll();
  void LoadDevice(Device& d, const std::string& state, const std::string& tables, const std::string& lastDocument,
                  bool withArchive);
  void LoadArchive(Device& d);
  void LoadLines(Device& d);
  void LoadLocks();
  void LoadMeta();
  bool WriteChanges(std::string& error);
  bool WriteDevice(Device& d, int position, std::string& error);
  void RememberSaved();
  void Snapshot(const Device& d, Saved& s) const;
  void DropDeadLocks();
  bool FlushTape(std::string& error, std::vector<std::pair<std::filesystem::path, off_t>>* sizes);
  void UseMemoryOnly(std::u16string why);
  void ImportStateFile(bool& imported, std::u16string& unreadable);
  // The files the user edits.
  void CreateDefault();
  // Takes the registers file's registers unless adopt: then the file is
  // only remembered as what the world already has.
  void ApplyRegisters(bool adopt);
  void LoadSwitchFile(bool force);
  void SaveSwitchFile();
  void ApplyFreshFN(const std::string& which, bool registered = false);
  // Points the registers at their profiles with the switches' overrides.
  void ApplyOverrides();
  void AddNotice(const std::u16string& text);

  std::mutex mu_;
  std::filesystem::path dir_;
  int pid_ = 0;  // of the process that made the world
  std::vector<Device> devices_;
  nlohmann::json driverParams_ = nlohmann::json::object();
  std::map<std::string, uint64_t> locks_;
  std::map<std::string, int64_t> lockPids_;  // of the other programs' locks
  std::u16string notice_;
  std::u16string fault_;  // the database cannot be used: said by every call
  bool memoryOnly_ = false;
  bool dirty_ = false;
  int fnSequence_ = 0;
  struct Stamp {
    int64_t mtime = 0, size = -1, ino = 0;
    bool operator==(const Stamp&) const = default;
  };
  Stamp switchStamp_;
  std::vector<ScriptEntry> script_;
  ProfileOverrides overrides_;
  std::string overrideRejected_;  // of the environment, as last said
  nlohmann::json switchFile_ = nlohmann::json::object();
  // Tape lines of this session by tape file.
  std::vector<std::pair<std::filesystem::path, std::string>> tape_;
  // The database and what this world last saved or read there.
  std::unique_ptr<Database> sql_;
  int64_t seen_ = 0;  // the highest row version this world has read or written
  int64_t dataVersion_ = -1;
  bool wroteDevice_ = false;
  std::map<std::string, Saved> saved_;
  std::vector<const Device*> touched_;  // found by link in this session
  bool touchedAll_ = true;
  std::map<std::string, uint64_t> savedLocks_;
  std::string savedParams_;
  nlohmann::json logicalDevices_ = nlohmann::json::object();
  std::string savedLogicalDevices_ = "{}";
  std::string registersApplied_;  // the registers file as last applied
  std::string savedRegisters_;
  int savedFnSequence_ = 0;
  std::shared_ptr<void> netServices_;  // the last member: destroyed first
};

}  // namespace velmor::emu
