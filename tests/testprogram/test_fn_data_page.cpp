// The page "Данные": the type texts and row texts of the list, the worker
// reader with its progress, stop, failure and driver-busy lease, the range
// dialog, the TLV buttons and the hex file.
#include "common/Cp1251.h"
#include "testprogram/LongRun.h"
#include "testprogram/PageSupport.h"
#include "testprogram/fiscalstorage/fmuFN.h"
#include "testprogram/fiscalstorage/fmuFNData.h"
#include "testprogram/fiscalstorage/fmuSelectFNDocumentRange.h"
#include "tests/supportqt/QtWait.h"
#include "tests/testprogram/FNPageTesting.h"

#include <QCoreApplication>
#include <QFile>
#include <QSpinBox>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <map>
#include <set>
#include <stdexcept>
#include <thread>

namespace velmor::test {
namespace {

using velmor::testing::WaitUntil;

// A document of the scripted fiscal storage.
struct Doc {
  int32_t type = 3;
  int32_t operation = 1;
  // Counts ten-thousandths, the raw unit of Currency: 1000000 is shown as 100,00.
  int64_t sumRaw = 0;
  int32_t session = 1;
  std::u16string sign = u"0";
  TDateTime date = 0;
};

// Runs the page against a scripted storage whose documents are looked up on the reader's thread.
// There is no lock around docs and During, so they must be set only while no reading is running.
class FNDataPage : public RussianPageTest {
 protected:
  void SetUp() override {
    RussianPageTest::SetUp();
    // Replaces the base fixture's dialogs with ones that this fixture can give answers to.
    // TearDown puts the base's back before the base cleans up.
    qt::SetDialogs(&answering);
    page = std::make_unique<TfmFNData>(nullptr, bus);
    // Every FNFindDocument answers the document its number names; During
    // runs first, on the reader's thread.
    Ctl().OnCall("FNFindDocument", [this](RecordingControl& c, int) {
      const int32_t n = c.Value("DocumentNumber").ToInteger();
      if (During) During(n);
      // A number missing from docs answers as a default receipt, so a test over a long range need
      // not fill the map.
      const auto it = docs.find(n);
      const Doc d = it == docs.end() ? Doc{} : it->second;
      c.SetInt("DocumentType", d.type);
      c.SetInt("OperationType", d.operation);
      c.SetValue("Summ1", OleVariant::FromCurrency(Currency::FromRaw(d.sumRaw)));
      c.SetInt("SessionNumber", d.session);
      c.SetStr("FiscalSignAsString", d.sign);
      c.SetValue("Date", OleVariant::FromDateTime(d.date));
      c.SetValue("Time", OleVariant::FromDateTime(0));
    });
  }
  void TearDown() override {
    // The page goes first because destroying it joins the reader, which may still be inside the
    // handler that uses docs and During.
    page.reset();
    qt::SetDialogs(&dialogs);
    RussianPageTest::TearDown();
  }

  // The next range dialog is answered with OK (or Cancel) over First..Last.
  void AnswerRange(int first, int last, bool ok = true) {
    // Only stores the answer; it runs later, when a click opens the dialog. The numbers are
    // therefore captured by value, as the arguments are gone by then.
    answering.AnswerDialog([=, this](QDialog& d) {
      // A cast to a reference throws std::bad_cast if some other dialog was opened, so a wrong
      // dialog cannot pass unnoticed.
      auto& range = dynamic_cast<TfmSelectFNDocumentRange&>(d);
      dialogInfo = range.lblFNInfo->text();
      range.edtFirstDocumentNumber->setValue(first);
      range.edtLastDocumentNumber->setValue(last);
      return ok ? QDialog::Accepted : QDialog::Rejected;
    });
  }
  void StartReading(int count, int first, int last) {
    // DocumentNumber stands for the count that FNGetStatus reports. It and the dialog answer must
    // be in place before the click, because the click itself asks for the status and runs the
    // dialog. The reader later overwrites the property with the numbers it looks for.
    Ctl().SetInt("DocumentNumber", count);
    AnswerRange(first, last);
    Click(page.get(), "btnUpdateDocuments");
  }
  bool WaitIdle() { return WaitUntil([&] { return !page->InReadingState(); }); }
  QStringList Column(int column) const {
    QStringList texts;
    for (int i = 0; i < page->lvDocuments->topLevelItemCount(); ++i)
      texts << page->lvDocuments->topLevelItem(i)->text(column);
    return texts;
  }
  int Found() { return Ctl().CallCount("FNFindDocument"); }
  // Every button of the page but the list's own is enabled (or not).
  bool ButtonsEnabled(bool expected) const {
    // The list's own button is left out because it stays enabled during a reading, when it serves
    // as the stop button.
    for (QPushButton* b : page->findChildren<QPushButton*>())
      if (b != page->btnUpdateDocuments && b->isEnabled() != expected) return false;
    return true;
  }
  static bool LeaseFree() {
    try {
      // Tries to take the lease: the constructor throws std::logic_error while another owner holds
      // it. On success the probe gives it back on leaving the scope, so the check changes nothing.
      TDriverLease probe(nullptr);
      return true;
    } catch (const std::logic_error&) {
      return false;
    }
  }

  // Declared before page, so that the bus outlives the page subscribed to it even if members are
  // destroyed without TearDown.
  qt::EventBus bus;
  FakeDialogs answering;
  std::unique_ptr<TfmFNData> page;
  std::map<int32_t, Doc> docs;
  // An empty function means no hook. It blocks or slows the reader at a chosen document, so
  // whatever it shares with the test thread has to be atomic.
  std::function<void(int32_t)> During;
  QString dialogInfo;
};

TEST(FNDataTexts, TypeTextOfEveryDocument) {
  const struct {
    int32_t type, operation, session;
    const char16_t* text;
  } cases[] = {
      {1, 1, 0, u"регистрация ФН"},
      {2, 0, 3, u"откр. смены №3"},
      {3, 1, 0, u"чек прихода"},
      {3, 2, 0, u"чек возвр. прихода"},
      {4, 3, 0, u"БСО расхода"},
      {31, 4, 0, u"чек корр. возвр. расхода"},
      {41, 1, 0, u"БСО корр. прихода"},
      {3, 7, 0, u"чек"},
      {5, 1, 12, u"закр. смены №12"},
      {6, 1, 0, u"закр. фн"},
      {7, 1, 0, u"подтв. оператора"},
      {11, 2, 0, u"изм. парам. регистрации"},
      {21, 0, 0, u"отч. о тек. сост. расч."},
      {99, 1, 5, u"неизв."},
  };
  for (const auto& c : cases) {
    TDocumentRec r;
    r.DocType = c.type;
    r.CheckType = c.operation;
    r.SessionNumber = c.session;
    EXPECT_EQ(FNDocumentTypeToStr(r), QString::fromStdU16String(c.text)) << c.type << "/" << c.operation;
  }
}

TEST_F(FNDataPage, RowTexts) {
  // 4294967295 is the largest unsigned 32-bit number and would appear as -1 if the column treated
  // it as signed. The raw sum 1000000 divided by 10000 gives 100,00, with a decimal comma.
  TDocumentRec receipt{4294967295u, Day(2024, 3, 5) + TimeOfDay(13, 45, 7), 3, 1, Currency::FromRaw(1000000), 1,
                       u"1234567890", false};
  EXPECT_EQ(TfmFNData::RowTexts(receipt),
            (QStringList{"4294967295", "05.03.2024 13:45:07", "чек прихода", "100,00", "1234567890"}));
  // An operator confirmation shows no sum, whatever Summ1 held.
  TDocumentRec confirmation{8, Day(2024, 3, 6), 7, 1, Currency::FromRaw(5550000), 1, u"42", true};
  EXPECT_EQ(TfmFNData::RowTexts(confirmation),
            (QStringList{"8", "06.03.2024 00:00:00", "подтв. оператора", "-", "42"}));
  // The exact amount of a correction of a strict-form document.
  TDocumentRec correction{9, Day(2024, 3, 7), 41, 2, Currency::FromRaw(123456789), 1, u"7", false};
  // 123456789 ten-thousandths are 12345.6789, rounded to two places as 12345,68.
  EXPECT_EQ(TfmFNData::RowTexts(correction)[3], "12345,68");
}

TEST_F(FNDataPage, ReaderCountsUpInOrderAndShowsTheFirstRow) {
  QStringList labels;
  QObject observer;
  // Subscribed after the page: each message reaches the page first.
  bus.subscribe(kReadEventChannel, &observer, [&](const QString&) { labels << page->lblDocs->text(); });
  docs[5] = {3, 1, 1000000, 1, u"1234567890", Day(2024, 3, 5) + TimeOfDay(13, 45, 7)};
  // The sum is deliberately not zero: the list must still show "-" for this type.
  docs[6] = {7, 1, 5550000, 1, u"42", Day(2024, 3, 6)};
  docs[7] = {5, 1, 0, 12, u"77", Day(2024, 3, 7)};
  Ctl().ScriptOutput("FNGetDocumentAsString", "StringForPrinting", OleVariant::FromString(u"ЧЕК\nИТОГ: 100.00"));
  StartReading(9, 5, 7);
  EXPECT_EQ(dialogInfo, "В ФН доступно 9 документов");
  // These checks describe the page just after the click. The reader's messages are handled only
  // once the wait below lets events through, so the label has no current number and the list is
  // empty.
  EXPECT_EQ(page->lblDocs->text(), "Чтение /7");
  EXPECT_EQ(page->btnUpdateDocuments->text(), "Прервать");
  EXPECT_TRUE(page->btnUpdateDocuments->isEnabled());
  EXPECT_TRUE(ButtonsEnabled(false));
  EXPECT_EQ(page->lvDocuments->topLevelItemCount(), 0);
  ASSERT_TRUE(WaitIdle());
  // The second number is the last document of the chosen range, neither the 9 documents in the
  // storage nor the 3 being read.
  EXPECT_EQ(labels, (QStringList{"Чтение 5/7", "Чтение 6/7", "Чтение 7/7"}));
  EXPECT_EQ(page->lblDocs->text(), "Документы ФН:");
  EXPECT_EQ(page->btnUpdateDocuments->text(), "Обновить список");
  EXPECT_TRUE(ButtonsEnabled(true));
  EXPECT_EQ(Column(0), (QStringList{"5", "6", "7"}));
  EXPECT_EQ(Column(2), (QStringList{"чек прихода", "подтв. оператора", "закр. смены №12"}));
  EXPECT_EQ(Column(3), (QStringList{"100,00", "-", "-"}));
  // The first row is shown once the reader has given the driver back.
  ASSERT_TRUE(WaitUntil([&] { return page->Memo->toPlainText() == "ЧЕК\nИТОГ: 100.00"; }));
  EXPECT_EQ(page->lvDocuments->currentItem(), page->lvDocuments->topLevelItem(0));
  EXPECT_EQ(page->edtDocumentNumber->text(), "5");
  // Keeps only the number writes and the FN calls, to check their order. The range is asked for
  // once each, upwards, after a single status call; the last write of 5 belongs to showing the
  // first row and not to the reader.
  std::vector<std::string> numbers;
  for (const std::string& l : Steps())
    if (l.rfind("put DocumentNumber", 0) == 0 || l.rfind("call FN", 0) == 0) numbers.push_back(l);
  EXPECT_EQ(numbers, (std::vector<std::string>{"call FNGetStatus -> 0", "put DocumentNumber = 5",
                                               "call FNFindDocument -> 0", "put DocumentNumber = 6",
                                               "call FNFindDocument -> 0", "put DocumentNumber = 7",
                                               "call FNFindDocument -> 0", "put DocumentNumber = 5",
                                               "call FNGetDocumentAsString -> 0"}));
  EXPECT_EQ(Ctl().Value("RequestDocumentType").ToInteger(), 0);
  EXPECT_TRUE(Ctl().Value("ShowTagNumber").ToBool());
  EXPECT_TRUE(LeaseFree());
  EXPECT_EQ(errors, QStringList());
}

TEST_F(FNDataPage, AStopOrAFailingDocumentKeepsTheRowsReadAndFreesTheLease) {
  {
    SCOPED_TRACE("Прервать during document 6 of 5..9");
    // The reader waits inside document 6 until "Прервать" is pressed.
    std::atomic<bool> atSix{false}, pressed{false};
    During = [&](int32_t n) {
      if (n != 6) return;
      atSix = true;
      while (!pressed) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    StartReading(9, 5, 9);
    // The stop is pressed from inside the wait, on the test's thread, once the reader is held in
    // document 6. The flag is set after the click returns, so the reader cannot move on before the
    // stop has been requested. Document 6 is then completed and kept, and 7 is never asked for,
    // which gives two rows from two calls.
    ASSERT_TRUE(WaitUntil([&] {
      if (atSix && !pressed) {
        Click(page.get(), "btnUpdateDocuments");
        pressed = true;
      }
      return !page->InReadingState();
    }));
    EXPECT_EQ(Column(0), (QStringList{"5", "6"}));
    EXPECT_EQ(Found(), 2);
    EXPECT_TRUE(LeaseFree());
    EXPECT_TRUE(ButtonsEnabled(true));
  }
  {
    SCOPED_TRACE("a code for document 7 of 5..9");
    During = nullptr;
    Ctl().ClearJournal();
    // One code per call: documents 5 and 6 succeed and 7 fails. That makes three calls but two
    // rows, and 8 and 9 are not tried.
    Ctl().ScriptResults("FNFindDocument", {0, 0, 2});
    const int before = Found();
    StartReading(9, 5, 9);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Column(0), (QStringList{"5", "6"}));
    EXPECT_EQ(Found() - before, 3);
    EXPECT_TRUE(LeaseFree());
    EXPECT_TRUE(ButtonsEnabled(true));
    EXPECT_EQ(page->btnUpdateDocuments->text(), "Обновить список");
  }
  // Neither the stop nor the failing document opens a message; the reading just ends with the rows
  // it has.
  EXPECT_EQ(answering.Messages(), QStringList());
  EXPECT_EQ(errors, QStringList());
}

TEST_F(FNDataPage, AFailingStatusOrACancelStartsNothing) {
  // A failing status ends the click before the range dialog, so nothing has been shown. The second
  // click gets a good status and opens the dialog, which is cancelled.
  Ctl().ScriptResults("FNGetStatus", {1});
  Click(page.get(), "btnUpdateDocuments");
  EXPECT_TRUE(answering.Shown().empty());
  AnswerRange(1, 3, false);
  Ctl().SetInt("DocumentNumber", 3);
  Click(page.get(), "btnUpdateDocuments");
  EXPECT_EQ(answering.Shown().size(), 1u);
  EXPECT_FALSE(page->InReadingState());
  EXPECT_EQ(page->btnUpdateDocuments->text(), "Обновить список");
  // Handles pending events first, so that a reading started by mistake has a chance to show itself
  // before the checks.
  QCoreApplication::processEvents();
  EXPECT_EQ(Found(), 0);
  EXPECT_TRUE(ButtonsEnabled(true));
  EXPECT_TRUE(LeaseFree());
}

TEST_F(FNDataPage, AnEmptyStorageGivesAnEmptyList) {
  docs[1] = {};
  // The range 1..0 holds no documents. The reading must still end by itself, giving back the
  // buttons and the lease without a single FNFindDocument.
  StartReading(0, 1, 0);
  EXPECT_EQ(dialogInfo, "В ФН доступно 0 документов");
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(Found(), 0);
  EXPECT_EQ(page->lvDocuments->topLevelItemCount(), 0);
  EXPECT_TRUE(ButtonsEnabled(true));
  EXPECT_TRUE(page->btnUpdateDocuments->isEnabled());
  EXPECT_TRUE(LeaseFree());
}

TEST(FNDataRangeDialog, BoxesStartAtTheWholeRangeAndRefuseStepsOutOfOrder) {
  TfmSelectFNDocumentRange nine(9);
  EXPECT_EQ(nine.windowTitle(), "Выберите диапазон документов");
  EXPECT_EQ(nine.edtFirstDocumentNumber->value(), 1);
  EXPECT_EQ(nine.edtLastDocumentNumber->value(), 9);
  EXPECT_EQ(nine.edtFirstDocumentNumber->maximum(), 9);
  EXPECT_EQ(nine.edtLastDocumentNumber->minimum(), 1);
  EXPECT_TRUE(nine.btnOK->isDefault());
  // setValue stands for typing, which may leave the boxes out of order; only the arrows are held
  // to it.
  nine.edtFirstDocumentNumber->setValue(6);
  nine.edtLastDocumentNumber->setValue(4);  // typed out of order
  // With 6 and 4 in the boxes, stepping the first down to 5 still leaves it above 4, and stepping
  // the last up to 5 still leaves it below 6. Both steps are refused and the values stay.
  nine.edtFirstDocumentNumber->stepBy(-1);
  nine.edtLastDocumentNumber->stepBy(1);
  EXPECT_EQ(nine.edtFirstDocumentNumber->value(), 6);
  EXPECT_EQ(nine.edtLastDocumentNumber->value(), 4);
  // From 6 and 6 the last can step to 7, since the range 6..7 is in order and within the 9
  // documents.
  nine.edtLastDocumentNumber->setValue(6);
  nine.edtLastDocumentNumber->stepBy(1);
  EXPECT_EQ(nine.edtLastDocumentNumber->value(), 7);

  // No documents: 1 and 0, the arrows doing nothing.
  TfmSelectFNDocumentRange none(0);
  none.edtFirstDocumentNumber->stepBy(1);
  none.edtLastDocumentNumber->stepBy(1);
  EXPECT_EQ(none.edtFirstDocumentNumber->value(), 1);
  EXPECT_EQ(none.edtLastDocumentNumber->value(), 0);
}

TEST_F(FNDataPage, WhileReadingOtherPagesAreRefusedAndSendNothing) {
  std::atomic<bool> atGate{false};
  std::atomic<bool> release{false};
  // Holds the reader inside document 1, so the lease is certain to be taken when the other page is
  // clicked. Without the gate the 50 documents might be finished first.
  During = [&](int32_t n) {
    if (n != 1) return;
    atGate = true;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  TfmFN other;
  Ctl().ClearJournal();
  StartReading(50, 1, 50);
  ASSERT_TRUE(WaitUntil([&] { return atGate.load(); }));
  Click(&other, "btnFNGetStatus");
  ASSERT_EQ(answering.Messages().size(), 1);
  // The refusal names the page that holds the driver, so the text is built from the reading page
  // and not from the one clicked.
  EXPECT_EQ(answering.Messages()[0], TDriverLease::BusyText(page.get()));
  // The page's own stop needs no driver and is not refused.
  EXPECT_TRUE(page->btnUpdateDocuments->isEnabled());
  release = true;
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(Found(), 50);
  // Until the finishing procedure only the reader reached the driver.
  const std::set<std::string> reader = {"FNGetStatus", "DocumentNumber", "FNFindDocument", "Date", "Time",
                                        "DocumentType", "OperationType", "Summ1", "SessionNumber",
                                        "FiscalSignAsString", "OFDTicketReceived", "ResultCode",
                                        "ResultCodeDescription", "Connect"};
  for (const Entry& e : Ctl().Journal()) {
    if (e.name == "RequestDocumentType") break;  // the first row shown after the end
    EXPECT_TRUE(reader.count(e.name)) << EntryText(e);
  }
  // The only status call is the one that began the reading, so the refused click sent nothing. The
  // same click below goes through once the lease is free.
  EXPECT_EQ(Ctl().CallCount("FNGetStatus"), 1);
  answering.Clear();
  Click(&other, "btnFNGetStatus");
  EXPECT_EQ(Ctl().CallCount("FNGetStatus"), 2);
  EXPECT_EQ(answering.Messages(), QStringList());
}

TEST_F(FNDataPage, DestroyingThePageMidReadingJoinsTheReaderAndLeavesTheBus) {
  // At 2 ms or more a document, the 200 would take at least 0.4 seconds, so the page is destroyed
  // with most of the range still unread.
  During = [](int32_t) { std::this_thread::sleep_for(std::chrono::milliseconds(2)); };
  StartReading(200, 1, 200);
  ASSERT_TRUE(WaitUntil([&] { return Found() >= 3; }));
  EXPECT_EQ(bus.subscribers(kReadEventChannel), 1);
  page.reset();
  // Taken after the reset, when the reader has been joined, so the number is final. The later
  // comparison would catch a thread that was still running.
  const int found = Found();
  EXPECT_LT(found, 200);
  EXPECT_EQ(bus.subscribers(kReadEventChannel), 0);
  EXPECT_TRUE(LeaseFree());
  // What the reader posted before the join is dropped with the page.
  QCoreApplication::processEvents();
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  QCoreApplication::processEvents();
  EXPECT_EQ(Found(), found);
  EXPECT_EQ(errors, QStringList());
}

TEST_F(FNDataPage, ReadingTheWholeDocumentInHex) {
  // Each code answers one read, and each block is what that read leaves in TLVData. Reading ends
  // at the first code other than 0 or at an empty block. In the third case the failing read also
  // sets a block, 03, which must not be shown. Every byte is followed by a space, the last one
  // too.
  const struct {
    std::vector<int32_t> codes;
    std::vector<std::u16string> blocks;
    const char* memo;
    int calls;
  } cases[] = {
      {{0, 0, 8}, {u"\x01\x02", u"\x0A"}, "01 02 0A ", 3},
      {{0, 0}, {u"\x01", u""}, "01 ", 2},
      {{0, 1}, {u"\x01\x02", u"\x03"}, "01 02 ", 2},
  };
  for (const auto& c : cases) {
    Ctl().ClearJournal();
    const int before = Ctl().CallCount("FNReadFiscalDocumentTLV");
    Ctl().ScriptResults("FNReadFiscalDocumentTLV", c.codes);
    // The counter sits behind a shared pointer because a lambda's captured values are constant
    // inside it, and copies of the handler must share one count. The first call makes it 1 and
    // takes blocks[0]; calls past the end give an empty block.
    Ctl().OnCall("FNReadFiscalDocumentTLV", [blocks = c.blocks, n = std::make_shared<int>(0)](RecordingControl& r, int) {
      const int i = ++*n;
      r.SetStr("TLVData", i <= static_cast<int>(blocks.size()) ? blocks[i - 1] : u"");
    });
    page->edtDocumentNumber->setText("12");
    Click(page.get(), "btnReadFiscalDocumentTLV");
    EXPECT_EQ(page->Memo->toPlainText(), c.memo);
    EXPECT_EQ(Ctl().CallCount("FNReadFiscalDocumentTLV") - before, c.calls);
    EXPECT_TRUE(Has(Steps(), "put DocumentNumber = 12"));
    EXPECT_EQ(Ctl().CallCount("FNRequestFiscalDocumentTLV"), 0);
  }
  EXPECT_EQ(errors, QStringList());
}

TEST_F(FNDataPage, SendingTypedTLVReadsTheWholeTextOrNothing) {
  // Spaces between the bytes are optional: both texts give the same three characters, one per
  // byte.
  for (const char* text : {"01 02 0A", "01020A"}) {
    Ctl().ClearJournal();
    const int before = Ctl().CallCount("FNSendTLV");
    page->Memo->setPlainText(text);
    Click(page.get(), "btnFNSendTLV");
    EXPECT_EQ(Ctl().Value("TLVData").ToString(), std::u16string(u"\x01\x02\x0A")) << text;
    EXPECT_EQ(Ctl().CallCount("FNSendTLV") - before, 1) << text;
  }
  page->Memo->setPlainText("C0 E0");  // bytes above 0x7F travel as Windows-1251 characters
  Click(page.get(), "btnFNSendTLVOperation");
  // C0 and E0 are the Windows-1251 codes of "А" and "а", so two bytes become two Cyrillic
  // characters.
  EXPECT_EQ(Ctl().Value("TLVData").ToString(), std::u16string(u"Аа"));
  EXPECT_EQ(Ctl().CallCount("FNSendTLVOperation"), 1);

  Ctl().ClearJournal();
  // Only the middle byte is bad. The valid 0A before it must not be sent either, so the whole text
  // is checked before TLVData is written or anything is called.
  page->Memo->setPlainText("0A 0X 0B");
  Click(page.get(), "btnFNSendTLV");
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].startsWith("Некорректное значение в поле\r\n\"Данные TLV (HEX)\"")) << errors[0].toStdString();
  EXPECT_TRUE(errors[0].contains("2") && errors[0].contains("4")) << errors[0].toStdString();
  for (const std::string& l : Steps()) {
    EXPECT_EQ(l.find("TLVData"), std::string::npos) << l;
    EXPECT_EQ(l.rfind("call", 0), std::string::npos) << l;
  }
}

TEST_F(FNDataPage, TheHexIsSavedAsDocNWindows1251WithCRLF) {
  QTemporaryDir dir;
  const QString file = dir.filePath("out.hex");
  // The answer is given before the click, since the file dialog opens and closes within it.
  answering.AnswerFileName(file);
  page->Memo->setPlainText("01 02\nДанные");
  Click(page.get(), "btnSave");
  ASSERT_FALSE(answering.Shown().empty());
  // No document has been chosen in this test, so the offered name carries the number 0.
  EXPECT_EQ(answering.Shown().back().Text, "Doc0.hex");
  EXPECT_EQ(answering.Shown().back().Filter, "Hex files (*.hex);;Все файлы (*)");
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Each line of the memo ends in CRLF in the file, including the last, which has no line break in
  // the memo. The Cyrillic word is stored as one byte per letter.
  EXPECT_EQ(f.readAll().toStdString(), "01 02\r\n" + Cp1251::FromUnicode(u"Данные") + "\r\n");
  // Saving works from the memo alone and leaves the driver untouched.
  EXPECT_TRUE(Ctl().Journal().empty());
}

TEST_F(FNDataPage, TheLastDocumentIsReadAndPrintedByItsUnsignedNumber) {
  // The property is signed, so -1 has the same bits as 4294967295, the number the field must show.
  Ctl().SetInt("DocumentNumber", -1);
  Ctl().ScriptOutput("FNGetDocumentAsString", "StringForPrinting", OleVariant::FromString(u"текст"));
  Click(page.get(), "btnReadLastDocument");
  EXPECT_EQ(page->edtDocumentNumber->text(), "4294967295");
  EXPECT_EQ(page->Memo->toPlainText(), "текст");

  // Printing shows the rendering only when it succeeded; the field stays.
  page->edtDocumentNumber->setText("3");
  Ctl().SetInt("DocumentNumber", 40);
  Ctl().ScriptOutput("FNPrintDocument", "StringForPrinting", OleVariant::FromString(u"печать"));
  Click(page.get(), "btnReadAndPrintLastDocument");
  EXPECT_EQ(page->Memo->toPlainText(), "печать");
  EXPECT_EQ(page->edtDocumentNumber->text(), "3");
  EXPECT_EQ(Ctl().Value("DocumentNumber").ToInteger(), 40);
  // The plain print button takes its number from the field, so DocumentNumber changes from 40 to
  // 3. Code 5 makes the print fail, and the text of the previous print must disappear from the
  // memo.
  Ctl().ScriptResults("FNPrintDocument", {5});
  Click(page.get(), "btnPrintText");
  EXPECT_EQ(page->Memo->toPlainText(), "");
  EXPECT_EQ(Ctl().Value("DocumentNumber").ToInteger(), 3);
  EXPECT_EQ(errors, QStringList());
}

}  // namespace
}  // namespace velmor::test
