// Documents of the fiscal storage as text: the rendering of a stored
// document through FNGetDocumentAsString and FNPrintDocument.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>
#include <tuple>

#include "FfdFixture.h"
#include "common/FileUtils.h"
#include "NetFixture.h"

namespace emutest {
namespace {

// "dd.mm.yyyy hh:mm:ss" of the document's Date and Time.
std::string DateTimeOf(velmor::TVelmor& d) {
  const double dt = d.Date() + d.Time();
  // 25569 is 1 January 1970 as a day count. Rounding is needed because a fraction of a day is
  // inexact in a double, and cutting it off could lose a second.
  const std::time_t t = static_cast<std::time_t>(std::llround((dt - 25569.0) * 86400.0));
  std::tm tm{};
  // The day count is already the time to show, so it is split without a time zone, which would
  // shift the hours.
  gmtime_r(&t, &tm);
  char buf[40];
  std::strftime(buf, sizeof buf, "%d.%m.%Y %H:%M:%S", &tm);
  return buf;
}

void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
  // The search resumes behind the inserted text. Without that, replacing "\n" with "\r\n" would
  // find the same line feed again and never end.
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
}

// Makes a known receipt and compares its rendering with a template. Values that belong to the run,
// such as the date and the sign, are read from the stored document and put in place of the marks.
class FnDocuments : public FfdReceipt {
 protected:
  // A sale of 2 x 100.00 with an attribute of its item, paid 150.00 in cash
  // and 50.00 cashless; its document number.
  int Sale() {
    // Opening the shift explicitly makes it a document of its own: registration is 1, the shift 2
    // and the receipt 3. Later tests rely on these numbers.
    EXPECT_EQ(d->OpenSession(), 0);
    EXPECT_EQ(Open(), 0);
    EXPECT_EQ(Item(10000, 2), 0);
    // Must follow Item(), because the tag goes to the item just added.
    SendStr(&velmor::TVelmor::FNSendTagOperation, 1191, u"Партия 7");
    // 150.00 + 50.00 covers the 2 x 100.00 of the item.
    Pay(15000, 5000);
    EXPECT_EQ(d->FNCloseCheckEx(), 0) << Narrow(d->ResultCodeDescription());
    EXPECT_EQ(d->FNGetStatus(), 0);
    return d->DocumentNumber();
  }
  // The text with the document's date and sign put in for <date> and <sign>.
  std::string Expected(int number, std::string text) {
    d->set_DocumentNumber(number);
    // Finding the document loads its date, time and sign into the properties that the replacements
    // below read.
    EXPECT_EQ(d->FNFindDocument(), 0);
    ReplaceAll(text, "<date>", DateTimeOf(*d));
    ReplaceAll(text, "<sign>", Narrow(d->FiscalSignAsString()));
    ReplaceAll(text, "<fn>", Narrow(fnSerial()));
    ReplaceAll(text, "<n>", std::to_string(number));
    // The template's line feeds become the CR LF of the rendering.
    ReplaceAll(text, "\n", "\r\n");
    return text;
  }
  std::u16string fnSerial() {
    // Overwrites SerialNumber with the storage's serial. A caller that needs the value held there
    // before must copy it first.
    EXPECT_EQ(d->FNGetSerial(), 0);
    return d->SerialNumber();
  }
  std::string AsString(int number, bool tags) {
    d->set_RequestDocumentType(0);
    d->set_DocumentNumber(number);
    d->set_ShowTagNumber(tags);
    EXPECT_EQ(d->FNGetDocumentAsString(), 0) << Narrow(d->ResultCodeDescription());
    return Narrow(d->StringForPrinting());
  }
};

TEST_F(FnDocuments, AReceiptRendersAsItsTagsWithAndWithoutNumbers) {
  const int n = Sale();
  // Both helpers write DocumentNumber themselves before they use it, so it does not matter which
  // argument is evaluated first. Payment kinds that were not used are still listed, with 0.00, and
  // the item's tags are indented by two blanks.
  EXPECT_EQ(AsString(n, false), Expected(n, R"(Кассовый чек
признак расчета: 1
сумма расчета, указанного в чеке (БСО): 200.00
предмет расчета:
  наименование предмета расчета: Товар
  цена за единицу предмета расчета с учетом скидок и наценок: 100.00
  количество предмета расчета: 2
  стоимость предмета расчета с учетом скидок и наценок: 200.00
  ставка НДС: 1
  признак способа расчета: 4
  признак предмета расчета: 1
  мера количества предмета расчета: 0
  дополнительный реквизит предмета расчета: Партия 7
сумма по чеку (БСО) наличными: 150.00
сумма по чеку (БСО) безналичными: 50.00
сумма по чеку (БСО) предоплатой (зачетом аванса): 0.00
сумма по чеку (БСО) постоплатой (в кредит): 0.00
сумма по чеку (БСО) встречным предоставлением: 0.00
применяемая система налогообложения: 1
номер смены: 1
номер чека за смену: 1
дата, время: <date>
номер ФД: <n>
номер ФН: <fn>
ФПД: <sign>)"));
  EXPECT_EQ(AsString(n, true), Expected(n, R"(Кассовый чек
(1054) признак расчета: 1
(1020) сумма расчета, указанного в чеке (БСО): 200.00
(1059) предмет расчета:
  (1030) наименование предмета расчета: Товар
  (1079) цена за единицу предмета расчета с учетом скидок и наценок: 100.00
  (1023) количество предмета расчета: 2
  (1043) стоимость предмета расчета с учетом скидок и наценок: 200.00
  (1199) ставка НДС: 1
  (1214) признак способа расчета: 4
  (1212) признак предмета расчета: 1
  (2108) мера количества предмета расчета: 0
  (1191) дополнительный реквизит предмета расчета: Партия 7
(1031) сумма по чеку (БСО) наличными: 150.00
(1081) сумма по чеку (БСО) безналичными: 50.00
(1215) сумма по чеку (БСО) предоплатой (зачетом аванса): 0.00
(1216) сумма по чеку (БСО) постоплатой (в кредит): 0.00
(1217) сумма по чеку (БСО) встречным предоставлением: 0.00
(1055) применяемая система налогообложения: 1
(1038) номер смены: 1
(1042) номер чека за смену: 1
(1012) дата, время: <date>
(1040) номер ФД: <n>
(1041) номер ФН: <fn>
(1077) ФПД: <sign>)"));
}

// Documents without stored tags show what the archive keeps of them; the
// registration shows the tags it reads back with, not twice.
TEST_F(FnDocuments, EveryStoredDocumentRenders) {
  Sale();
  const std::string rnm = Narrow(RnmFor(*d, kINN));
  // Copied before the first Expected(), whose fnSerial() puts the storage's serial into the same
  // property.
  const std::string serial = Narrow(d->SerialNumber());
  EXPECT_EQ(AsString(1, false), Expected(1, R"(Отчет о регистрации
ИНН пользователя: 7707083893
регистрационный номер ККТ: )" + rnm + R"(
ИНН ОФД: 
заводской номер ККТ: )" + serial + R"(
номер ФН: <fn>
системы налогообложения: 1
номер ФД: 1
дата, время: <date>
ФПД: <sign>)"));
  EXPECT_EQ(AsString(2, true), Expected(2, R"(Отчет об открытии смены
(1038) номер смены: 1
(1012) дата, время: <date>
(1040) номер ФД: 2
(1041) номер ФН: <fn>
(1077) ФПД: <sign>)"));
}

TEST_F(FnDocuments, PrintingPutsTheRenderingOnTheTapeAndAnUnknownNumberIsRefused) {
  const int n = Sale();
  const std::string text = AsString(n, true);
  // The tape only grows during the test, so its length now marks where the new print begins.
  const size_t before = TapeText().size();
  d->set_DocumentNumber(n);
  d->set_ShowTagNumber(true);
  ASSERT_EQ(d->FNPrintDocument(), 0) << Narrow(d->ResultCodeDescription());
  // Printing also leaves the rendering in StringForPrinting, the same text that AsString() gave.
  EXPECT_EQ(Narrow(d->StringForPrinting()), text);
  const std::string printed = TapeText().substr(before);
  for (const char* line : {"Кассовый чек", "(1059) предмет расчета:", "  (1191) дополнительный реквизит"})
    EXPECT_NE(printed.find(line), std::string::npos) << line << "\n" << printed;

  for (auto op : {&velmor::TVelmor::FNPrintDocument, &velmor::TVelmor::FNGetDocumentAsString}) {
    d->set_RequestDocumentType(0);
    // The receipt is the newest document, so n + 1 is the first number that does not exist.
    d->set_DocumentNumber(n + 1);
    EXPECT_EQ(((*d).*op)(), 8);
    EXPECT_NE(Narrow(d->ResultCodeDescription()).find(std::to_string(n + 1)), std::string::npos);
  }
  EXPECT_EQ(TapeText().size(), before + printed.size()) << "nothing printed for a refusal";
}

// TLV sent as bytes joins the open document or the current item; bytes
// that are not whole tags, or no place for them, are refused with a text.
TEST_F(FnDocuments, SentTlvJoinsTheDocumentOrItemAndBadBytesAreRefused) {
  // Turns each byte into one character for the TLVData property and then runs the given operation,
  // so both send methods share the same checks.
  auto send = [&](int (velmor::TVelmor::*op)(), const std::string& bytes) {
    d->set_TLVData(velmor::Cp1251::ToUnicode(bytes));
    return ((*d).*op)();
  };
  // The explicit length 4 is needed because the header contains a zero byte, at which a plain
  // literal would end. A8 04 is 0x04A8 = 1192, and 02 00 is the length of "AB".
  const std::string receiptTag = std::string("\xA8\x04\x02\x00", 4) + "AB";          // 1192 "AB"
  const std::string itemTag = std::string("\xA7\x04\x03\x00", 4) + "\x8F\xE0\xA8";  // 1191 "При" in CP866
  ASSERT_EQ(d->OpenSession(), 0);
  EXPECT_EQ(send(&velmor::TVelmor::FNSendTLV, receiptTag), 2) << "no document open";
  EXPECT_NE(Narrow(d->ResultCodeDescription()).find("нет открытого документа"), std::string::npos);
  ASSERT_EQ(Open(), 0);
  // A receipt is open now, but without an item the operation still has nothing to attach to.
  EXPECT_EQ(send(&velmor::TVelmor::FNSendTLVOperation, itemTag), 2) << "no item yet";
  ASSERT_EQ(Item(10000), 0);
  struct Bad {
    const char* what;
    std::string bytes;
  };
  // The third row claims five bytes and brings two. The last row begins with a complete tag, which
  // must not be kept when the rest is broken.
  const Bad bad[] = {{"empty", ""},
                     {"a header alone", std::string("\xB0\x04\x02", 3)},
                     {"a length past the end", std::string("\xB0\x04\x05\x00", 4) + "AB"},
                     {"a whole tag and a broken one", receiptTag + std::string("\xB0\x04", 2)}};
  for (const Bad& b : bad)
    for (auto op : {&velmor::TVelmor::FNSendTLV, &velmor::TVelmor::FNSendTLVOperation}) {
      SCOPED_TRACE(b.what);
      EXPECT_EQ(send(op, b.bytes), 9);
      EXPECT_NE(Narrow(d->ResultCodeDescription()).find("TLVData"), std::string::npos)
          << Narrow(d->ResultCodeDescription());
    }
  EXPECT_EQ(send(&velmor::TVelmor::FNSendTLV, receiptTag), 0) << Narrow(d->ResultCodeDescription());
  EXPECT_EQ(send(&velmor::TVelmor::FNSendTLVOperation, itemTag), 0) << Narrow(d->ResultCodeDescription());
  Pay(10000);
  ASSERT_EQ(d->FNCloseCheckEx(), 0) << Narrow(d->ResultCodeDescription());
  ASSERT_EQ(d->FNGetStatus(), 0);
  const std::string text = AsString(d->DocumentNumber(), true);
  // The two blanks before the number show that the tag went into the item; the receipt's tag below
  // has none.
  EXPECT_NE(text.find("\r\n  (1191) дополнительный реквизит предмета расчета: При\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\r\n(1192) дополнительный реквизит чека (БСО): AB\r\n"), std::string::npos) << text;
  // The first and the last position agree only if the tag occurs once. The tag from the
  // half-broken bytes would have made a second one.
  EXPECT_EQ(text.find("(1192)"), text.rfind("(1192)")) << "the refused bytes were not kept";
}

// The FN archive: documents collected by number and saved as a listing or
// in the emulator's binary form, all or only the marking receipts.
class FnArchiveTest : public FnDocuments {
 protected:
  // Documents 1 to 3 of Sale(), then receipt 4 whose item carries a product code.
  void MakeDocuments() {
    Sale();
    ASSERT_EQ(Open(), 0);
    ASSERT_EQ(Item(5000), 0);
    // 8A 04 is 0x048A = 1162, followed by a length of four and four bytes of code. This tag is
    // what makes receipt 4 a marking receipt.
    d->set_TLVData(velmor::Cp1251::ToUnicode(std::string("\x8A\x04\x04\x00\x01\x02\x03\x04", 8)));  // 1162
    ASSERT_EQ(d->FNSendTLVOperation(), 0) << Narrow(d->ResultCodeDescription());
    Pay(5000);
    ASSERT_EQ(d->FNCloseCheckEx(), 0);
  }
  void Collect(std::initializer_list<int> numbers) {
    // Starts a fresh collection, so numbers from an earlier Collect() are dropped and not added
    // to.
    ASSERT_EQ(d->FNBeginReadArchive(), 0);
    for (int n : numbers) {
      d->set_DocumentNumber(n);
      ASSERT_EQ(d->FNReadArchiveItem(), 0) << n << ": " << Narrow(d->ResultCodeDescription());
    }
  }
  // Sets all of the call's properties every time, so a marking-only save does not carry over to
  // the next one. Type 0 is the binary form and 1 the listing.
  int Save(const fs::path& file, int type, bool markingOnly = false) {
    d->set_FileName(velmor::FromUtf8(file.string()));
    d->set_FNArchiveType(type);
    d->set_MarkingOnly(markingOnly);
    return d->FNSaveArchive();
  }
  static uint32_t U32(const std::string& b, size_t at) {
    uint32_t v = 0;
    // Goes from the highest byte down, as the number is stored low byte first: 04 00 00 00 gives
    // 4. The cast keeps bytes above 0x7F from turning negative. The caller must make sure that
    // four bytes are there.
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
    return v;
  }
  // (number, type, TLV) of each record of the binary form.
  static std::vector<std::tuple<uint32_t, int, std::string>> Records(const std::string& b) {
    std::vector<std::tuple<uint32_t, int, std::string>> out;
    EXPECT_EQ(b.substr(0, 8), "VEMUFNA1");
    // Records start behind eight bytes of signature and four of count. Each has 13 bytes of
    // header: number at 0, type at 4, time at 5 and TLV length at 9. The TLV follows.
    size_t at = 12;
    // The size check stops the loop when the count promises more records than the file has bytes
    // for.
    for (uint32_t i = 0; i < U32(b, 8) && at + 13 <= b.size(); ++i) {
      const uint32_t length = U32(b, at + 9);
      out.emplace_back(U32(b, at), static_cast<unsigned char>(b[at + 4]), b.substr(at + 13, length));
      at += 13 + length;
    }
    // Also fails on a length that runs past the end, because at then passes the size although
    // substr cut the data short.
    EXPECT_EQ(at, b.size()) << "nothing after the last record";
    return out;
  }
};

TEST_F(FnArchiveTest, TheCollectedDocumentsAreSavedAsAListingOrInTheBinaryForm) {
  MakeDocuments();
  Collect({1, 2, 3, 4});
  ASSERT_EQ(Save(Dir() / "arc.txt", 1), 0) << Narrow(d->ResultCodeDescription());
  std::string expected;
  // The blank line after a rendering also follows the last one.
  for (int n = 1; n <= 4; ++n) expected += AsString(n, true) + "\r\n\r\n";
  EXPECT_EQ(ReadFileBytes(Dir() / "arc.txt"), velmor::Cp1251::FromUnicode(velmor::FromUtf8(expected)))
      << "Windows-1251, CR LF, the renderings with tag numbers";

  ASSERT_EQ(Save(Dir() / "arc.crpt", 0), 0) << Narrow(d->ResultCodeDescription());
  const auto records = Records(ReadFileBytes(Dir() / "arc.crpt"));
  ASSERT_EQ(records.size(), 4u);
  // Registration is 1, opening of a shift 2 and a receipt 3, in the order MakeDocuments() creates
  // them.
  const int types[] = {1, 2, 3, 3};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(std::get<0>(records[i]), i + 1);
    EXPECT_EQ(std::get<1>(records[i]), types[i]);
    std::string tlv;
    // ReadBack() gives one hexadecimal string per tag; decoded and joined they must equal the
    // record's TLV byte for byte.
    for (const auto& hex : ReadBack(*d, static_cast<int>(i + 1))) tlv += velmor::BinUtils::HexToStr(hex);
    EXPECT_EQ(std::get<2>(records[i]), tlv) << "the tags as they read back";
  }
  d->set_DocumentNumber(3);
  ASSERT_EQ(d->FNFindDocument(), 0);
  const std::string bytes = ReadFileBytes(Dir() / "arc.crpt");
  size_t third = 12;
  // Steps over the first two records by their own lengths: two TLVs of 20 and 30 bytes would put
  // the third at 12 + 33 + 43 = 88.
  for (int i = 0; i < 2; ++i) third += 13 + U32(bytes, third + 9);
  // The time is stored as whole seconds since 1970, five bytes into the record.
  EXPECT_EQ(U32(bytes, third + 5), static_cast<uint32_t>(std::llround((d->Date() + d->Time() - 25569.0) * 86400.0)));

  // The collection still holds all four documents after two saves; the switch only filters what is
  // written.
  ASSERT_EQ(Save(Dir() / "marking.crpt", 0, true), 0);
  const auto marking = Records(ReadFileBytes(Dir() / "marking.crpt"));
  ASSERT_EQ(marking.size(), 1u);
  EXPECT_EQ(std::get<0>(marking[0]), 4u) << "only the receipt with a product code";
}

TEST_F(FnArchiveTest, RefusalsCarryTheirReasonAndLeaveNoFile) {
  MakeDocuments();
  d->set_DocumentNumber(1);
  EXPECT_EQ(d->FNReadArchiveItem(), 2) << "no collection begun";
  EXPECT_NE(Narrow(d->ResultCodeDescription()).find("не начато"), std::string::npos);
  EXPECT_EQ(Save(Dir() / "a.txt", 1), 8) << "nothing collected";
  ASSERT_EQ(d->FNBeginReadArchive(), 0);
  d->set_DocumentNumber(99);
  EXPECT_EQ(d->FNReadArchiveItem(), 8);
  // The collection was begun but its one number failed, so it is still empty and there is nothing
  // to save.
  EXPECT_EQ(Save(Dir() / "a.txt", 1), 8) << "an unknown number adds nothing";
  Collect({1, 2});
  EXPECT_EQ(Save(Dir() / "a.txt", 1, true), 8) << "no marking receipt among them";

  const fs::path missing = Dir() / "no-such-folder" / "a.txt";
  // A file error has its own code, and the text must name both the path and the system's reason.
  EXPECT_EQ(Save(missing, 1), -6);
  const std::string text = Narrow(d->ResultCodeDescription());
  EXPECT_NE(text.find(missing.string()), std::string::npos) << text;
  EXPECT_NE(text.find(Narrow(velmor::SystemErrorText(ENOENT))), std::string::npos) << text;
  EXPECT_EQ(Save(Dir() / "a.txt", 2), 9);
  d->set_FileName(u"relative.txt");
  // Puts a valid type back after the refused 2, so that the relative name alone causes the 51.
  d->set_FNArchiveType(1);
  EXPECT_EQ(d->FNSaveArchive(), 51);
  EXPECT_FALSE(fs::exists(Dir() / "a.txt"));
  // The failed save did not create the missing folder either.
  EXPECT_FALSE(fs::exists(missing.parent_path()));

  // A new collection replaces the old one.
  Collect({3});
  ASSERT_EQ(Save(Dir() / "a.crpt", 0), 0);
  // One record and not three: documents 1 and 2 of the previous collection are gone.
  EXPECT_EQ(Records(ReadFileBytes(Dir() / "a.crpt")).size(), 1u);
}

// The OFD exchange of the storage's documents: the queue, the tickets and
// the exchange log of table 20, by the pace and the unreachable switches.
class FnOfd : public FnDocuments {
 protected:
  void SetUp() override {
    FnDocuments::SetUp();
    // Environment variables belong to the whole process. They are cleared before and after each
    // test so that a pace or an outage set elsewhere cannot change the result.
    for (const char* v : kNetSwitches) ::unsetenv(v);
  }
  void TearDown() override {
    for (const char* v : kNetSwitches) ::unsetenv(v);
    FnDocuments::TearDown();
  }
  // Documents stay queued until this is written: the delivery test counts three waiting before it
  // and none after it, with an interval of 0.
  void SetOfdAddress() {
    ASSERT_EQ(NetTest::WriteStr(*d, 19, 1, u"ofd.example.test"), 0);
    ASSERT_EQ(NetTest::WriteInt(*d, 19, 2, 7790), 0);
  }
  int Unconfirmed() {
    EXPECT_EQ(d->FNGetUnconfirmedDocCount(), 0);
    return d->DocumentCount();
  }
  // Table 20's log, fields 8 to 17, each without its time stamp.
  std::vector<std::string> Log() {
    std::vector<std::string> out;
    for (int f = 8; f <= 17; ++f) {
      const std::string line = Narrow(NetTest::ReadStr(*d, 20, f));
      // Finds the second blank, which ends the time stamp. In an empty line the first search gives
      // npos, which wraps to 0 when 1 is added. The second search then finds nothing, and the line
      // is kept as it is.
      const size_t blank = line.find(' ', line.find(' ') + 1);  // "dd.mm.yy hh:mm "
      out.push_back(blank == std::string::npos ? line : line.substr(blank + 1));
    }
    return out;
  }
  // A successful call also puts the ticket's time into Date and Time and the number into
  // DocumentNumber. When a refusal is expected, the returned string carries no meaning.
  std::string Ticket(int number, int expected = 0) {
    d->set_DocumentNumber(number);
    EXPECT_EQ(d->FNGetOFDTicketByDocNumber(), expected) << Narrow(d->ResultCodeDescription());
    return velmor::Cp1251::FromUnicode(d->FiscalSignOFD());
  }
};

TEST_F(FnOfd, DeliveryGivesTicketsThatSurviveAReloadAndLogsInTable20) {
  ::setenv("VELMOR_EMU_OFD_SEND_MS", "0", 1);
  const int n = Sale();
  EXPECT_EQ(Unconfirmed(), 3) << "registration, shift and receipt wait for the OFD";
  d->set_DocumentNumber(n);
  EXPECT_EQ(d->FNGetOFDTicketByDocNumber(), 8);
  EXPECT_NE(Narrow(d->ResultCodeDescription()).find("квитанции"), std::string::npos);
  EXPECT_EQ(d->FNPrintOperatorConfirm(), 8);

  SetOfdAddress();
  // The address is set and the interval is 0, so all three documents go out without a wait.
  EXPECT_EQ(Unconfirmed(), 0);
  EXPECT_EQ(NetTest::ReadInt(*d, 20, 6), 0);
  EXPECT_EQ(NetTest::ReadInt(*d, 20, 7), 0);
  EXPECT_EQ(Log(), (std::vector<std::string>{"ФД 1 передан в ОФД", "ФД 2 передан в ОФД", "ФД 3 передан в ОФД", "", "",
                                             "", "", "", "", ""}));
  d->set_DocumentNumber(n);
  ASSERT_EQ(d->FNFindDocument(), 0);
  EXPECT_TRUE(d->OFDTicketReceived());
  // Copied now because Ticket() overwrites Date and Time with the ticket's own.
  const double made = d->Date() + d->Time();
  const std::string sign = Ticket(n);
  EXPECT_EQ(sign.size(), 18u);
  EXPECT_EQ(d->DocumentNumber(), n);
  // One second, 1/86400 of a day, is allowed for rounding, so the ticket may not be older than the
  // document beyond that.
  EXPECT_GE(d->Date() + d->Time(), made - 1.0 / 86400);
  // Kept before the next Ticket() call replaces it; after the reload the same time is expected
  // back.
  const double when = d->Date() + d->Time();
  EXPECT_NE(Ticket(n - 1), sign) << "each document has its own sign";

  const size_t before = TapeText().size();
  d->set_DocumentNumber(n);
  ASSERT_EQ(d->FNPrintOperatorConfirm(), 0);
  const std::string printed = TapeText().substr(before);
  EXPECT_NE(printed.find("ПОДТВЕРЖДЕНИЕ ОПЕРАТОРА"), std::string::npos) << printed;
  // Twenty characters are the first seven bytes of the sign: 7 x 3 less the last blank.
  EXPECT_NE(printed.find(velmor::BinUtils::StrToHex(sign).substr(0, 20)), std::string::npos) << printed;

  // A new world reads the tickets back from the store.
  d.reset();
  d = Com1();
  EXPECT_EQ(Ticket(n), sign);
  EXPECT_DOUBLE_EQ(d->Date() + d->Time(), when);
  EXPECT_EQ(Unconfirmed(), 0);
}

TEST_F(FnOfd, AnUnreachableOfdDeliversNothingAndLogsTheFailedAttempts) {
  ::setenv("VELMOR_EMU_OFD_SEND_MS", "0", 1);
  ::setenv("VELMOR_EMU_OFD_UNREACHABLE", "1", 1);
  Sale();
  SetOfdAddress();
  EXPECT_EQ(Unconfirmed(), 3);
  ASSERT_EQ(d->FNGetInfoExchangeStatus(), 0);
  EXPECT_EQ(d->InfoExchangeStatus(), 2) << "a message waits, no transport";
  EXPECT_EQ(NetTest::ReadInt(*d, 20, 6), 1);
  EXPECT_EQ(NetTest::ReadInt(*d, 20, 7), 10);
  EXPECT_EQ(Log()[0], "ФД 1: нет связи с ОФД");
  EXPECT_EQ(Log()[1], "") << "one attempt a second";
  // The failed attempt produced no ticket, so the request is refused with 8.
  Ticket(1, 8);

  ::unsetenv("VELMOR_EMU_OFD_UNREACHABLE");
  // Taking the switch away is enough: the queue empties without a new driver object or a new
  // address.
  EXPECT_EQ(Unconfirmed(), 0);
  EXPECT_EQ(NetTest::ReadInt(*d, 20, 6), 0);
  EXPECT_EQ(NetTest::ReadInt(*d, 20, 7), 0);
  // Eight more documents: the log keeps the newest ten, the newest last.
  for (int i = 0; i < 4; ++i) {
    // Each pass makes two documents, the closing and the opening of a shift, so four passes take
    // the numbers from 4 to 11.
    ASSERT_EQ(d->PrintReportWithCleaning(), 0) << Narrow(d->ResultCodeDescription());
    ASSERT_EQ(d->OpenSession(), 0);
  }
  EXPECT_EQ(Unconfirmed(), 0);
  const auto log = Log();
  // One failed attempt and eleven deliveries make twelve entries. The log holds ten, so the
  // failure and document 1 have dropped out at the front.
  EXPECT_EQ(log.front(), "ФД 2 передан в ОФД");
  EXPECT_EQ(log.back(), "ФД 11 передан в ОФД");
}

TEST_F(FnOfd, ThePaceSwitchDeliversOneDocumentAnInterval) {
  ::setenv("VELMOR_EMU_OFD_SEND_MS", "300", 1);
  Sale();
  SetOfdAddress();
  EXPECT_EQ(Unconfirmed(), 3);
  ASSERT_EQ(d->FNGetInfoExchangeStatus(), 0);
  EXPECT_EQ(d->InfoExchangeStatus(), 3) << "the exchange runs";
  // Longer than one interval of 300 ms and shorter than two, so exactly one document goes out. A
  // much slower run could deliver a second one.
  std::this_thread::sleep_for(std::chrono::milliseconds(350));
  EXPECT_EQ(Unconfirmed(), 2);
  Ticket(1);
  // The oldest document went first; the second is still waiting and has no ticket.
  Ticket(2, 8);
  EXPECT_EQ(Log()[0], "ФД 1 передан в ОФД");
  EXPECT_EQ(Log()[1], "");
}

}  // namespace
}  // namespace emutest
