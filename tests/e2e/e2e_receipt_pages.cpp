// The receipt load generator, the register listings and the reports page
// against the emulated register: receipts over two shifts with their Z
// reports on the tape, the same while the register answers busy, the receipt
// counts on "Операционные регистры", and the settlement-state report.
#include "E2EFixture.h"
#include "driver/untDriver.h"
#include "testprogram/LongRun.h"
#include "testprogram/fmuMain.h"
#include "testprogram/receipts/fmuReports.h"
#include "testprogram/receipts/fmuTestMultiReceipt.h"
#include "testprogram/receipts/fmuWorkTotalizer.h"

#include <QPlainTextEdit>
#include <QTimer>

namespace velmor::e2e {
namespace {

// Runs whole pages of the test program through TfmMain and checks them from three sides: the text
// the page shows, the tape, and the counters read back through Driver(). SetUp puts the storage
// setting into the environment before a test builds its window, and ExpectRegistered confirms that
// it took effect. RunTwoShifts is shared by a plain run and one with scripted busy answers. It
// notes the document number, shift number and tape length before the click and checks only the
// differences, so it does not depend on where the register starts.
class ReceiptPages : public EndToEnd {
 protected:
  void SetUp() override {
    EndToEnd::SetUp();
    // The register's storage comes registered with every tax system.
    setenv("VELMOR_EMU_REGISTERED_FN", "com1", 1);
  }
  void TearDown() override {
    // The environment belongs to the whole process, so a variable left set would reach the next
    // test of this executable.
    for (const char* v : {"VELMOR_EMU_SCRIPT", "VELMOR_EMU_REGISTERED_FN"}) unsetenv(v);
    FreeDriver();
    EndToEnd::TearDown();
  }
  static void ExpectRegistered() {
    const auto d = Driver();
    ASSERT_EQ(d->FNGetStatus(), 0);
    ASSERT_EQ(d->FNLifeState(), 3) << "fiscal mode";
  }
  static size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    // The search resumes one character after the last hit, so overlapping occurrences would be
    // counted too.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
  static int LastDocument() {
    const auto d = Driver();
    // EXPECT and not ASSERT: a failing ASSERT returns without a value, which does not compile in a
    // function returning int.
    EXPECT_EQ(d->FNGetStatus(), 0);
    return d->DocumentNumber();
  }
  static int Session() {
    const auto d = Driver();
    EXPECT_EQ(d->GetECRStatus(), 0);
    return d->SessionNumber();
  }
  // Five receipts of three items a shift, two shifts closed, queries on.
  void RunTwoShifts(TfmMain& w) {
    auto* page = w.findChild<TfmTestMultiReceipt*>();
    ASSERT_NE(page, nullptr);
    page->seReceiptCount->setValue(5);
    page->seOperationCount->setValue(3);
    page->chbCloseDay->setChecked(true);
    page->seDayCount->setValue(2);
    page->chbQueryDocStatus->setChecked(true);
    // These three baselines have to be read before the click, as the run moves all of them.
    const int firstDoc = LastDocument();
    const int firstSession = Session();
    const std::string tapeBefore = Tape();
    Click(page, "btnStart");
    ASSERT_EQ(errors, QStringList());
    EXPECT_TRUE(w.edtResult->text().startsWith("(0) ")) << w.edtResult->text().toStdString();
    EXPECT_EQ(page->edtDayCount->text(), "2");
    // The receipt counter runs on across the shifts: 5 receipts times 2 shifts.
    EXPECT_EQ(page->edtRecCount->text(), "10");
    const std::string tape = Tape().substr(tapeBefore.size());
    EXPECT_EQ(Count(tape, "КАССОВЫЙ ЧЕК"), 10u) << tape;
    EXPECT_EQ(Count(tape, "ОТЧЕТ О ЗАКРЫТИИ СМЕНЫ"), 2u);
    EXPECT_EQ(Session(), firstSession + 2);
    EXPECT_EQ(LastDocument(), firstDoc + 10 + 2 + 2) << "receipts, closings and the openings of the shifts";
  }
};

TEST_F(ReceiptPages, TwoShiftsOfReceiptsThenTheRegistersAndTheSettlementReport) {
  TfmMain w;
  ExpectRegistered();
  RunTwoShifts(w);

  auto* registers = w.findChild<TfmWorkTotalizer*>();
  ASSERT_NE(registers, nullptr);
  Click(registers, "btnReadAll");
  const QStringList lines = registers->Memo->toPlainText().split(u'\n');
  ASSERT_EQ(lines.size(), 3 + 256) << "no error line";
  EXPECT_TRUE(lines[3 + 148].endsWith(": 10")) << lines[3 + 148].toStdString();
  // The colon and the space are part of the match; a bare "0" at the end would accept 10 as well.
  EXPECT_TRUE(lines[3 + 144].endsWith(": 0")) << "the shift's count is cleared by its Z report";
  EXPECT_TRUE(lines[3 + 186].endsWith("(Total: 10)")) << lines[3 + 186].toStdString();

  auto* reports = w.findChild<TfmReports*>();
  ASSERT_NE(reports, nullptr);
  QStringList numbers;
  for (int i = 0; i < 2; ++i) {
    Click(reports, "btnBuildCalculationStateReport");
    numbers << reports->memResult->toPlainText().split(u'\n').value(0);
  }
  // Everything after the first colon of the memo's first line is the document number. Each report
  // takes one number, so the second must show n + 1.
  const int n = numbers[0].section(':', 1).trimmed().toInt();
  EXPECT_GT(n, 0);
  EXPECT_EQ(numbers[1], " Номер ФД                : " + QString::number(n + 1));
  EXPECT_EQ(errors, QStringList());
}

TEST_F(ReceiptPages, BusyAnswersOfTheRegisterAreWaitedOut) {
  // The checks of RunTwoShifts stay exact here, so a repeated command must not add a receipt, a
  // document or a shift.
  setenv("VELMOR_EMU_SCRIPT", "FNOperation=80x3", 1);
  TfmMain w;
  ExpectRegistered();
  RunTwoShifts(w);
}

TEST_F(ReceiptPages, AnEndlessRunStopsFromATimerAndTheNextRunCancelsTheReceiptLeftOpen) {
  TfmMain w;
  ExpectRegistered();
  auto* page = w.findChild<TfmTestMultiReceipt*>();
  ASSERT_NE(page, nullptr);
  page->seOperationCount->setValue(5);
  page->chbCloseDay->setChecked(true);
  page->chbUnlimitedDayCount->setChecked(true);
  // A tape length cannot be negative, so -1 still standing after the click means the timer never
  // fired.
  int tapeAtStop = -1;
  // Click returns only when the run is over, and this run has no end of its own, so the stop has
  // to be armed beforehand and fire from inside the run.
  QTimer::singleShot(300, page, [&] {
    EXPECT_TRUE(page->btnStop->isEnabled());
    EXPECT_FALSE(page->btnStart->isEnabled());
    tapeAtStop = static_cast<int>(Tape().size());
    page->btnStop->click();
  });
  Click(page, "btnStart");
  ASSERT_GE(tapeAtStop, 0) << "the timer fired during the run";
  EXPECT_GT(page->edtRecCount->text().toInt(), 0);
  EXPECT_TRUE(page->btnStart->isEnabled());
  EXPECT_FALSE(page->btnStop->isEnabled());

  // A receipt may be left open; the next run cancels it first and runs.
  page->chbCloseDay->setChecked(false);
  // chbUnlimitedDayCount is still checked from the first run. With chbCloseDay off the run
  // nevertheless ends after this single receipt, and the counter starts again from 1.
  page->seReceiptCount->setValue(1);
  Click(page, "btnStart");
  EXPECT_EQ(page->edtRecCount->text(), "1");
  EXPECT_TRUE(w.edtResult->text().startsWith("(0) ")) << w.edtResult->text().toStdString();
  const auto d = Driver();
  ASSERT_EQ(d->GetECRStatus(), 0);
  EXPECT_NE(d->ECRMode(), 8) << "no receipt is left open after a whole run";
  EXPECT_EQ(errors, QStringList());
}

}  // namespace
}  // namespace velmor::e2e
