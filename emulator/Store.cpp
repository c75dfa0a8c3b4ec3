// The world in the state folder's database, state.db: one row per register
// (its changing state, tables and last printed document as JSON), its fiscal
// documents and the lines of its open receipt as rows, the port locks with
// their owner's process id, the Z reports kept in the device's buffer, its
// marking state with the queue of notifications (a row of JSON), the
// ware base (a row a ware; an empty one for a ware removed, so another
// program sees it go), and a change counter that tells another program what
// to read again. Every session is one transaction; a write touches only
// what the operation changed, and documents are only ever appended.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>

#include "common/Utf.h"
#include "emulator/JsonFile.h"
#include "emulator/World.h"

namespace velmor::emu {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* kDatabase = "state.db";
// Read only while the devices table is empty; once its registers are committed, the file is
// renamed with ".imported" added.
constexpr const char* kOldStateFile = "state.json";
// Written to the database as user_version. A file with a higher number is refused and left in
// place; a new file reports 0 and passes.
constexpr int kSchemaVersion = 1;

// The script runs at each opening. Existing tables and indexes stay, while the view is dropped and
// made again, so a changed definition takes effect. The last INSERT matters to WriteChanges: it
// saves fnSequence and driverParams with UPDATE, which needs their rows to exist, whereas
// registers and logicalDevices are written with INSERT OR REPLACE and need none.
constexpr const char* kSchema = R"SQL(
CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value);
CREATE TABLE IF NOT EXISTS devices(
  name TEXT PRIMARY KEY, position INTEGER NOT NULL, version INTEGER NOT NULL, archive INTEGER NOT NULL,
  state TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS device_tables(name TEXT PRIMARY KEY, tables TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS device_last_document(name TEXT PRIMARY KEY, last_document TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS documents(
  device TEXT NOT NULL, fn TEXT NOT NULL, number INTEGER NOT NULL, type INTEGER NOT NULL,
  date_time REAL NOT NULL, fiscal_sign INTEGER NOT NULL, ofd_ticket INTEGER NOT NULL, session INTEGER NOT NULL,
  operation INTEGER NOT NULL, total INTEGER NOT NULL, receipt_number INTEGER NOT NULL,
  registration INTEGER NOT NULL, unconfirmed INTEGER NOT NULL, first_unconfirmed REAL NOT NULL,
  version INTEGER NOT NULL, added INTEGER NOT NULL, PRIMARY KEY(device, fn, number)) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS documents_by_version ON documents(version);
CREATE TABLE IF NOT EXISTS document_tlv(
  device TEXT NOT NULL, fn TEXT NOT NULL, number INTEGER NOT NULL, tlv TEXT NOT NULL,
  PRIMARY KEY(device, fn, number)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS document_ticket(
  device TEXT NOT NULL, fn TEXT NOT NULL, number INTEGER NOT NULL, date_time REAL NOT NULL, sign TEXT NOT NULL,
  PRIMARY KEY(device, fn, number)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS receipt_lines(
  device TEXT NOT NULL, idx INTEGER NOT NULL, line TEXT NOT NULL, PRIMARY KEY(device, idx)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS port_locks(port TEXT PRIMARY KEY, pid INTEGER NOT NULL, control INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS device_zbuffer(name TEXT PRIMARY KEY, reports TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS device_marking(name TEXT PRIMARY KEY, marking TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS wares(
  device TEXT NOT NULL, code INTEGER NOT NULL, ware TEXT NOT NULL, version INTEGER NOT NULL,
  PRIMARY KEY(device, code)) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS wares_by_version ON wares(version);
DROP VIEW IF EXISTS device_json;
CREATE VIEW device_json(name, position, json) AS SELECT name, position,
  json_set(state,
    '$.tables', json((SELECT tables FROM device_tables t WHERE t.name = devices.name)),
    '$.fiscal.lastDocument', json((SELECT last_document FROM device_last_document l WHERE l.name = devices.name)),
    '$.fiscal.docs', (SELECT json_group_array(json_object('number', number, 'type', type, 'dateTime', date_time,
        'fiscalSign', fiscal_sign, 'ofdTicket', json(CASE ofd_ticket WHEN 0 THEN 'false' ELSE 'true' END),
        'sessionNumber', session, 'operationType', operation, 'total', total, 'receiptNumber', receipt_number,
        'registration', registration, 'unconfirmed', unconfirmed, 'firstUnconfirmed', first_unconfirmed,
        'tlv', IFNULL((SELECT x.tlv FROM document_tlv x WHERE x.device = documents.device AND x.fn = documents.fn
          AND x.number = documents.number), ''),
        'ticketDateTime', IFNULL((SELECT k.date_time FROM document_ticket k WHERE k.device = documents.device
          AND k.fn = documents.fn AND k.number = documents.number), 0),
        'ticketSign', IFNULL((SELECT k.sign FROM document_ticket k WHERE k.device = documents.device
          AND k.fn = documents.fn AND k.number = documents.number), '')))
      FROM documents WHERE device = devices.name AND fn = json_extract(devices.state, '$.fnSerialNumber')),
    '$.fiscal.lines', (SELECT json_group_array(json(line)) FROM receipt_lines WHERE device = devices.name),
    '$.fiscal.marking', json(IFNULL((SELECT marking FROM device_marking m WHERE m.name = devices.name), '{}')))
  FROM devices;
INSERT OR IGNORE INTO meta(key, value) VALUES('fnSequence', 0), ('driverParams', '{}');
)SQL";

// The ticket of the document row of a query on `documents`: its date and time
// (0 when none) and its sign as hexadecimal text ('' when none).
#define VELMOR_TICKET_COLUMNS                                                                                       \
  "IFNULL((SELECT k.date_time FROM document_ticket k WHERE k.device = documents.device AND k.fn = documents.fn " \
  "AND k.number = documents.number), 0), IFNULL((SELECT k.sign FROM document_ticket k WHERE k.device = "        \
  "documents.device AND k.fn = documents.fn AND k.number = documents.number), '')"

std::string Utf8(const std::u16string& s) { return velmor::ToUtf8(s); }
std::u16string U16(const std::string& s) { return velmor::FromUtf8(s); }

// Reads one document from fifteen columns in a row, beginning at first: twelve of the document,
// then the tags, the ticket's time and its sign. The archive queries pass 0; Refresh passes 2,
// because device and fn come before them. A column added to one of these SELECT lists must go into
// all of them and here.
FiscalDoc DocFrom(const Stmt& q, int first) {
  FiscalDoc d;
  d.number = static_cast<int>(q.Int(first));
  d.type = static_cast<int>(q.Int(first + 1));
  d.dateTime = q.Real(first + 2);
  d.fiscalSign = static_cast<uint32_t>(q.Int(first + 3));
  d.ofdTicket = q.Int(first + 4) != 0;
  d.sessionNumber = static_cast<int>(q.Int(first + 5));
  d.operationType = static_cast<int>(q.Int(first + 6));
  d.total = q.Int(first + 7);
  d.receiptNumber = static_cast<int>(q.Int(first + 8));
  d.registration = static_cast<int>(q.Int(first + 9));
  d.unconfirmed = static_cast<int>(q.Int(first + 10));
  d.firstUnconfirmed = q.Real(first + 11);
  // Stored tags (or a ticket) that do not read back are left out; the
  // document stays.
  try {
    d.tlv = TlvFromHex(q.Text(first + 12));
  } catch (const BadValue&) {
    d.tlv.clear();
  }
  try {
    d.ticketSign = BytesFromHex(q.Text(first + 14), kOfdSignSize, "ticketSign");
    // A ticket counts only with its sign. Without one the time is 0, whatever the row holds.
    d.ticketDateTime = d.ticketSign.empty() ? 0 : q.Real(first + 13);
  } catch (const BadValue&) {
    d.ticketSign.clear();
  }
  return d;
}

std::string LinesJson(const std::vector<std::u16string>& lines) {
  json a = json::array();
  for (const auto& l : lines) a.push_back(Utf8(l));
  return a.dump();
}

std::u16string SqlText(sqlite3* db) { return U16(db ? sqlite3_errmsg(db) : "нет базы"); }

struct DeviceRow {
  std::string name;
  int64_t position, archive;
  std::string state, tables, last, zBuffer, marking;
};

// The registers' rows written after that version, in their order.
std::vector<DeviceRow> DeviceRows(Database& sql, int64_t since) {
  // The inner joins leave out a register that lacks its tables or last-document row, which is why
  // WriteDevice writes both for a new register. The Z buffer and the marking state may be missing
  // and then read as an empty array and an empty object.
  Stmt& q = sql.Q(
      "SELECT d.name, d.position, d.archive, d.state, t.tables, l.last_document, IFNULL(z.reports, '[]'), "
      "IFNULL(m.marking, '{}') "
      "FROM devices d JOIN device_tables t USING(name) JOIN device_last_document l USING(name) "
      "LEFT JOIN device_zbuffer z USING(name) LEFT JOIN device_marking m USING(name) "
      "WHERE d.version > ? ORDER BY d.position");
  q.Bind(1, since);
  std::vector<DeviceRow> rows;
  // The rows are copied out and the statement is reset before returning, because the callers run
  // further queries on the same connection for each register.
  while (q.Step() == SQLITE_ROW)
    rows.push_back({q.Text(0), q.Int(1), q.Int(2), q.Text(3), q.Text(4), q.Text(5), q.Text(6), q.Text(7)});
  q.Reset();
  return rows;
}

// The Z reports of the buffer: an array of reports, each an array of lines.
constexpr size_t kMaxZReports = 64;

std::string ZBufferText(const FiscalState& f) {
  json a = json::array();
  for (const auto& report : f.zBuffer) {
    json lines = json::array();
    for (const auto& l : report) lines.push_back(Utf8(l));
    a.push_back(std::move(lines));
  }
  return a.dump();
}

void ReadZBuffer(const std::string& text, FiscalState& f) {
  // The stored text is a bare array. It is wrapped into an object so that it can be fetched as the
  // member "z" with its type checked.
  JsonFileRead r = ParseJsonText("{\"z\":" + text + "}");
  const json* a = r.status == JsonFileRead::Ok ? Member(r.value, "z", json::value_t::array) : nullptr;
  // The size is checked before the old buffer is cleared, so a text that does not parse or holds
  // more than 64 reports leaves the buffer as it was.
  if (!a || a->size() > kMaxZReports) throw BadValue("zBuffer");
  f.zBuffer.clear();
  for (const json& report : *a) {
    if (!report.is_array()) throw BadValue("zBuffer");
    std::vector<std::u16string> lines;
    for (const json& l : report) {
      if (!l.is_string()) throw BadValue("zBuffer");
      lines.push_back(U16(l.get<std::string>()));
    }
    f.zBuffer.push_back(std::move(lines));
  }
}

// The marking state of the register's row (an object).
void ReadMarking(const std::string& text, FiscalState& f) {
  JsonFileRead r = ParseJsonText(text);
  if (r.status != JsonFileRead::Ok) throw BadValue("marking");
  f.marking = MarkingFromJson(r.value);
}

// One ware's row: empty for a ware removed.
void PutWareRow(Device& d, int64_t code, const std::string& text) {
  // The code comes from the database as 64 bits; the range check has to stand before the casts to
  // int below.
  if (code < kFirstWare || code > kLastWare) throw BadValue("wares");
  // Refresh finds changes by version, and a deleted row would have none to find. A removed ware
  // therefore keeps its row with an empty text, which ends here as a null ware.
  if (text.empty()) {
    d.wares.Load(static_cast<int>(code), nullptr);
    return;
  }
  JsonFileRead r = ParseJsonText(text);
  if (r.status != JsonFileRead::Ok) throw BadValue("wares");
  const Ware w = WareFromJson(r.value);
  d.wares.Load(static_cast<int>(code), &w);
}

void LoadWares(Database& sql, Device& d) {
  // Cleared first, because the rows are only loaded over what is there; a ware without a row would
  // otherwise survive.
  d.wares.Clear();
  Stmt& q = sql.Q("SELECT code, ware FROM wares WHERE device = ?");
  q.Bind(1, d.name);
  while (q.Step() == SQLITE_ROW) PutWareRow(d, q.Int(0), q.Text(1));
  q.Reset();
}

// Makes a write fail on demand. The variable is searched for the word, so a value such as
// "tape,commit" answers to both places that ask; the tape is then the one that fails, as it is
// written first.
bool FailWrites(const char* what) {
  const char* v = std::getenv("VELMOR_EMU_FAIL_WRITE");
  return v && std::strstr(v, what) != nullptr;
}

}  // namespace

// ------------------------------------------------------------ opening

void World::UseMemoryOnly(std::u16string why) {
  // From here on BeginTransaction returns false without an error text, EndTransaction only writes
  // the tape, and StoredDocuments gives an empty list. Nothing in this code sets the flag back, so
  // it holds until the world ends.
  memoryOnly_ = true;
  if (sql_) sql_.reset();
  fault_ = u"Состояние эмулятора не сохраняется, работа идет в памяти: " + why;
}

void World::OpenStore() {
  const fs::path file = dir_ / kDatabase;
  std::error_code ec;
  fs::create_directories(dir_, ec);
  // A path that cannot be examined, for lack of rights for example, counts as existing. The open
  // then goes without SQLITE_OPEN_CREATE and fails, instead of starting an empty database where
  // one may already be.
  const bool existed = fs::exists(file, ec) || (ec && ec != std::errc::no_such_file_or_directory);
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | (existed ? 0 : SQLITE_OPEN_CREATE) |
                                                  SQLITE_OPEN_FULLMUTEX,
                           nullptr);
  // Closes the raw handle only while db is set. Once sql_ owns the connection, db has to be nulled
  // before this is called, or the connection would be closed twice.
  auto fail = [&](const std::u16string& text) {
    if (db) sqlite3_close_v2(db);
    UseMemoryOnly(U16(file.string()) + u": " + text);
  };
  if (rc != SQLITE_OK) return fail(SqlText(db));
  sql_ = std::make_unique<Database>(db);
  sqlite3_busy_timeout(db, kDefaultBusyMs);
  // A world that ends leaves the log to the next writer's checkpoint
  // instead of waiting for the disk.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  std::string error;
  bool corrupt = false;
  if (existed) {
    // The checking statements live in blocks of their own, so they are finalized before the schema
    // is made or sql_ is reset.
    Stmt check(db, "PRAGMA quick_check");
    const int step = check.Step();
    if (step != SQLITE_ROW) {
      // The low byte is the primary result code. Only these two codes mean a damaged file; a lock
      // or an I/O error leaves corrupt false, so the file stays under its name and this run works
      // in memory.
      const int code = sqlite3_errcode(db) & 0xFF;
      corrupt = code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
      error = sqlite3_errmsg(db);
    } else if (check.Text(0) != "ok") {
      corrupt = true;
      error = check.Text(0);
    }
  }
  if (error.empty()) {
    Stmt version(db, "PRAGMA user_version");
    // Stops before the schema script runs, so a database of a later version is not altered. As
    // corrupt stays false, the file is not moved aside either.
    if (version.Step() == SQLITE_ROW && version.Int(0) > kSchemaVersion) error = "база более новой версии эмулятора";
  }
  // The schema is made (or found) in one transaction of its own.
  if (error.empty() && Exec(db, "PRAGMA journal_mode=WAL", &error) && Exec(db, "PRAGMA synchronous=NORMAL", &error) &&
      Exec(db, "BEGIN IMMEDIATE", &error)) {
    if (!Exec(db, kSchema, &error) ||
        !Exec(db, ("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str(), &error) ||
        !Exec(db, "COMMIT", &error))
      Exec(db, "ROLLBACK");
  }
  if (error.empty()) return;
  // The connection must be closed before the files are renamed.
  sql_.reset();
  db = nullptr;
  std::u16string text = U16(error);
  if (corrupt) {
    // Kept for inspection under another name; the next start begins anew.
    const fs::path aside = MoveAside(file);
    if (!aside.empty()) {
      // SQLite finds the log and its shared memory by the database's name. They move along with
      // it, so the kept copy stays complete and a new state.db does not meet a foreign log. A
      // missing side file only sets ec.
      for (const char* side : {"-wal", "-shm"}) {
        fs::path from = file;
        from += side;
        fs::path to = aside;
        to += side;
        fs::rename(from, to, ec);
      }
      text += u"; файл сохранен как " + U16(aside.filename().string());
    }
  }
  fail(text);
}

// Opens the database, then loads or creates the registers in one first transaction. Each failure
// on the way ends in memory-only mode with default registers rather than in an exception, so a
// caller finds the reason in fault_.
void World::StartWorld() {
  std::lock_guard<std::mutex> guard(mu_);
  try {
    OpenStore();
  } catch (...) {
    UseMemoryOnly(u"ошибка при открытии базы");
  }
  if (memoryOnly_) {
    CreateDefault();
    ApplyRegisters(false);
    dirty_ = false;
    return;
  }
  std::u16string error;
  // The first session waits five times the usual limit, since another program may just be creating
  // or filling the same database. Refresh, called within, already loads the registers that are
  // there.
  if (!BeginTransaction(kDefaultBusyMs * 5, error)) {
    UseMemoryOnly(error);
    CreateDefault();
    dirty_ = false;
    return;
  }
  bool isNew = false;
  try {
    Stmt count(sql_->Handle(), "SELECT COUNT(*) FROM devices");
    isNew = count.Step() == SQLITE_ROW && count.Int(0) == 0;
    bool imported = false;
    // An empty devices table means a new database: the old state file is tried first, and default
    // registers are made only if it gave none.
    if (isNew) {
      std::u16string unreadable;
      ImportStateFile(imported, unreadable);
      if (!unreadable.empty()) {
        // The user's registers may be in there: nothing takes their place in
        // the database until the file can be read.
        sql_->Q("ROLLBACK").Run();
        UseMemoryOnly(unreadable);
        CreateDefault();
        ApplyRegisters(false);
        dirty_ = false;
        return;
      }
      if (!imported) CreateDefault();
    }
    ApplyRegisters(imported);
    // Forces a pass through WriteChanges. Registers without an entry in saved_, such as imported
    // or default ones, are written whole there; known ones are skipped unless the session touched
    // them.
    dirty_ = true;
    std::u16string text;
    if (EndTransaction(true, text) != 0) {
      UseMemoryOnly(text);
      return;
    }
    // Renamed only after the commit. Should the program stop in between, the file stays under its
    // old name, but it is not imported twice because the devices table is no longer empty.
    if (imported) {
      std::error_code ec;
      fs::path done = dir_ / kOldStateFile;
      done += ".imported";
      fs::rename(dir_ / kOldStateFile, done, ec);
    }
  } catch (...) {
    sql_->ResetAll();
    Exec(sql_->Handle(), "ROLLBACK");
    UseMemoryOnly(u"ошибка при чтении базы");
    // Registers that were loaded before the error are kept for the work in memory; the default
    // ones step in only when there are none.
    if (devices_.empty()) CreateDefault();
  }
}

// Ends in one of four ways: a missing file changes nothing, a good one fills the world and sets
// imported, one that cannot be read sets unreadable and stays in place, and one with wrong content
// is moved aside with a notice, after which the caller creates default registers.
void World::ImportStateFile(bool& imported, std::u16string& unreadable) {
  const fs::path file = dir_ / kOldStateFile;
  JsonFileRead read = ReadJsonFile(file);
  if (read.status == JsonFileRead::Missing) return;
  std::u16string why = U16(read.error);
  if (read.status == JsonFileRead::Ok) {
    try {
      const json& j = read.value;
      if (GetInt(j, "version", 0, 0, 1000) != 1) throw BadValue("version");
      const json* list = Member(j, "devices", json::value_t::array);
      if (!list || list->empty()) throw BadValue("devices");
      // The registers are built in a local list, so a bad value in the third of them does not
      // leave the first two in devices_.
      std::vector<Device> devices;
      for (const auto& jd : *list) devices.push_back(DeviceFromJson(jd));
      // The name is the primary key of the devices table and the key of saved_; two registers of
      // one name would overwrite each other there.
      for (size_t a = 0; a < devices.size(); ++a)
        for (size_t b = a + 1; b < devices.size(); ++b)
          if (devices[a].name == devices[b].name) throw BadValue("name");
      const json* params = Member(j, "driverParams", json::value_t::object);
      devices_ = std::move(devices);
      driverParams_ = params ? *params : json::object();
      fnSequence_ = static_cast<int>(GetInt(j, "fnSequence", 0, 0, INT32_MAX));
      imported = true;
      return;
    } catch (const BadValue& e) {
      why = u"неверное значение " + U16(e.what());
    } catch (const std::exception& e) {
      why = U16(e.what());
    }
  }
  if (read.status == JsonFileRead::Unreadable) {
    // Left where it is: it may become readable again.
    unreadable = u"файл " + U16(file.string()) + u" не прочитан (" + why + u")";
    return;
  }
  const fs::path aside = MoveAside(file);
  AddNotice(u"Файл состояния эмулятора не прочитан (" + why + u") и сохранен как " +
            U16(aside.filename().string()) + u"; создано новое состояние");
}

// ------------------------------------------------------------ sessions

bool World::BeginTransaction(int busyMs, std::u16string& error) {
  // Both marks belong to one session. They tell WriteChanges which registers to compare, so they
  // are emptied before the session can touch a register.
  touched_.clear();
  touchedAll_ = false;
  if (memoryOnly_ || !sql_) return false;
  sqlite3* db = sql_->Handle();
  sqlite3_busy_timeout(db, std::max(busyMs, 1));
  // IMMEDIATE takes the write lock at the start. No other program can commit between the Refresh
  // below and this session's COMMIT, so what the session reads is still current when it writes,
  // and seen_ + 1 is a version nobody else uses.
  if (!sql_->Q("BEGIN IMMEDIATE").Run()) {
    const int code = sqlite3_errcode(db) & 0xFF;
    error = code == SQLITE_BUSY || code == SQLITE_LOCKED ? std::u16string(u"Эмулятор занят другой программой")
                                                          : u"База эмулятора недоступна: " + SqlText(db);
    return false;
  }
  try {
    Refresh();
  } catch (...) {
    sql_->ResetAll();
    sql_->Q("ROLLBACK").Run();
    // What was half read is not this world's: the next session reads it
    // all again.
    seen_ = 0;
    saved_.clear();
    // Refresh returns early when the data version equals this field. The value -1 prevents a
    // match, so the reload really happens.
    dataVersion_ = -1;
    error = u"База эмулятора не прочитана";
    return false;
  }
  return true;
}

// Closes the session: the changed rows first, the tape next, COMMIT last. Returns 0 when the state
// is kept or there was nothing to keep, and -1 with a text after the session has been rolled back.
int World::EndTransaction(bool begun, std::u16string& text) {
  if (memoryOnly_) {
    dirty_ = false;
    // The tape still gets what was printed.
    std::string ignored;
    if (!tape_.empty()) FlushTape(ignored, nullptr);
    tape_.clear();
    return 0;
  }
  if (!begun) {
    // What this session did in memory is dropped.
    if (dirty_ || !tape_.empty()) {
      tape_.clear();
      dirty_ = false;
      seen_ = 0;
      saved_.clear();
    }
    return 0;
  }
  std::string error;
  bool ok = true;
  // Locks and tape count on their own, because a session may take a port or print without marking
  // a register dirty. A session that only read skips the writing and just commits.
  const bool changed = dirty_ || locks_ != savedLocks_ || !tape_.empty();
  if (changed) ok = WriteChanges(error);
  // The tape goes last but before the commit, so a failed tape write takes
  // the operation back; a failed commit takes the tape back.
  std::vector<std::pair<fs::path, off_t>> tapeSizes;
  if (ok && !tape_.empty()) ok = FlushTape(error, &tapeSizes);
  if (ok) {
    if (changed && FailWrites("commit")) {
      ok = false;
      error = "disk I/O error";
    } else if (!sql_->Q("COMMIT").Run()) {
      ok = false;
      error = sqlite3_errmsg(sql_->Handle());
    }
  }
  // Emptied on success and on failure alike, so the lines of an operation that was taken back are
  // not printed by the next session.
  tape_.clear();
  if (ok) {
    if (changed) RememberSaved();
    dirty_ = false;
    return 0;
  }
  sql_->Q("ROLLBACK").Run();
  // Each tape goes back to the length it had before this session's lines. The list also holds
  // tapes that were complete when a later tape or the commit failed.
  for (const auto& [path, size] : tapeSizes) ::truncate(path.c_str(), size);
  // The register is as the database has it: as before this session.
  dirty_ = false;
  seen_ = 0;
  saved_.clear();
  try {
    // LoadAll runs several queries. The transaction around them gives them one snapshot, so
    // another program's commit cannot fall between a register and its documents.
    if (sql_->Q("BEGIN").Run()) {
      LoadAll();
      sql_->Q("COMMIT").Run();
    }
  } catch (...) {
    sql_->ResetAll();
    sql_->Q("ROLLBACK").Run();
  }
  text = u"Состояние эмулятора не сохранено: " + U16(error);
  return -1;
}

// Appends each pending text to its tape. With sizes given, the length before writing is noted for
// each file, which lets the caller undo tapes already finished when a later step fails; in
// memory-only mode there is no commit to fail, and null is passed.
bool World::FlushTape(std::string& error, std::vector<std::pair<fs::path, off_t>>* sizes) {
  for (const auto& [path, text] : tape_) {
    if (FailWrites("tape")) {
      error = path.string() + ": " + std::strerror(ENOSPC);
      return false;
    }
    // A tape that would grow past its limit starts anew; the full one
    // becomes the previous tape, replacing the one before it.
    if (struct stat full {}; ::stat(path.c_str(), &full) == 0 && full.st_size > 0 &&
                             static_cast<uint64_t>(full.st_size) + text.size() > kTapeLimit) {
      // The open below creates the tape anew after the rename. The noted size is then 0, and a
      // failed commit empties the new file.
      std::error_code ec;
      fs::rename(path, PreviousTapePath(path), ec);
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
      error = path.string() + ": " + std::strerror(errno);
      return false;
    }
    struct stat st {};
    ::fstat(fd, &st);
    // Taken after the open and before the first write, so it is the length of the file that is
    // really appended to, also when the tape has just been renamed.
    if (sizes) sizes->emplace_back(path, st.st_size);  // what a failed commit cuts back to
    size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
      // write may take only a part of the text, so the loop goes on from done. An interrupted call
      // is repeated; a result of 0 counts as a full disk, as repeating it might never end.
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error = path.string() + ": " + std::strerror(n < 0 ? errno : ENOSPC);
        const int kept = ::ftruncate(fd, st.st_size);  // no half line stays
        (void)kept;
        ::close(fd);
        return false;
      }
      done += static_cast<size_t>(n);
    }
    ::close(fd);
  }
  return true;
}

// ------------------------------------------------------------ reading

void World::LoadMeta() {
  // A key without a row leaves its member as it was. Two of the four, registers and
  // logicalDevices, have no row until WriteChanges first saves them.
  Stmt& q = sql_->Q("SELECT key, value FROM meta WHERE key IN ('fnSequence', 'driverParams', 'registers', 'logicalDevices')");
  while (q.Step() == SQLITE_ROW) {
    const std::string key = q.Text(0);
    if (key == "fnSequence") {
      fnSequence_ = static_cast<int>(q.Int(1));
    } else if (key == "registers") {
      registersApplied_ = q.Text(1);
    } else if (key == "logicalDevices") {
      JsonFileRead p = ParseJsonText(q.Text(1));
      // A text that does not parse, or is not an object, is replaced by an empty object instead of
      // failing the whole load.
      logicalDevices_ = p.status == JsonFileRead::Ok && p.value.is_object() ? std::move(p.value) : json::object();
    } else {
      JsonFileRead p = ParseJsonText(q.Text(1));
      driverParams_ = p.status == JsonFileRead::Ok ? std::move(p.value) : json::object();
    }
  }
  q.Reset();
  // These copies are what WriteChanges compares with. The JSON values are kept as dumped text, so
  // comparing them is a plain string comparison.
  savedFnSequence_ = fnSequence_;
  savedParams_ = driverParams_.dump();
  savedLogicalDevices_ = logicalDevices_.dump();
  savedRegisters_ = registersApplied_;
}

void World::LoadLocks() {
  locks_.clear();
  lockPids_.clear();
  const int64_t me = ::getpid();
  Stmt& q = sql_->Q("SELECT port, pid, control FROM port_locks");
  while (q.Step() == SQLITE_ROW) {
    const std::string port = q.Text(0);
    const int64_t pid = q.Int(1);
    // The control number means something only inside the process that wrote it. A row of this
    // process gives it back; a row of another gives the marker kOtherProcess, and its pid goes to
    // lockPids_ for DropDeadLocks. A row (COM1, pid 500, control 3) reads as 3 in process 500 and
    // as kOtherProcess elsewhere.
    if (pid == me) {
      locks_[port] = static_cast<uint64_t>(q.Int(2));
    } else {
      locks_[port] = kOtherProcess;
      lockPids_[port] = pid;
    }
  }
  q.Reset();
  // The baseline for WriteChanges: a port that later disappears from locks_ or changes its owner
  // is found by comparing with this copy.
  savedLocks_ = locks_;
}

void World::DropDeadLocks() {
  for (auto it = lockPids_.begin(); it != lockPids_.end();) {
    // Signal 0 delivers nothing and only tests whether the process exists. Only ESRCH means it is
    // gone; a refusal for lack of rights comes from a living process, whose lock stays.
    if (::kill(static_cast<pid_t>(it->second), 0) != 0 && errno == ESRCH) {
      // Its owner is gone: the write frees it, unless the port was freed by
      // an administrator meanwhile and is held by a control of this program.
      auto lock = locks_.find(it->first);
      // Erasing the port here does not touch the database. WriteChanges later finds it in
      // savedLocks_ but not in locks_ and deletes the row.
      if (lock != locks_.end() && lock->second == kOtherProcess) locks_.erase(lock);
      it = lockPids_.erase(it);
    } else {
      ++it;
    }
  }
}

// Puts the parts that are stored as rows of their own back into the state's JSON and builds a new
// register from it. Whatever can throw comes before the first move out of d, so bad text leaves d
// as it was.
void World::LoadDevice(Device& d, const std::string& state, const std::string& tables,
                       const std::string& lastDocument, bool withArchive) {
  JsonFileRead s = ParseJsonText(state);
  if (s.status != JsonFileRead::Ok) throw BadValue("state");
  json& j = s.value;
  JsonFileRead t = ParseJsonText("{\"t\":" + tables + "}");
  JsonFileRead l = ParseJsonText("{\"l\":" + lastDocument + "}");
  if (t.status != JsonFileRead::Ok || l.status != JsonFileRead::Ok) throw BadValue("tables");
  j["tables"] = std::move(t.value["t"]);
  if (j.contains("fiscal") && j["fiscal"].is_object()) j["fiscal"]["lastDocument"] = std::move(l.value["l"]);
  // The archive stays where it is (no copy): only its new rows are read.
  Device next = DeviceFromJson(j);
  // With the same fnSerial the loaded documents are carried over, and Refresh adds only the newer
  // rows. After a change of fnSerial they belong to another archive and are left behind; Refresh
  // then sees a different archive id and calls LoadArchive.
  if (!withArchive && next.fnSerial == d.fnSerial) next.fiscal.docs = std::move(d.fiscal.docs);
  next.wares = std::move(d.wares);  // their rows are read on their own
  d = std::move(next);
}

void World::LoadArchive(Device& d) {
  // Starts from a new archive rather than emptying the old one. The callers take a Snapshot
  // afterwards, which records its id as the saved one.
  d.fiscal.docs = DocArchive{};
  Stmt& q = sql_->Q(
      "SELECT number, type, date_time, fiscal_sign, ofd_ticket, session, operation, total, receipt_number, "
      "registration, unconfirmed, first_unconfirmed, IFNULL(x.tlv, ''), " VELMOR_TICKET_COLUMNS
      " FROM documents LEFT JOIN document_tlv x USING(device, fn, number) WHERE device = ? AND fn = ? ORDER BY number");
  q.Bind(1, d.name).Bind(2, Utf8(d.fnSerial));
  while (q.Step() == SQLITE_ROW) d.fiscal.docs.push_back(DocFrom(q, 0));
  q.Reset();
}

// Searches by the fn serial alone, whichever register the rows stand under. WriteDevice deletes
// only documents of the register's present fnSerial, so those of an earlier one remain to be found
// here.
std::vector<FiscalDoc> World::StoredDocuments(const std::u16string& fnSerial) {
  std::vector<FiscalDoc> docs;
  if (memoryOnly_ || !sql_) return docs;
  Stmt& q = sql_->Q(
      "SELECT number, type, date_time, fiscal_sign, ofd_ticket, session, operation, total, receipt_number, "
      "registration, unconfirmed, first_unconfirmed, IFNULL(x.tlv, ''), " VELMOR_TICKET_COLUMNS
      " FROM documents LEFT JOIN document_tlv x USING(device, fn, number) WHERE fn = ? ORDER BY number");
  q.Bind(1, Utf8(fnSerial));
  while (q.Step() == SQLITE_ROW) docs.push_back(DocFrom(q, 0));
  q.Reset();
  return docs;
}

void World::LoadLines(Device& d) {
  d.fiscal.lines.clear();
  Stmt& q = sql_->Q("SELECT line FROM receipt_lines WHERE device = ? ORDER BY idx");
  q.Bind(1, d.name);
  while (q.Step() == SQLITE_ROW) {
    JsonFileRead l = ParseJsonText(q.Text(0));
    if (l.status != JsonFileRead::Ok) throw BadValue("lines");
    d.fiscal.lines.push_back(ReceiptLineFromJson(l.value));
  }
  q.Reset();
}

// Collects the small fields whose change makes WriteDevice write the state text again. Tables,
// last document, lines, Z buffer, marking, documents and wares are missing because they have rows
// and comparisons of their own. A field added to the stored state has to be copied here too,
// otherwise a change of it alone is not saved.
World::Core World::CoreOf(const Device& d) {
  Core c;
  c.profileKey = d.profileKey;
  c.host = d.host;
  c.hardwareId = d.hardwareId;
  c.serial = d.serial;
  c.fnSerial = d.fnSerial;
  c.connectionType = d.connectionType;
  c.comNumber = d.comNumber;
  c.baudCode = d.baudCode;
  c.tcpPort = d.tcpPort;
  c.fnLifeState = d.fnLifeState;
  c.sessionNumber = d.sessionNumber;
  c.documentNumber = d.documentNumber;
  c.ecrFlags = d.ecrFlags;
  c.fmFlags = d.fmFlags;
  c.previousMode = d.previousMode;
  c.sessionOpen = d.sessionOpen;
  c.scPasswordHash = d.scPasswordHash;
  c.authKeyPresent = d.authKeyPresent;
  c.receiptOpen = d.receiptOpen;
  c.nonfiscalOpen = d.nonfiscalOpen;
  c.openDocumentNumber = d.openDocumentNumber;
  c.clockOffset = d.clockOffset;
  c.sessionOpenedAt = d.sessionOpenedAt;
  c.netRestartAt = d.netRestartAt;
  c.ofdSendFrom = d.ofdSendFrom;
  c.dfuUntil = d.dfuUntil;
  c.fastEthernet = d.fastEthernet;
  c.fm = d.fm;
  c.pendingDate = d.pendingDate;
  c.exchange = d.exchange;
  const FiscalState& f = d.fiscal;
  c.registrations = f.registrations;
  c.tags = f.tags;
  c.composite = f.composite;
  c.currentItem = f.currentItem;
  c.openDocument = f.openDocument;
  c.receiptType = f.receiptType;
  c.receiptNumber = f.receiptNumber;
  c.expiry = f.expiry;
  c.cash = f.cash;
  c.cashIn = f.cashIn;
  c.cashOut = f.cashOut;
  c.shift = f.shift;
  c.grand = f.grand;
  return c;
}

// Records what the database holds for a register. The documents are not copied: their count, the
// archive's id and the fn serial are enough to tell appended documents from a replaced archive.
// The callers set position and archiveEpoch themselves, as both come from the row or its order.
void World::Snapshot(const Device& d, Saved& s) const {
  s.core = CoreOf(d);
  s.tables = d.tables;
  s.lastDocument = d.fiscal.lastDocument;
  s.lines = d.fiscal.lines;
  s.zBuffer = d.fiscal.zBuffer;
  s.marking = d.fiscal.marking;
  s.docCount = d.fiscal.docs.size();
  s.archiveId = d.fiscal.docs.Id();
  s.fnSerial = d.fnSerial;
}

void World::LoadAll() {
  devices_.clear();
  saved_.clear();
  dataVersion_ = DataVersion();
  Stmt& c = sql_->Q("SELECT IFNULL(MAX(version), 0) FROM devices");
  // The highest version of all registers is the point up to which this world has read. An empty
  // table gives 0, which makes Refresh take the full load again.
  seen_ = c.Step() == SQLITE_ROW ? c.Int(0) : 0;
  c.Reset();
  for (const DeviceRow& r : DeviceRows(*sql_, 0)) {
    Device d;
    LoadDevice(d, r.state, r.tables, r.last, true);
    // The name stands both in the row and in its JSON. They must agree, because saved_ and the
    // joined tables go by the row's name and WriteDevice goes by the register's.
    if (d.name != r.name) throw BadValue("name");
    ReadZBuffer(r.zBuffer, d.fiscal);
    ReadMarking(r.marking, d.fiscal);
    LoadArchive(d);
    LoadLines(d);
    LoadWares(*sql_, d);
    devices_.push_back(std::move(d));
    Saved& s = saved_[r.name];
    Snapshot(devices_.back(), s);
    // The index in the list, not the stored number: WriteDevice compares with the index, so gaps
    // in the stored positions alone do not count as a change.
    s.position = static_cast<int>(devices_.size()) - 1;
    s.archiveEpoch = r.archive;
  }
  LoadMeta();
  LoadLocks();
}

// The value has meaning only on this connection and only in comparison with an earlier one. If it
// cannot be read, -1 is returned.
int64_t World::DataVersion() {
  Stmt& q = sql_->Q("PRAGMA data_version");
  const int64_t v = q.Step() == SQLITE_ROW ? q.Int(0) : -1;
  q.Reset();
  return v;
}

void World::Refresh() {
  // Another connection's commit changes the data version; this one's own
  // commits do not.
  const int64_t data = DataVersion();
  if (data == dataVersion_ && !devices_.empty()) return;
  // Version 0 is the sign for starting over. BeginTransaction sets it after a failed read, when
  // the registers in memory may be a mixture.
  if (seen_ == 0 || devices_.empty()) {
    LoadAll();
    return;
  }
  dataVersion_ = data;
  Stmt& c = sql_->Q("SELECT IFNULL(MAX(version), 0) FROM devices");
  // Read now but stored in seen_ only at the end, since the queries in between still need the old
  // value to find what is newer.
  const int64_t change = c.Step() == SQLITE_ROW ? c.Int(0) : 0;
  c.Reset();
  // Only what changed since: the registers' rows, then their documents.
  for (const DeviceRow& r : DeviceRows(*sql_, seen_)) {
    auto it = std::find_if(devices_.begin(), devices_.end(), [&](const Device& d) { return d.name == r.name; });
    Saved& s = saved_[r.name];
    const bool known = it != devices_.end();
    Device fresh;
    Device& d = known ? *it : fresh;
    // The epoch rises when a register's archive is replaced rather than extended. If it is the one
    // last seen, the documents in memory stay and the query on documents below adds the rest;
    // otherwise they are read in full.
    const bool newArchive = !known || s.archiveEpoch != r.archive;
    LoadDevice(d, r.state, r.tables, r.last, newArchive);
    ReadZBuffer(r.zBuffer, d.fiscal);
    ReadMarking(r.marking, d.fiscal);
    if (newArchive || d.fiscal.docs.Id() != s.archiveId) LoadArchive(d);
    LoadLines(d);
    // A register already known gets its changed wares from the query on wares below; a new one
    // needs all of them, old versions included.
    if (!known) LoadWares(*sql_, d);
    if (!known) devices_.push_back(std::move(fresh));
    // After the move fresh, and with it d, is an emptied object, so the register is looked up
    // again in its final place.
    Device& now = known ? *it : devices_.back();
    Snapshot(now, s);
    s.position = static_cast<int>(r.position);
    s.archiveEpoch = r.archive;
  }
  Stmt& docs = sql_->Q(
      "SELECT device, fn, number, type, date_time, fiscal_sign, ofd_ticket, session, operation, total, "
      "receipt_number, registration, unconfirmed, first_unconfirmed, IFNULL(x.tlv, ''), " VELMOR_TICKET_COLUMNS
      " FROM documents LEFT JOIN document_tlv x USING(device, fn, number) WHERE version > ?");
  docs.Bind(1, seen_);
  while (docs.Step() == SQLITE_ROW) {
    const std::string name = docs.Text(0);
    for (Device& d : devices_) {
      // The register may have rows of an earlier fn; only those of its present fnSerial belong to
      // the archive in memory.
      if (d.name != name || Utf8(d.fnSerial) != docs.Text(1)) continue;
      // The row is either a new document or an older one whose version was raised because its
      // ticket arrived.
      d.fiscal.docs.Put(DocFrom(docs, 2));
      Saved& s = saved_[name];
      // Snapshot counted the documents before these came in. Without the new count WriteDevice
      // would take them for unsaved and write them again.
      s.docCount = d.fiscal.docs.size();
      s.archiveId = d.fiscal.docs.Id();
    }
  }
  docs.Reset();
  Stmt& wares = sql_->Q("SELECT device, code, ware FROM wares WHERE version > ?");
  wares.Bind(1, seen_);
  while (wares.Step() == SQLITE_ROW) {
    const std::string name = wares.Text(0);
    for (Device& d : devices_)
      if (d.name == name) PutWareRow(d, wares.Int(1), wares.Text(2));
  }
  wares.Reset();
  LoadMeta();
  LoadLocks();
  seen_ = change;
}

// ------------------------------------------------------------ writing

bool World::WriteDevice(Device& d, int position, std::string& error) {
  // Registers written in the same session share this number. If seen_ is 41, their rows get 42,
  // and another program that has read up to 41 picks them all up.
  const int64_t version = seen_ + 1;
  auto it = saved_.find(d.name);
  // Decided before saved_[d.name] below, which creates an empty entry for a register not seen
  // before. For such a register each part counts as changed.
  const bool known = it != saved_.end();
  Saved& s = saved_[d.name];
  Core core = CoreOf(d);
  const bool stateChanged = !known || !(core == s.core) || s.position != position;
  const std::string state = stateChanged ? DeviceToJson(d, true).dump() : std::string();
  const bool tablesChanged = !known || d.tables != s.tables;
  const bool lastChanged = !known || d.fiscal.lastDocument != s.lastDocument;
  const bool linesChanged = !known || d.fiscal.lines != s.lines;
  const bool zChanged = !known || d.fiscal.zBuffer != s.zBuffer;
  const bool markingChanged = !known || d.fiscal.marking != s.marking;
  const std::set<int> wareChanges = d.wares.TakeChanged();
  // The archive counts as replaced when its id or the fn serial differs or when it has become
  // shorter. In all other cases it can only have grown, and the rows already stored are left
  // alone.
  const bool newArchive = !known || d.fiscal.docs.Id() != s.archiveId || d.fnSerial != s.fnSerial ||
                          d.fiscal.docs.size() < s.docCount;
  const std::vector<int> ticketed = d.fiscal.docs.TakeTicketed();
  const bool docsChanged = newArchive || d.fiscal.docs.size() != s.docCount || !ticketed.empty();
  if (!stateChanged && !tablesChanged && !lastChanged && !linesChanged && !docsChanged && !zChanged &&
      !markingChanged && wareChanges.empty())
    return true;
  sqlite3* db = sql_->Handle();
  auto fail = [&]() {
    error = sqlite3_errmsg(db);
    return false;
  };
  // A new epoch makes other programs drop their documents and read the archive again. A register
  // written for the first time needs no such sign and starts with the entry's value.
  const int64_t epoch = s.archiveEpoch + (newArchive && known ? 1 : 0);
  if (!known) {
    Stmt& q = sql_->Q(
        "INSERT OR REPLACE INTO devices(name, position, version, archive, state) VALUES(?, ?, ?, ?, ?)");
    q.Bind(1, d.name).Bind(2, int64_t{position}).Bind(3, version).Bind(4, epoch).Bind(5, state);
    if (!q.Run()) return fail();
  } else {
    if (stateChanged) {
      Stmt& v = sql_->Q("UPDATE devices SET version = ?, position = ?, archive = ?, state = ? WHERE name = ?");
      v.Bind(1, version).Bind(2, int64_t{position}).Bind(3, epoch).Bind(4, state);
      if (!v.Bind(5, d.name).Run()) return fail();
    } else {
      // The version must rise even when the state text is the same. DeviceRows selects registers
      // by it, and seen_ is taken from the devices table alone, so a change that only touched
      // lines or wares would otherwise pass unnoticed.
      Stmt& v = sql_->Q("UPDATE devices SET version = ?, position = ?, archive = ? WHERE name = ?");
      if (!v.Bind(1, version).Bind(2, int64_t{position}).Bind(3, epoch).Bind(4, d.name).Run()) return fail();
    }
  }
  // The large texts live in rows of their own, so a change of the state
  // does not write them again.
  if (tablesChanged && !sql_->Q("INSERT OR REPLACE INTO device_tables(name, tables) VALUES(?, ?)")
                            .Bind(1, d.name)
                            .Bind(2, TablesToJson(d).dump())
                            .Run())
    return fail();
  if (lastChanged && !sql_->Q("INSERT OR REPLACE INTO device_last_document(name, last_document) VALUES(?, ?)")
                          .Bind(1, d.name)
                          .Bind(2, LinesJson(d.fiscal.lastDocument))
                          .Run())
    return fail();
  if (zChanged && !sql_->Q("INSERT OR REPLACE INTO device_zbuffer(name, reports) VALUES(?, ?)")
                       .Bind(1, d.name)
                       .Bind(2, ZBufferText(d.fiscal))
                       .Run())
    return fail();
  if (markingChanged && !sql_->Q("INSERT OR REPLACE INTO device_marking(name, marking) VALUES(?, ?)")
                             .Bind(1, d.name)
                             .Bind(2, MarkingToJson(d.fiscal.marking).dump())
                             .Run())
    return fail();
  if (!wareChanges.empty()) {
    Stmt& q = sql_->Q("INSERT OR REPLACE INTO wares(device, code, ware, version) VALUES(?, ?, ?, ?)");
    for (int code : wareChanges) {
      const Ware* w = d.wares.Find(code);
      const std::string text = w ? WareToJson(*w).dump() : std::string();
      if (!q.Bind(1, d.name).Bind(2, int64_t{code}).Bind(3, text).Bind(4, version).Run()) return fail();
    }
  }
  if (linesChanged) {
    // Lines the receipt already had are skipped. With A, B, C stored and A, B, D, E now, from
    // stops at 2, the rows from index 2 on are deleted, and D and E go in as 2 and 3. A receipt
    // that only grew needs no delete.
    size_t from = 0;
    if (known)
      while (from < d.fiscal.lines.size() && from < s.lines.size() && d.fiscal.lines[from] == s.lines[from]) ++from;
    if (known && from < s.lines.size() &&
        !sql_->Q("DELETE FROM receipt_lines WHERE device = ? AND idx >= ?").Bind(1, d.name).Bind(2, int64_t(from)).Run())
      return fail();
    // A register not known here may still have lines stored under its name; they go before its own
    // are written.
    if (!known && !sql_->Q("DELETE FROM receipt_lines WHERE device = ?").Bind(1, d.name).Run()) return fail();
    Stmt& ins = sql_->Q("INSERT OR REPLACE INTO receipt_lines(device, idx, line) VALUES(?, ?, ?)");
    for (size_t i = from; i < d.fiscal.lines.size(); ++i)
      if (!ins.Bind(1, d.name).Bind(2, int64_t(i)).Bind(3, ReceiptLineToJson(d.fiscal.lines[i]).dump()).Run())
        return fail();
  }
  if (docsChanged) {
    const std::string fn = Utf8(d.fnSerial);
    // Documents are appended, so the saved count is the index of the first new one: with 120 saved
    // and 122 now, only the elements 120 and 121 are inserted.
    size_t from = s.docCount;
    if (newArchive) {
      from = 0;
      // The documents, their tags and their tickets are deleted together, since the three tables
      // share the key and a later number could otherwise meet an old tag or ticket. Rows of other
      // fn serials stay.
      if (!sql_->Q("DELETE FROM documents WHERE device = ? AND fn = ?").Bind(1, d.name).Bind(2, fn).Run() ||
          !sql_->Q("DELETE FROM document_tlv WHERE device = ? AND fn = ?").Bind(1, d.name).Bind(2, fn).Run() ||
          !sql_->Q("DELETE FROM document_ticket WHERE device = ? AND fn = ?").Bind(1, d.name).Bind(2, fn).Run())
        return fail();
    }
    auto putTicket = [&](const FiscalDoc& x) {
      Stmt& k = sql_->Q("INSERT OR REPLACE INTO document_ticket(device, fn, number, date_time, sign) VALUES(?, ?, ?, ?, ?)");
      return k.Bind(1, d.name).Bind(2, fn).Bind(3, int64_t{x.number}).Bind(4, x.ticketDateTime).Bind(5, TlvToHex(x.ticketSign)).Run();
    };
    Stmt& ins = sql_->Q(
        "INSERT OR REPLACE INTO documents(device, fn, number, type, date_time, fiscal_sign, ofd_ticket, session, "
        "operation, total, receipt_number, registration, unconfirmed, first_unconfirmed, version, added) "
        "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (size_t i = from; i < d.fiscal.docs.size(); ++i) {
      const FiscalDoc& x = d.fiscal.docs[i];
      ins.Bind(1, d.name).Bind(2, fn).Bind(3, int64_t{x.number}).Bind(4, int64_t{x.type}).Bind(5, x.dateTime);
      ins.Bind(6, int64_t{x.fiscalSign}).Bind(7, int64_t{x.ofdTicket}).Bind(8, int64_t{x.sessionNumber});
      ins.Bind(9, int64_t{x.operationType}).Bind(10, x.total).Bind(11, int64_t{x.receiptNumber});
      ins.Bind(12, int64_t{x.registration}).Bind(13, int64_t{x.unconfirmed}).Bind(14, x.firstUnconfirmed);
      if (!ins.Bind(15, version).Bind(16, version).Run()) return fail();
      if (!x.ticketSign.empty() && !putTicket(x)) return fail();
      // Only documents with tags get a row in document_tlv; the queries read a missing one as an
      // empty text. The ticket is written before this line, so it is stored for a document without
      // tags too.
      if (x.tlv.empty()) continue;
      Stmt& tlv = sql_->Q("INSERT OR REPLACE INTO document_tlv(device, fn, number, tlv) VALUES(?, ?, ?, ?)");
      if (!tlv.Bind(1, d.name).Bind(2, fn).Bind(3, int64_t{x.number}).Bind(4, TlvToHex(x.tlv)).Run()) return fail();
    }
    if (!newArchive) {
      // Marks documents that were stored earlier and have got their ticket since. The raised
      // version lets Refresh in other programs find them, while added keeps the version of the
      // first insert. After a replaced archive this is not needed, as each row has just been
      // written.
      Stmt& t = sql_->Q("UPDATE documents SET ofd_ticket = 1, version = ? WHERE device = ? AND fn = ? AND number = ?");
      for (int number : ticketed) {
        if (!t.Bind(1, version).Bind(2, d.name).Bind(3, fn).Bind(4, int64_t{number}).Run()) return fail();
        const FiscalDoc* x = d.fiscal.docs.Find(number);
        if (x && !x->ticketSign.empty() && !putTicket(*x)) return fail();
      }
    }
  }
  // Reached only when something was written. RememberSaved raises seen_ on this flag, so a dirty
  // session without a real difference uses up no version.
  wroteDevice_ = true;
  // What the database holds now (a failed commit reloads it all anyway).
  s.position = position;
  s.archiveEpoch = epoch;
  if (stateChanged) s.core = std::move(core);
  if (tablesChanged) s.tables = d.tables;
  if (lastChanged) s.lastDocument = d.fiscal.lastDocument;
  if (linesChanged) s.lines = d.fiscal.lines;
  if (zChanged) s.zBuffer = d.fiscal.zBuffer;
  if (markingChanged) s.marking = d.fiscal.marking;
  s.docCount = d.fiscal.docs.size();
  s.archiveId = d.fiscal.docs.Id();
  s.fnSerial = d.fnSerial;
  return true;
}

// Writes registers and settings only for a dirty session, but compares the port locks each time.
// The first failure returns false with the message, and the caller rolls the whole session back.
bool World::WriteChanges(std::string& error) {
  sqlite3* db = sql_->Handle();
  wroteDevice_ = false;
  if (dirty_) {
    for (size_t i = 0; i < devices_.size(); ++i) {
      Device& d = devices_[i];
      // A register this session did not reach is as it was.
      if (!touchedAll_ && saved_.count(d.name) &&
          std::find(touched_.begin(), touched_.end(), &d) == touched_.end())
        continue;
      if (!WriteDevice(d, static_cast<int>(i), error)) return false;
    }
    const std::string params = driverParams_.dump();
    // Driver parameters, logical devices, applied registers and the fn sequence are each compared
    // with the copy from LoadMeta or the last commit, so an unchanged setting costs no write.
    if (params != savedParams_ &&
        !sql_->Q("UPDATE meta SET value = ? WHERE key = 'driverParams'").Bind(1, params).Run()) {
      error = sqlite3_errmsg(db);
      return false;
    }
    const std::string logical = logicalDevices_.dump();
    if (logical != savedLogicalDevices_ &&
        !sql_->Q("INSERT OR REPLACE INTO meta(key, value) VALUES('logicalDevices', ?)").Bind(1, logical).Run()) {
      error = sqlite3_errmsg(db);
      return false;
    }
    if (registersApplied_ != savedRegisters_ &&
        !sql_->Q("INSERT OR REPLACE INTO meta(key, value) VALUES('registers', ?)").Bind(1, registersApplied_).Run()) {
      error = sqlite3_errmsg(db);
      return false;
    }
    if (fnSequence_ != savedFnSequence_ &&
        !sql_->Q("UPDATE meta SET value = ? WHERE key = 'fnSequence'").Bind(1, int64_t{fnSequence_}).Run()) {
      error = sqlite3_errmsg(db);
      return false;
    }
  }
  if (locks_ != savedLocks_) {
    // Rows of ports that were freed or changed hands are deleted first. This also clears the locks
    // that DropDeadLocks took out of locks_.
    for (const auto& [port, owner] : savedLocks_) {
      auto now = locks_.find(port);
      if (now != locks_.end() && now->second == owner) continue;
      if (!sql_->Q("DELETE FROM port_locks WHERE port = ?").Bind(1, port).Run()) {
        error = sqlite3_errmsg(db);
        return false;
      }
    }
    const int64_t me = ::getpid();
    for (const auto& [port, owner] : locks_) {
      // Such a row belongs to the other process and is already stored with its pid; writing it
      // here would put this process's pid on it.
      if (owner == kOtherProcess) continue;
      auto was = savedLocks_.find(port);
      if (was != savedLocks_.end() && was->second == owner) continue;
      Stmt& q = sql_->Q("INSERT OR REPLACE INTO port_locks(port, pid, control) VALUES(?, ?, ?)");
      if (!q.Bind(1, port).Bind(2, me).Bind(3, static_cast<int64_t>(owner)).Run()) {
        error = sqlite3_errmsg(db);
        return false;
      }
    }
  }
  return true;
}

// Runs only after a successful commit. Raised earlier, seen_ and the copies would claim rows that
// a rollback has just removed.
void World::RememberSaved() {
  // One step is enough for any number of registers, because WriteDevice gave all of them seen_ +
  // 1. The next session of this world then does not read its own rows back as news.
  if (wroteDevice_) seen_ = seen_ + 1;
  if (dirty_) {
    savedParams_ = driverParams_.dump();
    savedLogicalDevices_ = logicalDevices_.dump();
    savedFnSequence_ = fnSequence_;
    savedRegisters_ = registersApplied_;
  }
  // Outside the dirty branch, because WriteChanges saves the locks of a session that is not dirty
  // as well.
  savedLocks_ = locks_;
}

}  // namespace velmor::emu
