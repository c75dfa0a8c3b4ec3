/*
 * Checks what the print operations leave on the register's stations, which are text files named
 * after the station and the register. A test selects stations through the Use flags, prints, and
 * reads the files back as lines through File; the print buffer is read line by line through
 * Buffer. Files and buffer grow over a test, so the expected counts add up the earlier calls. The
 * documents test also starts a second driver to show that table texts and the running number are
 * kept in the database.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EmuFixture.h"
#include "common/Cp1251.h"

namespace emutest {
namespace {

using Lines = std::vector<std::u16string>;

class StationTest : public EmuTest {
 protected:
  // A station's file as lines (Windows-1251, CR LF); none when it is absent.
  Lines File(const std::string& station) const {
    const std::string bytes = ReadFileBytes(Dir() / (station + "-com1.txt"));
    Lines lines;
    size_t i = 0;
    while (i < bytes.size()) {
      const size_t end = bytes.find("\r\n", i);
      // Reports a last line without its CR LF as a failure; the break below then keeps the loop
      // from going on with npos.
      EXPECT_NE(end, std::string::npos);
      if (end == std::string::npos) break;
      lines.push_back(velmor::Cp1251::ToUnicode(bytes.substr(i, end - i)));
      i = end + 2;
    }
    return lines;
  }
  static void Stations(velmor::TVelmor& d, bool receipt, bool journal, bool slip, bool slipCheck = false) {
    d.set_UseReceiptRibbon(receipt);
    d.set_UseJournalRibbon(journal);
    d.set_UseSlipDocument(slip);
    d.set_UseSlipCheck(slipCheck);
  }
  // The print buffer's lines in the form asked.
  static Lines Buffer(velmor::TVelmor& d, int format) {
    EXPECT_EQ(d.ReadPrintBufferLineNumber(), 0);
    Lines out;
    const int n = d.PrintBufferLineNumber();
    d.set_PrintBufferFormat(format);
    for (int i = 0; i < n; ++i) {
      d.set_LineNumber(i);
      EXPECT_EQ(d.ReadPrintBufferLine(), 0);
      out.push_back(d.StringForPrinting());
    }
    return out;
  }
};

TEST_F(StationTest, EachStationNamedGetsTheLineInItsOwnFile) {
  auto d = Com1();
  Stations(*d, true, true, false);
  d->set_StringForPrinting(u"обе ленты");
  ASSERT_EQ(d->PrintString(), 0);
  Stations(*d, false, false, false, true);
  d->set_StringForPrinting(u"слип-чек");
  ASSERT_EQ(d->PrintStringWithWrap(), 0);
  // The journal already holds one line and so does the slip, so a feed of two gives three lines in
  // each.
  Stations(*d, false, true, true);
  d->set_StringQuantity(2);
  ASSERT_EQ(d->FeedDocument(), 0);
  Stations(*d, false, false, false);
  d->set_StringForPrinting(u"никуда");
  EXPECT_EQ(d->PrintString(), 51) << "no station named";
  EXPECT_EQ(File("tape"), Lines{u"обе ленты"});
  EXPECT_EQ(File("journal"), (Lines{u"обе ленты", u"", u""}));
  EXPECT_EQ(File("slip"), (Lines{u"слип-чек", u"", u""}));
}

TEST_F(StationTest, LongLinesAreCutOrWrappedAtTheFontsWidthHalfOfItForWideText) {
  auto d = Com1();  // font 1: 48 characters, font 2: 24
  // 50 characters run over both widths: one line of 48 leaves 2, and two lines of 24 leave 2.
  // PrintStringWithWrap wraps even with CarryStrings false, where PrintString and PrintWideString
  // cut.
  const std::u16string s(50, u'ж');
  d->set_StringForPrinting(s);
  const struct {
    bool carry;
    int (velmor::TVelmor::*op)();
    int font;
    Lines tape;
  } cases[] = {
      {false, &velmor::TVelmor::PrintString, 1, {s.substr(0, 48)}},
      {true, &velmor::TVelmor::PrintString, 1, {s.substr(0, 48), s.substr(48)}},
      {false, &velmor::TVelmor::PrintWideString, 1, {s.substr(0, 24)}},
      {true, &velmor::TVelmor::PrintWideString, 1, {s.substr(0, 24), s.substr(24, 24), s.substr(48)}},
      {true, &velmor::TVelmor::PrintStringWithFont, 2, {s.substr(0, 24), s.substr(24, 24), s.substr(48)}},
      {false, &velmor::TVelmor::PrintStringWithWrap, 1, {s.substr(0, 48), s.substr(48)}},
  };
  // Counts the lines of earlier cases, so only the new end of the tape is compared.
  size_t at = 0;
  for (const auto& c : cases) {
    d->set_CarryStrings(c.carry);
    d->set_FontType(c.font);
    ASSERT_EQ(((*d).*c.op)(), 0);
    const Lines tape = File("tape");
    ASSERT_EQ(tape.size(), at + c.tape.size());
    EXPECT_EQ(Lines(tape.begin() + static_cast<long>(at), tape.end()), c.tape) << c.carry << " font " << c.font;
    at = tape.size();
  }
}

TEST_F(StationTest, DelayedLinesWaitForTheNextCallWithoutDelay) {
  auto d = Com1();
  d->set_DelayedPrint(true);
  for (const char16_t* s : {u"первая", u"вторая"}) {
    d->set_StringForPrinting(s);
    ASSERT_EQ(d->PrintString(), 0);
  }
  EXPECT_TRUE(File("tape").empty());
  d->set_DelayedPrint(false);
  // The journal is switched on only for the third line; if the held lines took the stations
  // current at their release, they would show up on the journal as well.
  d->set_UseJournalRibbon(true);
  d->set_StringForPrinting(u"третья");
  ASSERT_EQ(d->PrintString(), 0);
  EXPECT_EQ(File("tape"), (Lines{u"первая", u"вторая", u"третья"}));
  EXPECT_EQ(File("journal"), Lines{u"третья"}) << "the held lines keep their stations";
}

TEST_F(StationTest, TheBufferKeepsTheRawBytesOfTheLast1000LinesInThreeForms) {
  auto d = Com1();
  // The references stand for bytes 9 and 31. The tape shows a dot for each; the buffer gives them
  // as they are in form 0, drops them in form 1 and writes them in hex in form 2, where 31 is 1F.
  d->set_StringForPrinting(u"a&#9;b&#31;");
  ASSERT_EQ(d->PrintString(), 0);
  EXPECT_EQ(File("tape"), Lines{u"a·b·"});
  EXPECT_EQ(Buffer(*d, 0), Lines{u"a\tb\u001F"});
  EXPECT_EQ(Buffer(*d, 1), Lines{u"ab"});
  EXPECT_EQ(Buffer(*d, 2), Lines{u"a<09>b<1F>"});

  // One line, then 4 feeds of 255 making 1020, then one more: LineNumber gives 1022 while the
  // buffer keeps 1000, so the newest line is at index 999.
  d->set_StringQuantity(255);
  for (int i = 0; i < 4; ++i) ASSERT_EQ(d->FeedDocument(), 0);
  d->set_StringForPrinting(u"последняя");
  ASSERT_EQ(d->PrintString(), 0);
  ASSERT_EQ(d->ReadPrintBufferLineNumber(), 0);
  EXPECT_EQ(d->PrintBufferLineNumber(), 1000);
  EXPECT_EQ(d->LineNumber(), 1 + 4 * 255 + 1);
  d->set_LineNumber(999);
  d->set_PrintBufferFormat(0);
  ASSERT_EQ(d->ReadPrintBufferLine(), 0);
  EXPECT_EQ(d->StringForPrinting(), u"последняя");
  for (int bad : {-1, 1000}) {
    d->set_LineNumber(bad);
    EXPECT_EQ(d->ReadPrintBufferLine(), 51) << bad;
  }
  // A valid line number is put back so that the 51 comes from form 3.
  d->set_LineNumber(0);
  d->set_PrintBufferFormat(3);
  EXPECT_EQ(d->ReadPrintBufferLine(), 51);
  ASSERT_EQ(d->ClearPrintBuffer(), 0);
  ASSERT_EQ(d->ReadPrintBufferLineNumber(), 0);
  EXPECT_EQ(d->PrintBufferLineNumber(), 0);
  EXPECT_EQ(d->LineNumber(), 0);
}

TEST_F(StationTest, DocumentsTitlesClicheAndTrailerPrintAndTheRunningNumberIsKept) {
  {
    auto d = Com1();
    ASSERT_EQ(d->OpenNonfiscalDocument(), 0);
    ASSERT_EQ(d->GetECRStatus(), 0);
    EXPECT_EQ(d->ECRMode(), 8);
    EXPECT_EQ(d->OpenNonfiscalDocument(), 0x4A) << "one is open already";
    ASSERT_EQ(d->CloseNonFiscalDocument(), 0);
    EXPECT_EQ(d->CloseNonFiscalDocument(), 0x73) << "none is open";
    d->set_DocumentName(u"Накладная");
    d->set_DocumentNumber(17);
    ASSERT_EQ(d->PrintDocumentTitle(), 0);
    EXPECT_EQ(d->OpenDocumentNumber(), 1);
    // Table 4: the trailer in rows 1-4, the cliché from row 5.
    d->set_TableNumber(4);
    d->set_FieldNumber(1);
    for (int row : {1, 5}) {
      d->set_RowNumber(row);
      d->set_ValueOfFieldString(row == 1 ? u"Спасибо за покупку" : u"ООО Ромашка");
      ASSERT_EQ(d->WriteTable(), 0);
    }
  }
  auto d = Com1();  // a new world, read from the database
  ASSERT_EQ(d->PrintDocumentTitle(), 0);
  EXPECT_EQ(d->OpenDocumentNumber(), 2);
  ASSERT_EQ(d->PrintCliche(), 0);
  ASSERT_EQ(d->PrintTrailer(), 0);
  d->set_FinishDocumentMode(0);
  ASSERT_EQ(d->FinishDocument(), 0);
  d->set_FinishDocumentMode(1);
  ASSERT_EQ(d->FinishDocument(), 0);
  const Lines tape = File("tape");
  // Two titles of 2 lines, the cliché's 8 and the trailer's 4, then 4 more from the two
  // FinishDocument calls together. So the cliché starts at index 4, the trailer at 12 and its
  // repeat at 16.
  ASSERT_EQ(tape.size(), 2u + 2u + 8u + 4u + 4u);
  EXPECT_EQ(tape[0], u"Накладная № 17");
  EXPECT_EQ(tape[1], u"Сквозной № 1");
  EXPECT_EQ(tape[3], u"Сквозной № 2");
  EXPECT_EQ(tape[4], u"ООО Ромашка");
  EXPECT_EQ(tape[12], u"Спасибо за покупку");
  EXPECT_EQ(tape[16], u"Спасибо за покупку");
}

TEST_F(StationTest, TheJournalPrintsItsLinesOrIsClearedAndTheTestRunPrintsItsBlock) {
  auto d = Com1();
  Stations(*d, false, true, false);
  d->set_StringForPrinting(u"на контрольной");
  ASSERT_EQ(d->PrintString(), 0);
  // The report goes to the tape although only the journal is selected.
  d->set_OperationType(0);
  ASSERT_EQ(d->JournalOperation(), 0);
  EXPECT_EQ(File("tape"), (Lines{u"КОНТРОЛЬНАЯ ЛЕНТА", u"на контрольной"}));
  d->set_OperationType(1);
  ASSERT_EQ(d->JournalOperation(), 0);
  // With the journal cleared, the next report adds a single line, so the tape goes from 2 lines to
  // 3.
  d->set_OperationType(0);
  ASSERT_EQ(d->JournalOperation(), 0);
  EXPECT_EQ(File("tape").size(), 3u);
  d->set_OperationType(2);
  EXPECT_EQ(d->JournalOperation(), 51);

  d->set_RunningPeriod(100);
  EXPECT_EQ(d->Test(), 51);
  d->set_RunningPeriod(1);
  ASSERT_EQ(d->Test(), 0);
  ASSERT_EQ(d->InterruptTest(), 0);
  const Lines tape = File("tape");
  // 3 lines from the journal reports, 3 for the run and 1 for the interruption, so the block of
  // the run starts at index 3.
  ASSERT_EQ(tape.size(), 3u + 3u + 1u);
  EXPECT_EQ(tape[3], u"ТЕХНОЛОГИЧЕСКИЙ ПРОГОН № 1");
  EXPECT_EQ(tape.back(), u"ПРОГОН ПРЕРВАН");
  ASSERT_EQ(d->InterruptTest(), 0) << "no run: nothing to stop";
  EXPECT_EQ(File("tape").size(), tape.size());
}

}  // namespace
}  // namespace emutest
