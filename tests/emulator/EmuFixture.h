// Each test gets its own state folder and so its own world: the module's
// world lives while a control holds it, and the first control of a test
// reads the folder named by VELMOR_STATE_DIR.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "common/Utf.h"
#include "driver/VelmorLib_TLB.h"

namespace emutest {

namespace fs = std::filesystem;

inline std::string Narrow(const std::u16string& s) { return velmor::ToUtf8(s); }

class EmuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "velmor-emu-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    ::setenv("VELMOR_STATE_DIR", dir_.c_str(), 1);
    for (const char* v : {"VELMOR_EMU_FAIL_CREATE", "VELMOR_EMU_SCRIPT", "VELMOR_EMU_FRESH_FN", "VELMOR_EMU_REGISTERED_FN",
                          "VELMOR_EMU_MODEL_PARAMS", "VELMOR_EMU_FONTS", "VELMOR_EMU_DEVICE_INFO"}) ::unsetenv(v);
  }
  void TearDown() override {
    for (const char* v : {"VELMOR_EMU_FAIL_CREATE", "VELMOR_EMU_SCRIPT", "VELMOR_EMU_FRESH_FN", "VELMOR_EMU_REGISTERED_FN",
                          "VELMOR_EMU_MODEL_PARAMS", "VELMOR_EMU_FONTS", "VELMOR_EMU_DEVICE_INFO"}) ::unsetenv(v);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  const fs::path& Dir() const { return dir_; }
  // The world's database; the old state file that a new database imports.
  fs::path Database() const { return dir_ / "state.db"; }
  fs::path StateFile() const { return dir_ / "state.json"; }

  static std::unique_ptr<velmor::TVelmor> NewDriver() { return std::make_unique<velmor::TVelmor>(); }

  // A driver on the default serial register (COM1, 115200).
  static std::unique_ptr<velmor::TVelmor> Com1() {
    auto d = NewDriver();
    d->set_ConnectionType(0);
    d->set_ComNumber(1);
    d->set_BaudRate(6);
    return d;
  }

  // The registers as the database holds them, in the old state file's
  // format: {"devices": [...]}.
  nlohmann::json ReadState() const {
    nlohmann::json state{{"devices", nlohmann::json::array()}};
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(Database().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* q = nullptr;
      sqlite3_prepare_v2(db, "SELECT json FROM device_json ORDER BY position", -1, &q, nullptr);
      while (q && sqlite3_step(q) == SQLITE_ROW)
        state["devices"].push_back(
            nlohmann::json::parse(reinterpret_cast<const char*>(sqlite3_column_text(q, 0))));
      sqlite3_finalize(q);
    }
    sqlite3_close(db);
    return state;
  }
  // Replaces the world by the state given, with no control alive: the next
  // world imports it into a new database.
  void WriteState(nlohmann::json j) const {
    j["version"] = 1;
    std::error_code ec;
    for (const char* f : {"state.db", "state.db-wal", "state.db-shm", "registers.json", "state.json.imported"})
      fs::remove(dir_ / f, ec);
    std::ofstream out(StateFile(), std::ios::trunc);
    out << j.dump(2);
  }
  template <typename F>
  void EditState(F&& edit) {
    { auto d = NewDriver(); }  // makes sure the default state exists
    nlohmann::json j = ReadState();
    edit(j);
    WriteState(j);
  }
  static nlohmann::json& Device(nlohmann::json& state, const std::string& name) {
    for (auto& d : state["devices"])
      if (d["name"] == name) return d;
    throw std::runtime_error("no device " + name);
  }
  std::string ReadFileBytes(const fs::path& p) const {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

 private:
  fs::path dir_;
};

}  // namespace emutest
