// The emulator world's database as another program writes it, for the
// targets that leave rows of the register com1 for the running register to
// read: one transaction per write, ended by a version of the register's row
// that it has not read yet, so its next call reads the rows again.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <string_view>

#include "fuzz/EmulatorWorld.h"
#include "fuzz/FuzzSupport.h"

namespace fuzz {

class StoreRows {
 public:
  // Opens the world's database; the register must have made it already.
  explicit StoreRows(const EmulatorWorld& World) {
    Check(sqlite3_open_v2((World.Dir() / "state.db").c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK,
          "the database opens");
    sqlite3_busy_timeout(db_, 5000);
    sqlite3_exec(db_, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
  }
  ~StoreRows() { sqlite3_close(db_); }
  StoreRows(const StoreRows&) = delete;
  StoreRows& operator=(const StoreRows&) = delete;

  // Runs Rows (which writes with the version given) in one transaction.
  void Write(const std::function<void(sqlite3*, int64_t)>& Rows) {
    version_ += 1000;
    sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    Rows(db_, version_);
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db_, "UPDATE devices SET version = ? WHERE name = 'com1'", -1, &q, nullptr);
    sqlite3_bind_int64(q, 1, version_);
    sqlite3_step(q);
    sqlite3_finalize(q);
    Check(sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK, "the rows are written");
  }

  // One statement with one text bound.
  static void Run(sqlite3* Db, const char* Sql, std::string_view Text) {
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(Db, Sql, -1, &q, nullptr);
    sqlite3_bind_text(q, 1, Text.data(), static_cast<int>(Text.size()), SQLITE_TRANSIENT);
    sqlite3_step(q);
    sqlite3_finalize(q);
  }

 private:
  sqlite3* db_ = nullptr;
  int64_t version_ = 1000000;
};

}  // namespace fuzz
