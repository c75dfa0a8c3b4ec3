/*
 * Prepares each SQL text once per connection and then reuses it. Database::Q looks the text up by
 * the pointer, compiles it on first use and hands it out reset; the caller chains Bind calls and
 * ends with Run, or steps row by row and resets afterwards. Parameters count from 1, columns from
 * 0.
 */
#include "emulator/Sqlite.h"

namespace velmor::emu {

Stmt::Stmt(sqlite3* db, const char* sql) {
  if (sqlite3_prepare_v2(db, sql, -1, &st_, nullptr) != SQLITE_OK) {
    sqlite3_finalize(st_);
    st_ = nullptr;
  }
}

Stmt::~Stmt() { sqlite3_finalize(st_); }

Stmt& Stmt::Bind(int i, int64_t v) {
  if (st_) sqlite3_bind_int64(st_, i, v);
  return *this;
}

Stmt& Stmt::Bind(int i, double v) {
  if (st_) sqlite3_bind_double(st_, i, v);
  return *this;
}

Stmt& Stmt::Bind(int i, const std::string& v) {
  if (st_) sqlite3_bind_text(st_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
  return *this;
}

// A statement that failed to prepare is noticed here: Bind passes over it silently, Step answers
// SQLITE_MISUSE and Run therefore returns false.
int Stmt::Step() { return st_ ? sqlite3_step(st_) : SQLITE_MISUSE; }

bool Stmt::Run() {
  const int rc = Step();
  Reset();
  return rc == SQLITE_DONE || rc == SQLITE_ROW;
}

void Stmt::Reset() {
  if (!st_) return;
  sqlite3_reset(st_);
  sqlite3_clear_bindings(st_);
}

int64_t Stmt::Int(int col) const { return sqlite3_column_int64(st_, col); }
double Stmt::Real(int col) const { return sqlite3_column_double(st_, col); }
std::string Stmt::Text(int col) const {
  const unsigned char* t = sqlite3_column_text(st_, col);
  return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(st_, col)))
           : std::string();
}

Database::~Database() {
  if (!db_) {
    for (auto& [sql, st] : cache_) st.release();  // belongs to the abandoned connection
    return;
  }
  // The statements go before their connection; left to the member's own destructor they would be
  // finalized only after the close.
  cache_.clear();
  sqlite3_close_v2(db_);
}

Stmt& Database::Q(const char* sql) {
  auto& slot = cache_[sql];
  if (!slot) slot = std::make_unique<Stmt>(db_, sql);
  slot->Reset();
  return *slot;
}

void Database::ResetAll() {
  for (auto& [sql, stmt] : cache_)
    if (stmt) stmt->Reset();
}

bool Exec(sqlite3* db, const char* sql, std::string* error) {
  char* msg = nullptr;
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
  if (rc != SQLITE_OK && error) *error = msg ? msg : sqlite3_errstr(rc);
  sqlite3_free(msg);
  return rc == SQLITE_OK;
}

}  // namespace velmor::emu
