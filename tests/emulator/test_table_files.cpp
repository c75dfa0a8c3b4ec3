// The settings tables through the real module: what a write takes and
// refuses, the tables saved to a file and loaded back, and the logical
// devices kept in the world.
#include <gtest/gtest.h>

#include <fstream>

#include "EmuFixture.h"
#include "common/Cp1251.h"

namespace emutest {
namespace {

// Gives each test one control in d. Address sets the three properties that the table calls use,
// and they stay in force until the next Address, so several reads and writes can follow a single
// call.
class TableFiles : public EmuTest {
 protected:
  void SetUp() override {
    EmuTest::SetUp();
    d = Com1();
  }
  void Address(int table, int row, int field) {
    d->set_TableNumber(table);
    d->set_RowNumber(row);
    d->set_FieldNumber(field);
  }
  // Writes to the cell chosen by the last Address and returns the result code, so callers can
  // check refusals as well as successes.
  int WriteText(const std::u16string& value) {
    d->set_ValueOfFieldString(value);
    return d->WriteTable();
  }
  std::string File(const char* name) const { return (Dir() / name).string(); }
  void WriteFile(const std::string& path, const std::string& bytes) {
    // Binary mode keeps the bytes exactly as given, including "\r\n" and a byte-order mark.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  std::unique_ptr<velmor::TVelmor> d;
};

TEST_F(TableFiles, AWriteTakesValuesInTheFieldsRangeAndRefusesTheRest) {
  // Table 15 takes 0 to 255: "255" and " 7 " with its spaces pass, while "256", "12a", an empty
  // text and the integer 300 get 51. The value 4294967295 is stored but reads back as -1, the same
  // 32 bits seen as signed. A table that does not exist gives 93 instead of 51.
  const struct {
    int table, row, field;
    bool asText;
    std::u16string text;
    int32_t integer;
    int code;
    // The marker is -2 because -1 is a real result of one of the cases.
    int64_t reads;  // the number read back, or -2 for "unchanged"
  } cases[] = {
      {1, 1, 8, true, u"255", 0, 51, -2},  // 0..10
      {15, 1, 1, true, u"255", 0, 0, 255},
      {15, 1, 1, true, u" 7 ", 0, 0, 7},
      {15, 1, 1, true, u"256", 0, 51, -2},
      {15, 1, 1, true, u"12a", 0, 51, -2},
      {15, 1, 1, true, u"", 0, 51, -2},
      {15, 1, 1, false, u"", 300, 51, -2},
      {17, 1, 28, true, u"4294967295", 0, 0, -1},
      {99, 0, 0, true, u"1", 0, 93, -2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.text) + " " + std::to_string(c.integer));
    Address(c.table, c.row, c.field);
    // The 0 stands in only when the cell cannot be read, and that case leaves the loop before the
    // value is compared.
    const int32_t before = d->ReadTable() == 0 ? d->ValueOfFieldInteger() : 0;
    if (c.asText) {
      EXPECT_EQ(WriteText(c.text), c.code);
    } else {
      d->set_ValueOfFieldInteger(c.integer);
      EXPECT_EQ(d->WriteTable(), c.code);
    }
    // There is no such table, so nothing can be read back.
    if (c.code == 93) continue;
    ASSERT_EQ(d->ReadTable(), 0);
    EXPECT_EQ(d->ValueOfFieldInteger(), c.reads == -2 ? before : c.reads);
  }
  // The 24-character department names; and a character Windows-1251 lacks.
  Address(7, 1, 1);
  EXPECT_EQ(WriteText(std::u16string(24, u'Я')), 0);
  EXPECT_EQ(WriteText(std::u16string(25, u'Я')), 51);
  EXPECT_EQ(WriteText(u"Ա"), 51);
  // Both refused writes came after the accepted one, so the 24 letters must still be there.
  ASSERT_EQ(d->ReadTable(), 0);
  EXPECT_EQ(d->ValueOfFieldString(), std::u16string(24, u'Я'));
  // The page's default value fits a line of table 4.
  Address(4, 1, 1);
  EXPECT_EQ(WriteText(u"0123456789012345678901234567890123456789"), 0);
}

TEST_F(TableFiles, TheValueWrittenLastIsTheOneTaken) {
  Address(15, 1, 1);
  // The two value properties compete, and the setter called last decides what WriteTable stores: 5
  // then "7" stores 7, while "7" then 5 stores 5.
  d->set_ValueOfFieldInteger(5);
  d->set_ValueOfFieldString(u"7");
  ASSERT_EQ(d->WriteTable(), 0);
  ASSERT_EQ(d->ReadTable(), 0);
  EXPECT_EQ(d->ValueOfFieldInteger(), 7);
  d->set_ValueOfFieldString(u"7");
  d->set_ValueOfFieldInteger(5);
  ASSERT_EQ(d->WriteTable(), 0);
  ASSERT_EQ(d->ReadTable(), 0);
  EXPECT_EQ(d->ValueOfFieldInteger(), 5);
  // The address and value were accepted a moment ago, so the 79 is due to the password alone.
  d->set_Password(1);
  EXPECT_EQ(d->WriteTable(), 79);
}

TEST_F(TableFiles, ExportedTablesComeBackOnImport) {
  const std::string file = File("tables.csv");
  Address(4, 2, 1);
  // The text holds what a CSV writer can get wrong: the separator, quotes, a trailing space, and
  // byte 0x98, to which Windows-1251 assigns no character.
  const std::u16string text = u"a;b \"c\" " + std::u16string(1, velmor::Cp1251::ByteToChar(0x98));
  ASSERT_EQ(WriteText(text), 0);
  d->set_FileName(velmor::FromUtf8(file));
  ASSERT_EQ(d->ExportTables(), 0) << Narrow(d->ResultCodeDescription());
  const std::string bytes = ReadFileBytes(file);
  EXPECT_EQ(bytes.substr(0, bytes.find("\r\n")), velmor::Cp1251::FromUnicode(u"Таблица;Ряд;Поле;Название;Значение"));
  // The value is quoted because of its semicolon and quotes, and each inner quote is doubled: "c"
  // becomes ""c"".
  EXPECT_NE(bytes.find(velmor::Cp1251::FromUnicode(u"4;2;1;\"Строка\";\"a;b \"\"c\"\" \x98\"")), std::string::npos);

  // Two cells in different tables are changed after the export, so the import has to restore both.
  ASSERT_EQ(WriteText(u"changed"), 0);
  Address(17, 1, 28);
  ASSERT_EQ(WriteText(u"64"), 0);
  ASSERT_EQ(d->ImportTables(), 0) << Narrow(d->ResultCodeDescription());
  // The import leaves the address properties alone: this still reads 17.1.28, where 64 must have
  // gone back to 0.
  ASSERT_EQ(d->ReadTable(), 0);
  EXPECT_EQ(d->ValueOfFieldInteger(), 0);
  Address(4, 2, 1);
  ASSERT_EQ(d->ReadTable(), 0);
  EXPECT_EQ(d->ValueOfFieldString(), text);

  // A spreadsheet's UTF-8 with a byte-order mark, quotes left out.
  WriteFile(file, "\xEF\xBB\xBF" + velmor::ToUtf8(u"Таблица;Ряд;Поле;Название;Значение\r\n4;2;1;x;Ёлка\r\n"));
  // The mark at the start makes the import read UTF-8 instead of Windows-1251. The name column
  // holds just "x", so it is not compared with the field's name, and a file with a single row is
  // enough.
  ASSERT_EQ(d->ImportTables(), 0) << Narrow(d->ResultCodeDescription());
  ASSERT_EQ(d->ReadTable(), 0);
  EXPECT_EQ(d->ValueOfFieldString(), u"Ёлка");
}

TEST_F(TableFiles, ABadLineChangesNothingAndIsNamed) {
  const std::string file = File("bad.csv");
  d->set_FileName(velmor::FromUtf8(file));
  const std::string header = velmor::Cp1251::FromUnicode(u"Таблица;Ряд;Поле;Название;Значение\r\n");
  // In order: a value over 255, a quote never closed, row 9 of table 15, an unknown table, a
  // missing fifth column, and a table number that is not a number.
  const std::string bad[] = {"15;1;1;x;300", "15;1;1;x;\"7", "15;9;1;x;1", "99;1;1;x;1", "15;1;1;x", "a;1;1;x;1"};
  for (const std::string& line : bad) {
    SCOPED_TRACE(line);
    WriteFile(file, header + "17;1;28;x;5\r\n" + line + "\r\n");
    EXPECT_EQ(d->ImportTables(), 51);
    EXPECT_NE(Narrow(d->ResultCodeDescription()).find("строка 3"), std::string::npos)
        << Narrow(d->ResultCodeDescription());
    Address(17, 1, 28);
    ASSERT_EQ(d->ReadTable(), 0);
    EXPECT_EQ(d->ValueOfFieldInteger(), 0) << "line 2 was not taken either";
  }
  // The same row is accepted after a header, so only the missing header can be the cause.
  WriteFile(file, "17;1;28;x;5\r\n");
  EXPECT_EQ(d->ImportTables(), 51) << "no header";
}

TEST_F(TableFiles, ANameThatIsEmptyRelativeOrUnwritableWritesNothing) {
  for (const std::u16string& name : {std::u16string(), std::u16string(u"tables.csv")}) {
    d->set_FileName(name);
    EXPECT_EQ(d->ExportTables(), 51) << Narrow(name);
    EXPECT_EQ(d->ImportTables(), 51) << Narrow(name);
  }
  EXPECT_FALSE(fs::exists("tables.csv"));
  // A folder that cannot be written to, for any user: a file in place of it.
  const fs::path notAFolder = Dir() / "plain";
  WriteFile(notAFolder.string(), "x");
  // Counted after "plain" is created, so that file does not disturb the comparison.
  const auto before = std::distance(fs::directory_iterator(Dir()), fs::directory_iterator());
  d->set_FileName(velmor::FromUtf8((notAFolder / "t.csv").string()));
  // A failure to write the file has its own code, -6, while an unusable name gives 51.
  EXPECT_EQ(d->ExportTables(), -6);
  EXPECT_NE(Narrow(d->ResultCodeDescription()).find("plain/t.csv"), std::string::npos)
      << Narrow(d->ResultCodeDescription());
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir()), fs::directory_iterator()), before) << "no temporary file";
}

class LogicalDevices : public EmuTest {
 protected:
  // Fills in the properties that AddLD will store. LDNumber is left out because AddLD assigns it.
  static void Profile(velmor::TVelmor& d, const char16_t* name, int com, int baud) {
    d.set_LDName(name);
    d.set_LDComNumber(com);
    d.set_LDBaudrate(baud);
    d.set_LDComputerName(u"");
    d.set_LDTimeout(100);
  }
};

TEST_F(LogicalDevices, AddedDevicesAreNumberedCountedListedAndDeleted) {
  auto d = Com1();
  Profile(*d, u"Касса 1", 1, 6);
  ASSERT_EQ(d->AddLD(), 0);
  EXPECT_EQ(d->LDNumber(), 1);
  Profile(*d, u"Касса 2", 3, 2);
  ASSERT_EQ(d->AddLD(), 0);
  EXPECT_EQ(d->LDNumber(), 2);
  EXPECT_EQ(d->LDCount(), 2);
  d->set_LDNumber(1);
  ASSERT_EQ(d->DeleteLD(), 0);
  ASSERT_EQ(d->GetCountLD(), 0);
  EXPECT_EQ(d->LDCount(), 1);
  d->set_LDIndex(0);
  ASSERT_EQ(d->EnumLD(), 0);
  // Deleting a device shifts the indexes but not the numbers: index 0 now holds device 2.
  EXPECT_EQ(d->LDNumber(), 2);
  EXPECT_EQ(d->LDName(), u"Касса 2");

  d->set_LDNumber(9);
  EXPECT_NE(d->GetParamLD(), 0);
  EXPECT_NE(d->DeleteLD(), 0);
  EXPECT_NE(d->SetActiveLD(), 0);
  EXPECT_NE(d->GetActiveLD(), 0) << "none active yet";
  // One device is left, so index 1 is just past the end.
  d->set_LDIndex(1);
  EXPECT_NE(d->EnumLD(), 0);
  EXPECT_EQ(d->LDName(), u"Касса 2") << "the properties stay";
  // Port 0 is refused here and baud rate 10 below; the other properties match a profile that was
  // accepted.
  Profile(*d, u"x", 0, 6);
  EXPECT_NE(d->AddLD(), 0);
  Profile(*d, u"x", 1, 10);
  EXPECT_NE(d->AddLD(), 0);
  EXPECT_EQ(d->LDCount(), 1);
}

TEST_F(LogicalDevices, TheActiveDeviceConnectsTheControlAndEveryoneSeesTheList) {
  auto d = Com1();
  Profile(*d, u"Третий порт", 3, 2);
  // Differs from the 100 set by Profile, so the Timeout check below can tell that this value was
  // the one stored.
  d->set_LDTimeout(250);
  ASSERT_EQ(d->AddLD(), 0);
  d->set_LDNumber(1);
  ASSERT_EQ(d->SetActiveLD(), 0);
  // Activating a device copies its stored port, speed and timeout into the control's own
  // connection properties.
  EXPECT_EQ(d->ComNumber(), 3);
  EXPECT_EQ(d->BaudRate(), 2);
  EXPECT_EQ(d->Timeout(), 250);
  ASSERT_EQ(d->GetECRStatus(), 0);
  EXPECT_EQ(d->SerialNumber(), std::u16string(16, u'0')) << "the register on COM3 answers";

  auto second = NewDriver();
  // This control neither added nor activated anything, so the active device must come from the
  // shared state.
  ASSERT_EQ(second->GetActiveLD(), 0);
  EXPECT_EQ(second->LDName(), u"Третий порт");
  d.reset();
  second.reset();
  auto later = NewDriver();  // a world read again from the state
  ASSERT_EQ(later->GetCountLD(), 0);
  EXPECT_EQ(later->LDCount(), 1);
  ASSERT_EQ(later->GetActiveLD(), 0);
  EXPECT_EQ(later->LDComNumber(), 3);
}

}  // namespace
}  // namespace emutest
