// A thin owner of an SQLite connection and its statements.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace velmor::emu {

class Stmt {
 public:
  Stmt(sqlite3* db, const char* sql);
  ~Stmt();
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;

  bool Ok() const { return st_ != nullptr; }
  Stmt& Bind(int i, int64_t v);
  Stmt& Bind(int i, double v);
  Stmt& Bind(int i, const std::string& v);
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int Step();
  // Runs a statement that returns no rows; false on an error.
  bool Run();
  void Reset();
  int64_t Int(int col) const;
  double Real(int col) const;
  std::string Text(int col) const;

 private:
  sqlite3_stmt* st_ = nullptr;
};

// A connection with its prepared statements, kept for reuse.
class Database {
 public:
  explicit Database(sqlite3* db) : db_(db) {}
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  sqlite3* Handle() const { return db_; }
  // The statement of that text (a literal: its address is the key), reset.
  Stmt& Q(const char* sql);
  // Resets every kept statement: one left stepping by an exception would
  // keep its read open past the transaction's end.
  void ResetAll();
  // Leaves the connection open for good: after a fork the child must not
  // close what the parent uses.
  void Abandon() { db_ = nullptr; }

 private:
  sqlite3* db_;
  std::map<const char*, std::unique_ptr<Stmt>> cache_;
};

// Runs statements without results; false (with the error) on failure.
bool Exec(sqlite3* db, const char* sql, std::string* error = nullptr);

}  // namespace velmor::emu
