// The register pages: one register by number, the operation-register listing
// with its pair totals and its ends, the cash and extended listings with the
// count registers shown as whole numbers.
#include "testprogram/receipts/fmuCashTotalizer.h"
#include "testprogram/receipts/fmuTotalizers.h"
#include "testprogram/receipts/fmuWorkTotalizer.h"
#include "tests/testprogram/ProbantTesting.h"

#include <QTextCursor>

namespace velmor::test {
namespace {

// Runs the register pages against a control that answers by register number, and compares the memo
// or the two result fields with lines built here. A listing starts with three header lines, so
// register n stands at index 3 + n, or 3 + n - 4096 in the extended listing. Scripted result codes
// decide where a listing ends and whether a closing line follows. The buttons for reading and
// stopping must swap their state while a listing runs and swap back however it ends.
QStringList Lines(const QPlainTextEdit* memo) { return memo->toPlainText().split('\n'); }

// Builds the expected line: the number right-aligned to three places, the name padded to 50.
// Register 9 thus starts with three spaces in all, one from the pattern and two from the
// alignment.
QString OperationLine(int number, const QString& name, int value) {
  return QString(" %1.%2 : %3").arg(number, 3).arg(name.leftJustified(50)).arg(value);
}

// The register read answers Contents by RegisterNumber (0 for the rest),
// named "R<n>".
template <class F>
void AnswerRegisters(RecordingControl& c, const char* operation, const char* nameProperty, F contents) {
  // Captures by value, because the handler runs long after this function has returned. The
  // register number is read at the time of the call, so one handler serves a whole listing.
  c.OnCall(operation, [=](RecordingControl& ctl, int) {
    const int n = ctl.Value("RegisterNumber").ToInteger();
    ctl.SetStr(nameProperty, (QString("R") + QString::number(n)).toStdU16String());
    contents(ctl, n);
  });
}

class WorkTotalizerPage : public ProbantTest {
 protected:
  // Registers missing from the map read as 0, so a row names only those it cares about.
  void Answer(std::map<int, int> values) {
    AnswerRegisters(Ctl(), "GetOperationReg", "NameOperationReg", [values](RecordingControl& c, int n) {
      auto it = values.find(n);
      c.SetInt("ContentsOfOperationRegister", it == values.end() ? 0 : it->second);
    });
  }
  TfmWorkTotalizer page;
};

// Two neighbouring registers hold the halves of one number, the lower register the low 16 bits.
// The total stands on the line of the higher one: 185 = 3 and 186 = 2 give 2 * 65536 + 3 = 131075.
// Model parameter 71 selects the pair table: 196 closes a pair with 195 in one, and opens one with
// 197 in the other.
TEST_F(WorkTotalizerPage, PairTotalsFollowThePairTableOfTheDevice) {
  struct Row {
    const char* what;
    bool capFN;
    std::map<int, int> values;
    std::map<int, QString> lines;  // register -> its whole line
  };
  // Two rows pin the arithmetic. A low half of 0x12345 with a high half of 1 gives 74565, not the
  // plain sum 140101, as the bits above 16 are not added on top. Two halves of 0xFFFF fill 32 bits
  // and read as -1. Register 199 alone shows no total in the older table.
  const Row rows[] = {
      {"FN pairs", true, {{185, 3}, {186, 2}},
       {{186, OperationLine(186, "R186", 2) + " (Total: 131075)"}, {185, OperationLine(185, "R185", 3)}}},
      {"older pairs", false, {{195, 1}, {196, 1}, {199, 7}},
       {{196, OperationLine(196, "R196", 1) + " (Total: 65537)"}, {199, OperationLine(199, "R199", 7)}}},
      {"low half above 65535", true, {{196, 0x12345}, {197, 1}},
       {{197, OperationLine(197, "R197", 1) + " (Total: 74565)"}}},
      {"total above 2^31 is signed", true, {{198, 0xFFFF}, {199, 0xFFFF}},
       {{199, OperationLine(199, "R199", 0xFFFF) + " (Total: -1)"}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    SetModelParams({{71, OleVariant::FromBool(row.capFN)}});
    Answer(row.values);
    Click(&page, "btnReadAll");
    const QStringList lines = Lines(page.Memo);
    // Registers 0 to 255 after the header. The exact size also proves that the memo starts anew
    // for each row. It has to be an ASSERT, since the lines are indexed below.
    ASSERT_EQ(lines.size(), 3 + 256) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.mid(0, 3), QStringList({"", " ОПЕРАЦИОННЫЕ РЕГИСТРЫ:", " " + QString(54, u'-')}));
    for (const auto& [n, line] : row.lines) EXPECT_EQ(lines[3 + n], line);
    // The cursor returns to the top, so the user sees the start of the listing and not its end.
    EXPECT_EQ(page.Memo->textCursor().position(), 0);
  }
  EXPECT_TRUE(page.btnReadAll->isEnabled());
  EXPECT_FALSE(page.btnStop->isEnabled());
}

// Code 51 marks the end of the registers and adds nothing; another failure adds a line with the
// code and its description.
TEST_F(WorkTotalizerPage, TheListingEndsQuietlyOn51AndWithAnErrorLineOnAnyOtherFailure) {
  struct Row {
    int code;
    QString last;
  };
  const Row rows[] = {
      {51, OperationLine(9, "R9", 0)},
      {5, "<Прервано в результате ошибки: 5 Описание>"},
  };
  SetModelParams({{71, OleVariant::FromBool(true)}});
  Answer({});
  for (const Row& row : rows) {
    SCOPED_TRACE(row.code);
    // Ten successes cover registers 0 to 9, so the code under test meets register 10, which must
    // not get a line.
    std::vector<int32_t> codes(10, 0);
    codes.push_back(row.code);
    Ctl().ScriptResults("GetOperationReg", codes);
    Ctl().ScriptOutput("GetOperationReg", "ResultCodeDescription", OleVariant::FromString(u"Описание"));
    Click(&page, "btnReadAll");
    const QStringList lines = Lines(page.Memo);
    EXPECT_EQ(lines.size(), 3 + 10 + (row.code == 51 ? 0 : 1));
    EXPECT_EQ(lines.last(), row.last);
    EXPECT_EQ(lines[3 + 9], OperationLine(9, "R9", 0));
  }
  EXPECT_TRUE(errors.isEmpty());
}

// Covers the two ends that do not come from a register read: the user's stop and a failure before
// the first read.
TEST_F(WorkTotalizerPage, AStopOrAFailedCapabilityReadEndsTheListingWithItsLine) {
  Answer({});
  SetModelParams({{71, OleVariant::FromBool(true)}});
  Ctl().OnCall("GetOperationReg", [this](RecordingControl& c, int call) {
    const int n = c.Value("RegisterNumber").ToInteger();
    c.SetStr("NameOperationReg", (QString("R") + QString::number(n)).toStdU16String());
    // Checked from inside the driver call, the one place where the test can see the buttons while
    // the listing runs.
    EXPECT_TRUE(page.btnStop->isEnabled());
    EXPECT_FALSE(page.btnReadAll->isEnabled());
    // The click arrives while btnReadAll is still being handled. The listing must notice it
    // between registers: register 4 is the last one shown, followed by the line for the stop.
    if (call == 5) Click(&page, "btnStop");
  });
  Click(&page, "btnReadAll");
  QStringList lines = Lines(page.Memo);
  ASSERT_EQ(lines.size(), 3 + 5 + 1);
  EXPECT_EQ(lines[3 + 4], OperationLine(4, "R4", 0));
  EXPECT_EQ(lines.last(), "<Прервано пользователем>");
  EXPECT_FALSE(page.btnStop->isEnabled());

  // No answer for the capability: the driver's silent abort ends it.
  Ctl().OnCall("GetOperationReg", [](RecordingControl&, int) {});
  Ctl().ScriptResults("ReadModelParamValue", {1});
  Click(&page, "btnReadAll");
  lines = Lines(page.Memo);
  // The header is already written when the capability is read, so it stays and the abort text
  // follows it as the fourth line.
  EXPECT_EQ(lines.size(), 3 + 1);
  EXPECT_EQ(lines.last(), "Operation aborted");
  EXPECT_TRUE(errors.isEmpty());
}

class CashTotalizerPage : public ProbantTest {
 protected:
  TfmCashTotalizer page;
};

// Raw values are ten-thousandths: 125000 is 12.5 and goes to the even 12, 135000 is 13.5 and goes
// to 14, and negative halves mirror this. 25001 is just above a half and goes up to 3. The last
// row is the largest 64-bit value, where adding a half before dividing would overflow.
TEST_F(CashTotalizerPage, CountRegistersAreRoundedToWholeNumbersHalvesToEven) {
  struct Row {
    int64_t raw;
    int64_t whole;
  };
  const Row rows[] = {{125000, 12}, {135000, 14}, {-125000, -12}, {-135000, -14}, {4999, 0},
                      {25001, 3},   {-5001, -1},  {0, 0},         {922337203685477'5807, 922337203685478}};
  for (const Row& row : rows)
    EXPECT_EQ(TfmCashTotalizer::RoundToWhole(Currency::FromRaw(row.raw)), row.whole) << row.raw;
  int counts = 0;
  // Adds up the true answers over the extended range, so a number added to or dropped from the
  // count registers shows up here.
  for (int n = 4096; n <= 4522; ++n) counts += TfmCashTotalizer::IsCountRegister(n);
  EXPECT_EQ(counts, 27);
  EXPECT_TRUE(TfmCashTotalizer::IsCountRegister(4228));
  EXPECT_TRUE(TfmCashTotalizer::IsCountRegister(4361));
  EXPECT_FALSE(TfmCashTotalizer::IsCountRegister(4231));
}

// Count registers must appear as whole numbers even with PointPosition on, amounts with two
// decimals.
TEST_F(CashTotalizerPage, ExtendedListingShowsCountsWholeAndAmountsThroughTheDriver) {
  Ctl().SetInt("PointPosition", 1);
  AnswerRegisters(Ctl(), "GetCashRegEx", "NameCashRegEx", [](RecordingControl& c, int n) {
    // Registers 4096 and 4228 get the same 12.5 on purpose: "12.50" against "12" can then come
    // only from the kind of register.
    const int64_t raw = n == 4228 ? 125000 : n == 4229 ? 135000 : 125000;
    c.SetValue("ContentsOfCashRegister", OleVariant::FromCurrency(Currency::FromRaw(raw)));
  });
  // The listing ends with the error line at 4230.
  std::vector<int32_t> codes(4230 - 4096, 0);
  // The 134 zeros before it cover 4096 to 4229, so the failure meets register 4230.
  codes.push_back(7);
  Ctl().ScriptResults("GetCashRegEx", codes);
  Ctl().ScriptOutput("GetCashRegEx", "ResultCodeDescription", OleVariant::FromString(u"Нет"));
  Click(&page, "btnReadExCashReg");
  const QStringList lines = Lines(page.Memo);
  ASSERT_EQ(lines.size(), 3 + (4230 - 4096) + 1);
  EXPECT_EQ(lines[1], " ДЕНЕЖНЫЕ РЕГИСТРЫ (К):");
  auto line = [](int n, const QString& value) {
    return QString(" %1.%2 : %3").arg(n).arg(QString("R%1").arg(n).leftJustified(56)).arg(value);
  };
  EXPECT_EQ(lines[3], line(4096, "12.50"));
  EXPECT_EQ(lines[3 + 4228 - 4096], line(4228, "12"));
  EXPECT_EQ(lines[3 + 4229 - 4096], line(4229, "14"));
  EXPECT_EQ(lines.last(), "<Прервано в результате ошибки: 7 Нет>");
  EXPECT_FALSE(page.btnStop->isEnabled());
  EXPECT_TRUE(page.btnReadExCashReg->isEnabled());
}

// A full run lists registers 0 to 255 without decimals, as PointPosition is off. In the second run
// the third read fails, which leaves registers 0 and 1 and the error line.
TEST_F(CashTotalizerPage, CashListingGoesThroughAllRegistersAndEndsOnTheFirstFailure) {
  Ctl().SetInt("PointPosition", 0);
  AnswerRegisters(Ctl(), "GetCashReg", "NameCashReg", [](RecordingControl& c, int n) {
    c.SetValue("ContentsOfCashRegister", OleVariant::FromCurrency(Currency::FromUnits(n)));
  });
  Click(&page, "btnReadAll");
  QStringList lines = Lines(page.Memo);
  ASSERT_EQ(lines.size(), 3 + 256);
  EXPECT_EQ(lines[3 + 7], QString("   7.%1 : 7").arg(QString("R7").leftJustified(56)));
  EXPECT_EQ(page.Memo->textCursor().position(), 0);

  Ctl().ScriptResults("GetCashReg", {0, 0, 3});
  Click(&page, "btnReadAll");
  lines = Lines(page.Memo);
  EXPECT_EQ(lines.size(), 3 + 2 + 1);
  EXPECT_TRUE(lines.last().startsWith("<Прервано в результате ошибки: 3 ")) << lines.last().toStdString();
}

// The second click gets a failing result and must still give the buttons back and raise no
// message.
TEST_F(CashTotalizerPage, SynchronisingTheRegistersChecksItsResult) {
  Ctl().ScriptResults("FNCountersSync", {0, 2});
  Click(&page, "btnReadFNCounters");
  Click(&page, "btnReadFNCounters");
  EXPECT_EQ(Ctl().CallCount("FNCountersSync"), 2);
  EXPECT_FALSE(page.btnStop->isEnabled());
  EXPECT_TRUE(page.btnReadFNCounters->isEnabled());
  EXPECT_TRUE(errors.isEmpty());
}

class TotalizersPage : public ProbantTest {
 protected:
  TfmTotalizers page;
};

// Each row reads once with success and once with failure, so the fields are known to be filled
// before the failure has to empty them.
TEST_F(TotalizersPage, OneRegisterByNumberAndNothingShownForAFailedRead) {
  struct Row {
    const char* button;
    const char* operation;
    const char* nameProperty;
    int pointPosition;
    QString content;
  };
  // The operation register holds the integer 5 but still follows PointPosition: "5.00" or "5". The
  // cash value 123456 is 12.3456 and shows as "12.35".
  const Row rows[] = {
      {"btnGetOperationReg", "GetOperationReg", "NameOperationReg", 1, "5.00"},
      {"btnGetOperationReg", "GetOperationReg", "NameOperationReg", 0, "5"},
      {"btnGetCashReg", "GetCashReg", "NameCashReg", 1, "12.35"},
      {"btnGetCashRegEx", "GetCashRegEx", "NameCashRegEx", 1, "12.35"},
  };
  Ctl().SetInt("ContentsOfOperationRegister", 5);
  Ctl().SetValue("ContentsOfCashRegister", OleVariant::FromCurrency(Currency::FromRaw(123456)));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.button);
    Ctl().SetInt("PointPosition", row.pointPosition);
    Ctl().SetStr(row.nameProperty, u"Имя");
    page.seRegisterNumber->setValue(4100);
    Click(&page, row.button);
    EXPECT_EQ(Ctl().Value("RegisterNumber").ToInteger(), 4100);
    EXPECT_EQ(page.edtRegName->text(), "Имя");
    EXPECT_EQ(page.edtRegContent->text(), row.content);

    Ctl().ScriptResults(row.operation, {3});
    Click(&page, row.button);
    EXPECT_TRUE(page.edtRegName->text().isEmpty());
    EXPECT_TRUE(page.edtRegContent->text().isEmpty());
  }
  EXPECT_TRUE(errors.isEmpty());
}

}  // namespace
}  // namespace velmor::test
