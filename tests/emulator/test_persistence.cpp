/*
 * Checks how the emulated registers keep their state in an SQLite database: its creation, the
 * changes it must hold, sharing between processes, the import of an old state file, and failures
 * to read or write. A test usually makes a change through one driver, lets its block end, and
 * looks again through a new driver, a child process or the stored state. Where a driver stays open
 * instead, the point is that it must notice what another process wrote. The failure tests spoil a
 * file, a folder or a write and then read the result description, because many of those calls
 * still return 0.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cmath>
#include <functional>

#include "StoreFixture.h"

namespace emutest {
namespace {

std::string Pragma(const fs::path& db, const char* pragma) {
  sqlite3* h = nullptr;
  std::string out;
  if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(h, (std::string("PRAGMA ") + pragma).c_str(), -1, &q, nullptr);
    // The text belongs to the statement, so it is copied into out before the finalize below frees
    // it.
    if (q && sqlite3_step(q) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
    sqlite3_finalize(q);
  }
  // SQLite may hand out a handle even when the open fails, so the close stands outside the if;
  // closing a null handle does nothing.
  sqlite3_close(h);
  return out;
}

TEST_F(StoreTest, FirstUseCreatesTheDefaultWorldAndTheRegistersFile) {
  { auto d = NewDriver(); }
  // No command was sent: making a driver and dropping it is enough to create the database.
  ASSERT_TRUE(fs::exists(Database()));
  EXPECT_EQ(Pragma(Database(), "journal_mode"), "wal");
  // The newer-emulator case further down raises this number to 99 to make the database unusable.
  EXPECT_EQ(Pragma(Database(), "user_version"), "1");
  auto state = ReadState();
  ASSERT_EQ(state["devices"].size(), 3u);
  const auto& com1 = Device(state, "com1");
  const auto& com3 = Device(state, "com3");
  const auto& net1 = Device(state, "net1");
  EXPECT_EQ(com1["comNumber"], 1);
  EXPECT_EQ(com3["comNumber"], 3);
  EXPECT_NE(com1["baudRate"], com3["baudRate"]);
  EXPECT_EQ(com3["serialNumber"], "0000000000000000");
  EXPECT_EQ(net1["host"], "127.0.0.1");
  EXPECT_EQ(net1["tcpPort"], 7778);
  for (const auto* dev : {&com1, &com3, &net1}) {
    EXPECT_EQ((*dev)["fnLifeState"], 1) << "ready for fiscalization";
    EXPECT_EQ((*dev)["sessionOpen"], false);
  }
  // The file a user edits names the same registers.
  const auto registers = nlohmann::json::parse(ReadFileBytes(Dir() / "registers.json"));
  ASSERT_EQ(registers["registers"].size(), 3u);
  // The whole entry is compared, so a field added to the default com1 or a change of order in the
  // list must be made here too.
  EXPECT_EQ(registers["registers"][0],
            (nlohmann::json{{"name", "com1"}, {"comNumber", 1}, {"baudRate", 115200}, {"profile", "current"},
                            {"serialNumber", "0467100000012345"}}));
  ExpectNoTemporaryFiles();
}

// Each operation's change is there for a new world of this program and for
// another program.
TEST_F(StoreTest, EveryKindOfChangeSurvivesANewWorldAndASecondProcess) {
  // change returns a result code, 0 for success. probe runs twice, in a new driver here and in a
  // child process, so it must set every property it needs and change no stored state.
  struct Case {
    const char* name;
    std::function<int(velmor::TVelmor&)> change;
    std::function<int64_t(velmor::TVelmor&)> probe;  // what the change made
    int64_t expected;
  };
  auto cashReg = [](int n) {
    // n is captured by value because the returned function outlives this call. A failed read gives
    // -1, which no case expects.
    return [n](velmor::TVelmor& d) -> int64_t {
      d.set_RegisterNumber(n);
      return d.GetCashReg() == 0 ? Kop(d.ContentsOfCashRegister()) : -1;
    };
  };
  auto mode = [](velmor::TVelmor& d) -> int64_t { return d.GetECRStatus() == 0 ? d.ECRMode() : -1; };
  // The cases share one store and build on each other, so their order matters: registration, an
  // open shift (mode 2), a receipt and a cash-in within it, the Z report that ends it (mode 4),
  // then the closing. A receipt has two lines, so Receipt(d, 1500) leaves 3000 in register 245.
  const Case cases[] = {
      {"registration", [](velmor::TVelmor& d) { Register(d); return 0; }, [](velmor::TVelmor& d) -> int64_t {
         return d.FNGetStatus() == 0 ? d.FNLifeState() : -1;
       }, 3},
      {"shift", [](velmor::TVelmor& d) { return d.OpenSession(); }, mode, 2},
      {"receipt", [](velmor::TVelmor& d) { return Receipt(d, 1500); }, cashReg(245), 3000},
      {"cash in", [](velmor::TVelmor& d) {
         d.set_Summ1(Rub(777));
         return d.CashIncome();
       }, cashReg(242), 777},
      {"Z report", [](velmor::TVelmor& d) { return d.PrintReportWithCleaning(); }, mode, 4},
      {"closing", [](velmor::TVelmor& d) { return d.FNCloseFiscalMode(); }, [](velmor::TVelmor& d) -> int64_t {
         // Only the low three bits are compared: the 3 left by the registration would give 3 here,
         // and the closing must bring 7.
         return d.FNGetStatus() == 0 ? d.FNLifeState() & 7 : -1;
       }, 7},
      {"table write", [](velmor::TVelmor& d) {
         d.set_TableNumber(4);
         d.set_RowNumber(1);
         d.set_FieldNumber(1);
         d.set_ValueOfFieldString(u"Сохраненная строка");
         return d.WriteTable();
       }, [](velmor::TVelmor& d) -> int64_t {
         d.set_TableNumber(4);
         d.set_RowNumber(1);
         d.set_FieldNumber(1);
         // The probe can only answer with a number, so the text is compared here; a failed read
         // and a wrong text both give 0.
         return d.ReadTable() == 0 && d.ValueOfFieldString() == u"Сохраненная строка" ? 1 : 0;
       }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int document = 0;
    {
      auto d = Com1();
      ASSERT_EQ(c.change(*d), 0) << Narrow(d->ResultCodeDescription());
      // Noted in the driver that made the change, so the later looks can show that no document was
      // lost or added by opening the store again.
      document = LastDocument(*d);
    }
    {
      auto d = Com1();
      EXPECT_EQ(c.probe(*d), c.expected) << "a new world";
      EXPECT_EQ(LastDocument(*d), document);
    }
    // The child reports by its return value: 0 only when both the probe and the last document
    // number match.
    EXPECT_EQ(InChild([&] {
                auto d = Com1();
                return c.probe(*d) == c.expected && LastDocument(*d) == document ? 0 : 1;
              }),
              0)
        << "another process";
  }
  ExpectCountersAgree(Com1State());
}

// The line the README gives for a look at the documents with sqlite3.
TEST_F(StoreTest, TheLastTenDocumentsAreOneQueryAway) {
  {
    auto d = Com1();
    Register(*d);
    // Two documents come before the first receipt, so these twelve get the numbers 3 to 14.
    for (int i = 0; i < 12; ++i) ASSERT_EQ(Receipt(*d, 100 + i), 0);
    d->set_DocumentNumber(5);
    ASSERT_EQ(d->FNFindDocument(), 0);  // a read in between changes no order
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(Database().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* q = nullptr;
  // date_time counts days, and 25569 is the day that becomes 1970-01-01: 25570 gives 1 * 86400
  // seconds, which is 1970-01-02. Sorting by added puts the newest first, and number settles ties.
  ASSERT_EQ(sqlite3_prepare_v2(db,
                               "SELECT number, type, datetime((date_time - 25569) * 86400, 'unixepoch') AS time, total "
                               "FROM documents WHERE device = 'com1' ORDER BY added DESC, number DESC LIMIT 10",
                               -1, &q, nullptr),
            SQLITE_OK);
  std::vector<int> numbers;
  while (sqlite3_step(q) == SQLITE_ROW) {
    numbers.push_back(sqlite3_column_int(q, 0));
    EXPECT_EQ(sqlite3_column_int(q, 1), 3) << "receipts";
    // The row's number was pushed just above, so back() is this row. Number 14 was made with i =
    // 14 - 3 = 11, a price of 111, and so a total of 222.
    EXPECT_EQ(sqlite3_column_int(q, 3), 2 * (numbers.back() - 3 + 100)) << "two lines at 1.00 + i, in kopecks";
  }
  sqlite3_finalize(q);
  sqlite3_close(db);
  // Newest first; the limit of 10 cuts off receipts 4 and 3.
  EXPECT_EQ(numbers, (std::vector<int>{14, 13, 12, 11, 10, 9, 8, 7, 6, 5}));
}

TEST_F(StoreTest, StateSurvivesIntoTheNextWorld) {
  // Declared outside the block because the driver that sets the date is gone when the date is
  // compared.
  double shiftedDate = 0;
  {
    auto d = Com1();
    d->set_TableNumber(18);
    d->set_RowNumber(1);
    d->set_FieldNumber(9);
    d->set_ValueOfFieldString(u"г. Тверь, ул. Советская, 1");
    ASSERT_EQ(d->WriteTable(), 0);
    ASSERT_EQ(d->GetECRStatus(), 0);
    // Dates count in days, so this moves the clock three days ahead.
    shiftedDate = d->Date() + 3;
    d->set_Date(shiftedDate);
    ASSERT_EQ(d->SetDate(), 0);
    ASSERT_EQ(d->ConfirmDate(), 0);
  }
  auto d = Com1();
  d->set_TableNumber(18);
  d->set_RowNumber(1);
  d->set_FieldNumber(9);
  ASSERT_EQ(d->ReadTable(), 0);
  EXPECT_EQ(d->ValueOfFieldString(), u"г. Тверь, ул. Советская, 1");
  ASSERT_EQ(d->GetECRStatus(), 0);
  // One day of tolerance leaves room for the clock to run on, while a lost shift would be off by
  // three.
  EXPECT_NEAR(d->Date(), shiftedDate, 1.0);
}

TEST_F(StoreTest, TwoProcessesShareTheRegister) {
  auto d = Com1();
  d->set_TableNumber(4);
  d->set_RowNumber(2);
  d->set_FieldNumber(1);
  // Lets this driver see the old value first, so that a later read served from a stale copy would
  // be caught.
  ASSERT_EQ(d->ReadTable(), 0);
  const int written = InChild([] {
    auto c = Com1();
    c->set_TableNumber(4);
    c->set_RowNumber(2);
    c->set_FieldNumber(1);
    c->set_ValueOfFieldString(u"из другой программы");
    return c->WriteTable();
  });
  ASSERT_EQ(written, 0);
  // d still points at table 4, row 2, field 1, so repeating the read is enough to fetch the
  // child's text.
  ASSERT_EQ(d->ReadTable(), 0);
  EXPECT_EQ(d->ValueOfFieldString(), u"из другой программы");

  d->set_ValueOfFieldString(u"ответ");
  ASSERT_EQ(d->WriteTable(), 0);
  const int seen = InChild([] {
    auto c = Com1();
    c->set_TableNumber(4);
    c->set_RowNumber(2);
    c->set_FieldNumber(1);
    return c->ReadTable() == 0 && c->ValueOfFieldString() == u"ответ" ? 0 : 1;
  });
  EXPECT_EQ(seen, 0);
}

TEST_F(StoreTest, AnotherProcessesChangesAreReadWhileThisOneRuns) {
  auto d = Com1();
  Register(*d);
  ASSERT_EQ(d->GetECRStatus(), 0);
  ASSERT_EQ(d->ECRMode(), 4);
  // The child opens the shift and sells while d stays open, so d's mode must go from 4 to 2 and
  // the last document to 3 without reconnecting.
  ASSERT_EQ(InChild([] {
              auto c = Com1();
              return c->OpenSession() == 0 && Receipt(*c, 100) == 0 ? 0 : 1;
            }),
            0);
  ASSERT_EQ(d->GetECRStatus(), 0);
  EXPECT_EQ(d->ECRMode(), 2);
  EXPECT_EQ(LastDocument(*d), 3);
  d->set_DocumentNumber(3);
  ASSERT_EQ(d->FNFindDocument(), 0) << "the other program's receipt is in the archive";
  EXPECT_EQ(d->DocumentType(), 3);
  // And the other way round.
  ASSERT_EQ(Receipt(*d, 200), 0);
  // The parent's receipt follows the child's number 3, so the new child must find it as 4.
  EXPECT_EQ(InChild([] {
              auto c = Com1();
              c->set_DocumentNumber(4);
              return c->FNFindDocument() == 0 && LastDocument(*c) == 4 ? 0 : 1;
            }),
            0);
}

TEST_F(StoreTest, AnOldStateFileIsImportedOnceWithItsDocumentsAndCounters) {
  nlohmann::json before;
  {
    auto d = Com1();
    Register(*d);
    for (int i = 1; i <= 5; ++i) ASSERT_EQ(Receipt(*d, 100 * i), 0);
    d->set_Summ1(Rub(500));
    ASSERT_EQ(d->CashIncome(), 0);
  }
  before = ReadState();
  WriteState(before);  // no database: the next world imports the file
  {
    auto d = Com1();
    // Two documents before the first receipt and five receipts make 7; the cash-in does not raise
    // this number.
    EXPECT_EQ(LastDocument(*d), 7);
    d->set_DocumentNumber(4);
    ASSERT_EQ(d->FNFindDocument(), 0);
    d->set_RegisterNumber(241);
    ASSERT_EQ(d->GetCashReg(), 0);
    // Five receipts of two lines each bring 2 * (100 + 200 + 300 + 400 + 500) = 3000, and the
    // cash-in adds 500.
    EXPECT_EQ(Kop(d->ContentsOfCashRegister()), 3000 + 500);
  }
  // The old file is renamed after the import, so the next start finds nothing to import again.
  EXPECT_FALSE(fs::exists(StateFile()));
  EXPECT_TRUE(fs::exists(Dir() / "state.json.imported"));
  auto after = ReadState();
  // Compares each register's whole state, not just the values probed above.
  for (const char* name : {"com1", "com3", "net1"}) EXPECT_EQ(Device(after, name), Device(before, name)) << name;
  ExpectCountersAgree(Com1State());
}

TEST_F(StoreTest, ABrokenOldStateFileIsKeptAsideAndReportedOnce) {
  // The contents fail at different depths: broken syntax, an empty list of registers, an unknown
  // profile, and two with well-formed JSON whose numbers are out of reach, a document number of
  // 1e300 and a clock offset at the top of the 64-bit range, where any addition overflows.
  for (const char* content :
       {"{ this is not json", "{\"version\": 1, \"devices\": []}",
        "{\"version\": 1, \"devices\": [{\"name\": \"x\", \"profile\": \"none\"}]}",
        "{\"version\": 1, \"devices\": [{\"name\": \"com1\", \"profile\": \"current\", \"connectionType\": 0, "
        "\"comNumber\": 1, \"baudRate\": 6, \"serialNumber\": \"1\", \"documentNumber\": 1e300}]}",
        "{\"version\": 1, \"devices\": [{\"name\": \"com1\", \"profile\": \"current\", \"connectionType\": 0, "
        "\"comNumber\": 1, \"baudRate\": 6, \"serialNumber\": \"1\", \"clockOffset\": 9223372036854775807}]}"}) {
    SCOPED_TRACE(content);
    // The database of the round before must go, because the old file is imported only when there
    // is none.
    for (const auto& e : fs::directory_iterator(Dir())) fs::remove_all(e.path());
    { std::ofstream(StateFile()) << content; }
    auto d = Com1();
    ASSERT_EQ(d->GetShortECRStatus(), 0);
    const std::string text = Narrow(d->ResultCodeDescription());
    EXPECT_NE(text.find("state.corrupt-"), std::string::npos) << text;
    ASSERT_EQ(d->GetShortECRStatus(), 0);
    EXPECT_EQ(Narrow(d->ResultCodeDescription()), "Ошибок нет") << "reported once";
    int aside = 0;
    for (const auto& e : fs::directory_iterator(Dir())) {
      // rfind with position 0 tries the match only at the start, so this asks whether the name
      // begins with the prefix.
      if (e.path().filename().string().rfind("state.corrupt-", 0) != 0) continue;
      ++aside;
      EXPECT_EQ(ReadFileBytes(e.path()), content);
    }
    EXPECT_EQ(aside, 1);
    EXPECT_EQ(ReadState()["devices"].size(), 3u) << "the default world took its place";
  }
}

// An old state file that is there but cannot be read (here a folder, as an
// I/O error would) may hold the user's registers: no default world takes its
// place in the database, and every call says so.
TEST_F(StoreTest, AnOldStateFileThatCannotBeReadIsNotReplaced) {
  fs::create_directory(StateFile());
  // Two worlds with two calls each: unlike a broken file, which is reported once, this must be
  // said again by every call and after every restart.
  for (int world = 0; world < 2; ++world) {
    auto d = Com1();
    for (int call = 0; call < 2; ++call) {
      ASSERT_EQ(d->GetShortECRStatus(), 0);
      const std::string text = Narrow(d->ResultCodeDescription());
      EXPECT_NE(text.find("state.json"), std::string::npos) << text;
      EXPECT_NE(text.find("работа идет в памяти"), std::string::npos) << text;
    }
  }
  // The broken file above gave way to three default registers; here the database must stay without
  // any.
  EXPECT_TRUE(ReadState()["devices"].empty());
  EXPECT_TRUE(fs::is_directory(StateFile()));
}

TEST_F(StoreTest, AFolderThatCannotBeWrittenIsNamedByEveryCallAndWorkGoesOnInMemory) {
  // A folder below a regular file cannot be made even by root, so this fails whatever rights the
  // tests run with.
  const fs::path blocker = Dir() / "file";
  { std::ofstream(blocker) << "x"; }
  ::setenv("VELMOR_STATE_DIR", (blocker / "sub").c_str(), 1);  // a folder below a file
  auto d = Com1();
  d->set_TableNumber(4);
  d->set_RowNumber(1);
  d->set_FieldNumber(1);
  d->set_ValueOfFieldString(u"в памяти");
  ASSERT_EQ(d->WriteTable(), 0);
  // Clears the property, so the text compared below must come from the table and not from what was
  // set for the write.
  d->set_ValueOfFieldString(u"");
  for (int call = 0; call < 3; ++call) {
    ASSERT_EQ(d->ReadTable(), 0);
    EXPECT_EQ(d->ValueOfFieldString(), u"в памяти");
    EXPECT_NE(Narrow(d->ResultCodeDescription()).find("работа идет в памяти"), std::string::npos)
        << Narrow(d->ResultCodeDescription());
  }
}

// A database that is there but cannot be used keeps its bytes; every call
// says that nothing is saved.
TEST_F(StoreTest, AnUnusableDatabaseIsLeftAloneAndEveryCallSaysSo) {
  // spoil runs while no driver is open. movedAside says whether the emulator must rename the file
  // or leave it where it is.
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> spoil;
    bool movedAside;
  };
  const Case cases[] = {
      {"not a database", [](const fs::path& db) {
         // The side files go as well, or SQLite could take pages from a leftover log in place of
         // the overwritten file.
         for (const char* side : {"-wal", "-shm"}) fs::remove(db.string() + side);
         std::ofstream(db, std::ios::trunc) << std::string(8192, 'x');
       }, true},
      {"of a newer emulator", [](const fs::path& db) {
         // The file remains a sound database and only its version number is out of range, so it
         // must stay in place.
         sqlite3* h = nullptr;
         sqlite3_open(db.c_str(), &h);
         sqlite3_exec(h, "PRAGMA user_version=99", nullptr, nullptr, nullptr);
         sqlite3_close(h);
       }, false},
      {"not readable", [](const fs::path& db) { ::chmod(db.c_str(), 0); }, false},
  };
  for (const Case& c : cases) {
    if (std::string(c.name) == "not readable" && ::geteuid() == 0) continue;  // rights do not stop root
    SCOPED_TRACE(c.name);
    for (const auto& e : fs::directory_iterator(Dir())) fs::remove_all(e.path());
    {
      auto d = Com1();
      Register(*d);
    }
    c.spoil(Database());
    const std::string bytes = ReadFileBytes(Database());
    {
      auto d = Com1();
      for (int call = 0; call < 3; ++call) {
        ASSERT_EQ(d->GetShortECRStatus(), 0);
        EXPECT_NE(Narrow(d->ResultCodeDescription()).find("не сохраняется"), std::string::npos)
            << Narrow(d->ResultCodeDescription());
      }
      ASSERT_EQ(d->Beep(), 0) << "work goes on";
    }
    if (c.movedAside) {
      // Nothing is saved in this run, so no new database may appear at the old path either.
      EXPECT_FALSE(fs::exists(Database()));
      int aside = 0;
      for (const auto& e : fs::directory_iterator(Dir()))
        if (e.path().filename().string().rfind("state.corrupt-", 0) == 0 &&
            e.path().extension() == ".db") {
          ++aside;
          EXPECT_EQ(ReadFileBytes(e.path()), bytes);
        }
      EXPECT_EQ(aside, 1);
    } else {
      ::chmod(Database().c_str(), 0644);
      EXPECT_EQ(ReadFileBytes(Database()), bytes);
    }
  }
}

// A disk that fails the commit or the tape: the failing call says so, the
// register keeps what it had, and nothing half-written stays.
TEST_F(StoreTest, AFailedSaveIsReportedByTheCallAndChangesNothing) {
  auto cashIn = [](velmor::TVelmor& d) -> int64_t {
    d.set_RegisterNumber(242);
    return d.GetCashReg() == 0 ? Kop(d.ContentsOfCashRegister()) : -1;
  };
  for (const char* what : {"commit", "tape"}) {
    SCOPED_TRACE(what);
    for (const auto& e : fs::directory_iterator(Dir())) fs::remove_all(e.path());
    auto d = Com1();
    Register(*d);
    // The shift is opened beforehand, so the failing cash-in is the only change the comparison
    // below has to account for.
    ASSERT_EQ(d->OpenSession(), 0);
    const int document = LastDocument(*d);
    const std::string tape = Tape();
    // A cash-in changes the registers, adds a document and prints.
    ::setenv("VELMOR_EMU_FAIL_WRITE", what, 1);
    d->set_Summ1(Rub(250));
    const int rc = d->CashIncome();
    // The text is read right after the call, before other calls can replace it, and the fault is
    // then switched off so that the checks run with working writes.
    const std::string text = Narrow(d->ResultCodeDescription());
    ::unsetenv("VELMOR_EMU_FAIL_WRITE");
    // Below zero, unlike the positive codes such as 0x33 and 0x37 with which a command is refused.
    EXPECT_LT(rc, 0);
    EXPECT_NE(text.find("не сохранено"), std::string::npos) << text;
    EXPECT_EQ(Tape(), tape) << "no line of the failed call";
    // The same driver must have dropped the change from its own view; the child below checks what
    // was stored.
    EXPECT_EQ(cashIn(*d), 0);
    EXPECT_EQ(LastDocument(*d), document);
    EXPECT_EQ(InChild([&] {
                auto c = Com1();
                return LastDocument(*c) == document && cashIn(*c) == 0 ? 0 : 1;
              }),
              0);
    ExpectNoTemporaryFiles();
    // The next call saves again.
    ASSERT_EQ(d->CashIncome(), 0) << Narrow(d->ResultCodeDescription());
    // 250 and not 500: Summ1 still holds the amount, so the repeat adds it once, and the failed
    // call left nothing behind.
    EXPECT_EQ(cashIn(*d), 250);
    EXPECT_NE(Tape(), tape);
  }
}

}  // namespace
}  // namespace emutest
