// The full status page: its report, its tables walk, its endings and its
// file, against a scripted driver.
#include "common/TextFile.h"
#include "driver/untDriver.h"
#include "testprogram/LongRun.h"
#include "testprogram/fmuFullStatus.h"
#include "tests/testprogram/ProbantTesting.h"

#include <QDir>
#include <QFile>

#include <chrono>
#include <iterator>
#include <thread>
#include <memory>

namespace velmor::test {
namespace {

#include "tests/testprogram/full_status_reports.inc"

// The leading space belongs to the line. The header of the cash registers uses 54 dashes instead
// of these 52, so its test spells that line out.
const QString kSeparator = " " + QString(52, u'-');

// The number of calls of an operation in the journal.
int Calls(const RecordingControl& c, const std::string& op) {
  // The comparison adds 1 for a match and 0 otherwise.
  int n = 0;
  for (const std::string& name : c.Calls()) n += name == op;
  return n;
}

// Each test puts the driver's state together from the Set methods, clicks the button and compares
// the memo. Scripts a test adds after them replace the ones they installed.
class FullStatus : public ProbantTest {
 protected:
  // The amounts as the program shows them under the pinned Russian locale.
  void SetUp() override {
    ProbantTest::SetUp();
    // The separator is shared by the whole process, so the old one is kept here and put back in
    // TearDown; otherwise later tests would show their amounts with a comma.
    previousSeparator = SetDecimalSeparatorFor(u',');
  }
  void TearDown() override {
    SetDecimalSeparator(previousSeparator);
    ProbantTest::TearDown();
  }
  static char16_t SetDecimalSeparatorFor(char16_t s) {
    // The old value has to be read before it is overwritten, as SetUp keeps what is returned.
    const char16_t old = DecimalSeparator();
    SetDecimalSeparator(s);
    return old;
  }
  char16_t previousSeparator = u'.';
  // An empty memo gives a list with one empty string, not an empty list.
  QStringList MemoLines() const { return page.Memo->toPlainText().split(u'\n'); }

  // All registers share one name per kind, so their report lines differ only in the number.
  void SetCommonState() {
    SetStatusState();
    auto& c = Ctl();
    c.SetInt("QuantityOfOperations", 3);
    c.SetValue("BatteryVoltage", OleVariant::FromDouble(3.5));
    c.SetValue("PowerSourceVoltage", OleVariant::FromDouble(24.25));
    c.SetInt("UCodePage", 1251);
    c.SetStr("UDescription", u"Тестовая ККТ");
    c.SetInt("UMajorProtocolVersion", 1);
    c.SetInt("UMinorProtocolVersion", 2);
    c.SetInt("UMinorType", 4);
    c.SetInt("UModel", 16);
    c.SetStr("NameCashReg", u"Накопление наличности");
    c.SetStr("NameOperationReg", u"Количество продаж");
  }
  // Goes on top of SetCommonState, in the place where the other models call SetFNModel.
  void SetCashCoreState() {
    SetCashCoreModel();
    Ctl().SetInt("FMFlagsEx", 0x05);
    Ctl().SetInt("EKLZResultCode", 4);
  }
  // Tables 1 (two rows of three fields) and 2 (one row, one field); table
  // 3 does not exist.
  void SetTwoTables() {
    Ctl().OnCall("GetTableStruct", [](RecordingControl& c, int) {
      const int t = c.Value("TableNumber").ToInteger();
      c.SetStr("TableName", t == 1 ? u"Тип и режим кассы" : u"Пароли кассиров");
      c.SetInt("RowNumber", t == 1 ? 2 : 1);
      c.SetInt("FieldNumber", t == 1 ? 3 : 1);
    });
    // Each table is asked for twice, so four zeros cover tables 1 and 2, and 93 on the fifth call
    // says that table 3 is missing. The handler above would otherwise describe a table for any
    // number.
    Ctl().ScriptResults("GetTableStruct", {0, 0, 0, 0, 93});
    Ctl().OnCall("GetFieldStruct", [](RecordingControl& c, int) {
      c.SetStr("FieldName", u"Поле " + QString::number(c.Value("FieldNumber").ToInteger()).toStdU16String());
    });
    Ctl().OnCall("ReadTable", [](RecordingControl& c, int) {
      const int r = c.Value("RowNumber").ToInteger(), f = c.Value("FieldNumber").ToInteger();
      // The value names its cell: row 2, field 3 gives 23. A swapped row and field would show at
      // once.
      c.SetStr("ValueOfFieldString", QString::number(r * 10 + f).toStdU16String());
    });
  }
  // The lines from the first whose text starts with `from`, up to the line
  // before the first that starts with `to`.
  QStringList Section(const QString& from, const QString& to) const {
    const QStringList lines = MemoLines();
    QStringList out;
    bool in = false;
    for (const QString& l : lines) {
      // The end is looked for only after the start was found, and never on the starting line
      // itself. Without a start the result is empty; without an end it runs to the last line.
      if (!in && l.startsWith(from)) in = true;
      else if (in && l.startsWith(to)) break;
      if (in) out << l;
    }
    return out;
  }

  TfmFullStatus page;
};

// An array passed as a pointer loses its size, so the caller hands over the count. Each text is
// read up to its closing zero.
QStringList Golden(const char16_t* const* lines, size_t count) {
  QStringList out;
  for (size_t i = 0; i < count; ++i) out << QString::fromUtf16(lines[i]);
  return out;
}

TEST_F(FullStatus, ReportOfAnFNModelAndOfANonFNCashCoreModel) {
  struct Case {
    const char* what;
    bool cashCore;
    QStringList head;
  };
  // The head is compared whole with a stored report, while the registers after it are checked by
  // position.
  const Case cases[] = {
      {"FN", false, Golden(kHeadFN, std::size(kHeadFN))},
      {"CashCore", true, Golden(kHeadCashCore, std::size(kHeadCashCore))},
  };
  for (const Case& c : cases) {
    SetCommonState();
    if (c.cashCore)
      SetCashCoreState();
    else
      SetFNModel();
    // The first table is already missing, so the tables part is only its header and the registers
    // follow directly.
    Ctl().ScriptResults("GetTableStruct", {93});
    Click(&page, "btnFullEcrStatus");
    const QStringList lines = MemoLines();
    // The later checks index past the head, so a short report must end the test here.
    ASSERT_GT(lines.size(), c.head.size()) << c.what;
    EXPECT_EQ(lines.mid(0, c.head.size()), c.head) << c.what;
    // Then the registers, right after the tables' header.
    const QStringList rest = lines.mid(c.head.size());
    // Three header lines, 256 cash registers, four header lines, 256 operation registers and the
    // closing separator make 520.
    ASSERT_EQ(rest.size(), 3 + 256 + 4 + 256 + 1) << c.what;
    EXPECT_EQ(rest.mid(0, 3), (QStringList{"", " ДЕНЕЖНЫЕ РЕГИСТРЫ:", " " + QString(54, u'-')}));
    EXPECT_EQ(rest[3], "   0.Накопление наличности                        : 0,00");
    EXPECT_EQ(rest[3 + 255].left(5), " 255.");
    // The second header starts at 3 + 256 = 259 and takes four lines, so operation register 0 is
    // at 263.
    EXPECT_EQ(rest.mid(259, 4), (QStringList{"", kSeparator, " ОПЕРАЦИОННЫЕ РЕГИСТРЫ:", kSeparator}));
    EXPECT_EQ(rest[263], "   0.Количество продаж                            : 0,00");
    EXPECT_EQ(rest.last(), kSeparator);
    EXPECT_EQ(rest[rest.size() - 2].left(5), " 255.");
    EXPECT_EQ(page.Memo->textCursor().position(), 0);
    EXPECT_EQ(errors, QStringList()) << c.what;
    EXPECT_EQ(Calls(Ctl(), "GetCashReg"), 256);
    EXPECT_EQ(Calls(Ctl(), "GetOperationReg"), 256);
    // The counts above are per run; without this the second case would see 512 calls.
    Ctl().ClearJournal();
  }
}

TEST_F(FullStatus, TablesAreWalkedUntilTheFirstMissingOne) {
  SetCommonState();
  SetFNModel();
  SetTwoTables();
  QStringList seenMidRun;
  // Replaces the handler of SetTwoTables, so it has to set the field name itself as well. The call
  // number n starts at 1.
  Ctl().OnCall("GetFieldStruct", [&](RecordingControl& c, int n) {
    c.SetStr("FieldName", u"Поле " + QString::number(c.Value("FieldNumber").ToInteger()).toStdU16String());
    // The memo is brought up to date a few times a second.
    if (n == 1) std::this_thread::sleep_for(std::chrono::milliseconds(150));
    // At the second call the first field's line is complete and the pause has made a refresh due,
    // so the memo must already show it.
    if (n == 2) seenMidRun = MemoLines();
  });
  Click(&page, "btnFullEcrStatus");
  const QStringList tables = Section(" ТАБЛИЦЫ:", " ДЕНЕЖНЫЕ РЕГИСТРЫ:");
  const QStringList expected = {
      " ТАБЛИЦЫ:",
      kSeparator,
      "",
      kSeparator,
      " ТАБЛИЦА 1. Тип и режим кассы. Рядов:2 Полей:3",
      " Ряд.Поле. Наименование:Значение",
      kSeparator,
      " 01.01. Поле 1:11",
      " 01.02. Поле 2:12",
      " 01.03. Поле 3:13",
      kSeparator,
      " 02.01. Поле 1:21",
      " 02.02. Поле 2:22",
      " 02.03. Поле 3:23",
      kSeparator,
      "",
      kSeparator,
      " ТАБЛИЦА 2. Пароли кассиров. Рядов:1 Полей:1",
      " Ряд.Поле. Наименование:Значение",
      kSeparator,
      " 01.01. Поле 1:11",
      kSeparator,
      "",
  };
  EXPECT_EQ(tables, expected);
  EXPECT_EQ(Ctl().CallCount("GetTableStruct"), 5) << "twice per table, then the missing third";
  EXPECT_TRUE(seenMidRun.contains(" ТАБЛИЦА 1. Тип и режим кассы. Рядов:2 Полей:3"))
      << "the memo shows the report while the run goes";
  EXPECT_TRUE(seenMidRun.contains(" 01.01. Поле 1:11"));
  // The missing third table ends only the walk; the report goes on through the registers to its
  // closing separator.
  EXPECT_EQ(MemoLines().last(), kSeparator);
}

// Every case breaks the run at another place. The last line tells how it ended, and the line
// before it proves that the lines gathered so far were kept.
TEST_F(FullStatus, EndingsLeaveTheLinesGatheredAndTheButtonsOn) {
  struct Case {
    const char* what;
    // Runs after the common scripts, so it can replace any of them, and gets the page for the case
    // that asks for a stop.
    std::function<void(RecordingControl&, TfmFullStatus&)> script;
    QString lastLine;
    QString lineBefore;
  };
  const std::vector<Case> cases = {
      {"the table structure fails",
       [](RecordingControl& c, TfmFullStatus&) { c.ScriptResults("GetTableStruct", {0, 0, 0, 0, 3}); },
       "Operation aborted", kSeparator},
      {"a field structure fails",
       [](RecordingControl& c, TfmFullStatus&) { c.ScriptResults("GetFieldStruct", {0, 7}); },
       "Operation aborted", " 01.01. Поле 1:11"},
      {"cash register 5 fails",
       [](RecordingControl& c, TfmFullStatus&) {
         // Registers count from 0, so register 5 is the sixth call: five zeros, then the code 5.
         c.ScriptResults("GetCashReg", {0, 0, 0, 0, 0, 5});
         // The counter is behind a shared pointer, so copies of the handler count together and the
         // const lambda can still change it.
         c.OnCall("GetCashReg", [n = std::make_shared<int>(0)](RecordingControl& r, int) {
           // The description is set on the failing call alone and must reach the last line next to
           // the code.
           if (++*n == 6) r.SetStr("ResultCodeDescription", u"Отказ КС");
         });
       },
       "<Прервано в результате ошибки: 5 Отказ КС>", "   4.Накопление наличности                        : 0,00"},
      {"an operation register fails",
       [](RecordingControl& c, TfmFullStatus&) { c.ScriptResults("GetOperationReg", {0, 9}); },
       "Operation aborted", "   0.Количество продаж                            : 0,00"},
      {"the stop is asked during the tables",
       [](RecordingControl& c, TfmFullStatus& p) {
         c.OnCall("ReadTable", [&p, n = std::make_shared<int>(0)](RecordingControl& r, int) {
           r.SetStr("ValueOfFieldString", u"11");
           // The stop is asked inside the second read, yet the line of that field is still written
           // before the run ends.
           if (++*n == 2) p.FStopFlag = true;
         });
       },
       "<Прервано пользователем>", " 01.02. Поле 2:11"},
  };
  for (const Case& c : cases) {
    RecordingControl& ctl = Ctl();
    ctl.ClearJournal();
    SetCommonState();
    SetFNModel();
    SetTwoTables();
    // Has to follow SetTwoTables, which would overwrite the scripts of the table cases.
    c.script(ctl, page);
    Click(&page, "btnFullEcrStatus");
    const QStringList lines = MemoLines();
    // The line before the last is read below, so there must be at least two.
    ASSERT_GE(lines.size(), 2) << c.what;
    EXPECT_EQ(lines.last(), c.lastLine) << c.what;
    EXPECT_EQ(lines[lines.size() - 2], c.lineBefore) << c.what;
    EXPECT_EQ(errors, QStringList()) << c.what;
    for (QPushButton* b : {page.btnFullEcrStatus, page.btnSaveToFile, page.btnInterrupt})
      EXPECT_TRUE(b->isEnabled()) << c.what << " " << b->objectName().toStdString();
    // Every ending must give the driver back, or the next run would be refused.
    EXPECT_EQ(TDriverLease::Holder(), nullptr) << c.what;
    // Reset the scripts of this case.
    ctl.ScriptResults("GetTableStruct", {});
    ctl.ScriptResults("GetFieldStruct", {});
    ctl.ScriptResults("GetCashReg", {});
    ctl.ScriptResults("GetOperationReg", {});
    // The counting handler is replaced by an empty one so that it does not run in the next cases.
    // The ReadTable handler needs no reset, as SetTwoTables installs it anew.
    ctl.OnCall("GetCashReg", [](RecordingControl&, int) {});
  }
}

// The same content 5 is shown as 5,00 or as 5, depending on PointPosition alone; it is not divided
// by 100.
TEST_F(FullStatus, OperationRegistersAreWholeUnitsInTheDevicesAmountForm) {
  struct Case {
    bool pointPosition;
    QString line;
  };
  const Case cases[] = {
      {true, "   5.Количество продаж                            : 5,00"},
      {false, "   5.Количество продаж                            : 5"},
  };
  for (const Case& c : cases) {
    SetCommonState();
    SetFNModel();
    Ctl().SetBool("PointPosition", c.pointPosition);
    Ctl().ScriptResults("GetTableStruct", {93});
    Ctl().OnCall("GetOperationReg", [](RecordingControl& r, int) {
      // Only register 5 holds a value, so a line with another register's content would not match.
      r.SetInt("ContentsOfOperationRegister", r.Value("RegisterNumber").ToInteger() == 5 ? 5 : 0);
    });
    Click(&page, "btnFullEcrStatus");
    EXPECT_TRUE(MemoLines().contains(c.line)) << c.line.toStdString();
  }
}

TEST_F(FullStatus, OtherErrorsReachTheErrorBoxAndTheLinesStay) {
  SetCommonState();
  SetFNModel();
  Ctl().ScriptResults("GetTableStruct", {93});
  // The property itself fails here, not an operation with a result code, so the run is left by an
  // exception. The cast is needed because the code does not fit a positive int32_t.
  Ctl().ScriptFailure("NameCashReg", static_cast<int32_t>(0x80020003), u"Свойство недоступно");
  Click(&page, "btnFullEcrStatus");
  ASSERT_EQ(errors.size(), 1);
  // The header was gathered before the name was read, and the exception must not lose it.
  EXPECT_TRUE(MemoLines().contains(" ДЕНЕЖНЫЕ РЕГИСТРЫ:"));
  EXPECT_TRUE(page.btnFullEcrStatus->isEnabled());
  EXPECT_EQ(TDriverLease::Holder(), nullptr) << "the lease is free after an exception";
}

TEST_F(FullStatus, SaveWritesTheMemoThroughTheSaveDialog) {
  QTemporaryDir dir;
  // The text starts with a line break, so the empty first line must reach the file too.
  page.Memo->setPlainText(QStringLiteral("\n ----\n Полное состояние"));
  dialogs.AnswerFileName(dir.filePath("state.txt"));
  Click(&page, "btnSaveToFile");
  ASSERT_EQ(dialogs.Shown().size(), 1u);
  EXPECT_EQ(dialogs.Shown()[0].Filter, "Текстовые файлы (*.txt);;Все файлы (*)");
  QFile f(dir.filePath("state.txt"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray::fromStdString(EncodeTextLines({u"", u" ----", u" Полное состояние"})));

  // Armenian letters have no place in a Cyrillic single-byte code page, so they must survive the
  // way to the file and back. The same file is written again, and only the new line may be in it.
  page.Memo->setPlainText(QStringLiteral(" Հայերեն"));
  dialogs.AnswerFileName(dir.filePath("state.txt"));
  Click(&page, "btnSaveToFile");
  EXPECT_EQ(LoadLinesFromFile(QFile::encodeName(dir.filePath("state.txt")).toStdString()),
            std::vector<std::u16string>{u" Հայերեն"});
  // An empty name stands for a cancelled dialog. The single error counted below belongs to the
  // missing folder, so the cancel adds none.
  dialogs.AnswerFileName("");
  Click(&page, "btnSaveToFile");
  dialogs.AnswerFileName(dir.filePath("no/such/folder.txt"));
  Click(&page, "btnSaveToFile");
  EXPECT_EQ(errors.size(), 1) << "the file error is shown";
  // Saving works on the memo alone and does not even read a property of the driver.
  EXPECT_TRUE(Ctl().Journal().empty());
}

}  // namespace
}  // namespace velmor::test
