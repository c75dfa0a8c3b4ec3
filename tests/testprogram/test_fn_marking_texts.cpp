// The marking pages' Qt-free pieces: the separator's typed form, the texts
// of the fiscal storage's marking answers, and one notification read block
// by block, its failures ending without a loop.
#include "common/Cp1251.h"
#include "driver/Exceptions.h"
#include "driver/untDriver.h"
#include "testprogram/fiscalstorage/untFNMarking.h"
#include "tests/testprogram/ProbantTesting.h"

#include <QString>

namespace velmor::test {
namespace {

// The functions under test return UTF-16 strings and the expected texts are narrow literals turned
// into QString, so both sides are compared as QString.
QString Q(const std::u16string& S) { return QString::fromStdU16String(S); }

// The two forms are checked as inverses: a code escaped and unescaped again must come back
// unchanged, separators at the same places included.
TEST(FNMarkingTexts, SeparatorFormRoundTrip) {
  // The literal is split after the separators because a hex escape takes in every hex digit that
  // follows. Written in one piece, \x1d91EE06 would be read as a single oversized escape instead
  // of the separator and the text 91EE06.
  const std::u16string Code = u"0112345678901231\x1d" u"91EE06\x1d\x1d" u"92abc";
  // Each separator is replaced on its own, so the two adjacent ones give two marks and an empty
  // field between them stays visible.
  EXPECT_EQ(EscapeGS(Code), u"0112345678901231<0x1D>91EE06<0x1D><0x1D>92abc");
  EXPECT_EQ(UnescapeGS(EscapeGS(Code)), Code);
  // The scan must not give up at a broken start. The first five characters are no complete mark
  // and stay as text, the complete mark inside becomes the separator, and the last bracket stays.
  EXPECT_EQ(UnescapeGS(u"<0x1D<0x1D>>"), u"<0x1D\x1d>");
  EXPECT_EQ(EscapeGS(u""), u"");
  // Only the pair CR LF is removed. The lone LF after 23 survives, and of CR CR LF at the end the
  // first CR stays because only the second one belongs to a pair.
  EXPECT_EQ(RemoveCRLF(u"01\r\n23\n4\r\r\n"), u"0123\n4\r");
}

// The local result is read as two bits: bit 0 selects checked or not checked, bit 1 the positive
// verdict. The server status has five bits, each with one line for set and another for clear.
TEST(FNMarkingTexts, LocalResultAndServerStatusLines) {
  const QString NotChecked =
      "  \"код маркировки не может быть проверен фискальным накопителем с использованием ключа проверки КП\"";
  const QString Checked = "  \"код маркировки проверен фискальным накопителем с использованием ключа проверки КП\"";
  const QString Positive =
      "  \"результат проверки КП КМ фискальным накопителем с использованием ключа проверки КП положительный\"";
  const QString Negative =
      "  \"результат проверки КП КМ фискальным накопителем с использованием ключа проверки КП отрицательный\"";
  // With both bits clear there is no verdict line at all; the negative verdict appears only when
  // bit 0 says that a check took place.
  EXPECT_EQ(Q(CheckItemLocalResultToStr(0)), NotChecked);
  EXPECT_EQ(Q(CheckItemLocalResultToStr(1)), Checked + "\n" + Negative);
  // Value 2 has the verdict bit without the checked bit. The lines are built from the bits
  // independently here, so "not checked" and "positive" stand together.
  EXPECT_EQ(Q(CheckItemLocalResultToStr(2)), NotChecked + "\n" + Positive);
  EXPECT_EQ(Q(CheckItemLocalResultToStr(3)), Checked + "\n" + Positive);

  // Set and Clear are parallel lists: the lines at one index are the two readings of the same bit,
  // and the result holds one of them for each index. A line added to one list needs its partner in
  // the other.
  const QStringList Set = {
      "  \"код маркировки проверен\"",
      "  \"результат проверки КП КМ положительный\"",
      "  \"проверка статуса ОИСМ выполнена\"",
      "  \"от ОИСМ получены сведения, что планируемый статус товара корректен\"",
      "  \"результат проверки КП КМ сформирован ККТ, работающей в автономном режиме\"",
  };
  const QStringList Clear = {
      "  \"код маркировки не был проверен ФН и (или) ОИСМ\"",
      "  \"результат проверки КП КМ отрицательный или код маркировки не был проверен\"",
      "  \"сведения о статусе товара от ОИСМ не получены\"",
      "  \"от ОИСМ получены сведения, что планируемый статус товара некорректен или сведения о статусе товара от "
      "ОИСМ не получены\"",
      "  \"результат проверки КП КМ и статуса товара сформирован ККТ, работающей в режиме передачи данных\"",
  };
  // Zero still yields five lines, joined by line feeds with none at the end.
  EXPECT_EQ(Q(KMServerCheckingStatusToStr(0)), Clear.join("\n"));
  EXPECT_EQ(Q(KMServerCheckingStatusToStr(31)), Set.join("\n"));
  // 15 is 01111 in binary: bits 0 to 3 are set and bit 4 is clear, so four lines come from Set and
  // the last one from Clear.
  const QStringList Fifteen = {Set[0], Set[1], Set[2], Set[3], Clear[4]};
  EXPECT_EQ(Q(KMServerCheckingStatusToStr(15)), Fifteen.join("\n"));
}

TEST(FNMarkingTexts, ValueTables) {
  struct TCase {
    // A plain function pointer lets one table drive many functions; a function added here needs
    // exactly this signature, or a row cannot hold it.
    std::u16string (*Fn)(int32_t);
    int32_t Value;
    const char* Text;
  };
  // The rows probe known values and what comes for the others. The usual fallback is the "unknown
  // value" text, but KMServerErrorCodeToStr gives an empty text for 32 and MarkingTypeexToStr one
  // for 4. ReasonErrorToStr has a gap: 5 and 7 are known while 6 is not.
  const TCase Cases[] = {
      {CheckItemLocalErrorToStr, 0, "КМ проверен в ФН"},
      {CheckItemLocalErrorToStr, 1, "КМ данного типа не подлежит проверке в ФН"},
      {CheckItemLocalErrorToStr, 2, "ФН не содержит ключ проверки кода проверки этого КМ"},
      {CheckItemLocalErrorToStr, 3, "Проверка невозможна, так как отсутствуют теги 91 и / или 92 или их формат неверный"},
      {CheckItemLocalErrorToStr, 4, "Внутренняя ошибка в ФН при проверке этого КМ"},
      {CheckItemLocalErrorToStr, 5, "неизвестное значение"},
      {MarkingTypeToStr2, 0, "Тип КМ не идентифицирован"},
      {MarkingTypeToStr2, 1, "Короткий КМ"},
      {MarkingTypeToStr2, 2, "КМ со значением кода проверки длиной 88 символов, подлежащим проверке в ФН"},
      {MarkingTypeToStr2, 3, "КМ со значением кода проверки длиной 44 символа, не подлежащим проверке в ФН"},
      {MarkingTypeToStr2, 4, "КМ со значением кода проверки длиной 44 символа, подлежащим проверке в ФН"},
      {MarkingTypeToStr2, 5, "КМ со значением кода проверки длиной 4 символа, не подлежащим проверке в ФН"},
      {MarkingTypeToStr2, 255, "КМ не подлежит проверке"},
      {MarkingTypeToStr2, 6, "неизвестное значение"},
      {KMServerErrorCodeToStr, 0, "Ошибок нет"},
      {KMServerErrorCodeToStr, 255, "Сервер не ответил в течение таймаута или онлайн-проверка не выполнялась"},
      {KMServerErrorCodeToStr, 32, ""},
      {ReasonErrorToStr, 1, "Неверный фискальный признак"},
      {ReasonErrorToStr, 2, "Неверный формат ответа"},
      {ReasonErrorToStr, 3, "Неверный номер запроса в ответе"},
      {ReasonErrorToStr, 4, "Неверный номер ФН"},
      {ReasonErrorToStr, 5, "Неверный CRC блока данных"},
      {ReasonErrorToStr, 7, "Неверная длина ответа"},
      {ReasonErrorToStr, 6, "неизвестное значение"},
      {MarkingTypeexToStr, 4, ""},
      {MessageStateToStr, 0, "нет активного обмена"},
      {MessageStateToStr, 1, "начато чтение уведомления"},
      {MessageStateToStr, 2, "ожидание квитанции на уведомление"},
      {MessageStateToStr, 3, "неизвестное значение"},
      {MCCheckStatusToStr, 0, "работа с КМ временно заблокирована"},
      {MCCheckStatusToStr, 1, "нет КМ на проверке"},
      {MCCheckStatusToStr, 2, "передан КМ в команде B1h"},
      {MCCheckStatusToStr, 3, "сформирован запрос о статусе КМ в команде B5h"},
      {MCCheckStatusToStr, 4, "получен ответ на запрос о статусе КМ в команде B6h"},
      {MCCheckStatusToStr, 5, "неизвестное значение"},
      {MCNotificationStatusToStr, 0, "уведомление о реализации не формируется"},
      {MCNotificationStatusToStr, 1, "начато формирование уведомления о реализации"},
      {MCNotificationStatusToStr, 2, "неизвестное значение"},
      {MCStorageSizeToStr, 0, "менее чем 50%"},
      {MCStorageSizeToStr, 1, "от 50 до 80%"},
      {MCStorageSizeToStr, 2, "от 80 до 90%"},
      {MCStorageSizeToStr, 3, "более чем 90%"},
      {MCStorageSizeToStr, -1, "неизвестное значение"},
  };
  // The message adds only the number, which several functions share, so a failing row is found by
  // its expected text.
  for (const TCase& C : Cases) EXPECT_EQ(Q(C.Fn(C.Value)), QString(C.Text)) << C.Value;
}

// The second argument shows in the text for kind 17485, where it selects the ending. Value 7 has
// no ending, and the prefix then remains with its trailing space.
TEST(FNMarkingTexts, MarkingKinds) {
  const struct {
    int32_t Kind, KindEx;
    const char* Text;
  } Cases[] = {
      {0, 0, "Нераспознанный код"},
      {17485, 0, "Код GS1 Data Matrix: КМ-88"},
      {17485, 1, "Код GS1 Data Matrix: Симметричный"},
      {17485, 2, "Код GS1 Data Matrix: Табачный"},
      {17485, 3, "Код GS1 Data Matrix: КМ-44"},
      {17485, 255, "Код GS1 Data Matrix: GS-1 без маркировки"},
      {17485, 7, "Код GS1 Data Matrix: "},
      {17672, 0, "Код EAN-8, UPC-E"},
      {17677, 0, "Код EAN-13, UPC-A"},
      {18702, 0, "Код ITF-14"},
      {20232, 0, "ОСУ EAN-8"},
      {20237, 0, "ОСУ EAN-13"},
      {20238, 0, "ОСУ GTIN ITF14"},
      {21062, 0, "Код мехового изделия"},
      {50452, 0, "Код EGAIS 2.0 PDF14"},
      {50462, 0, "Код EGAIS 3.0 Data Matrix"},
      {1, 0, "Неизвестный тип"},
  };
  for (const auto& C : Cases) EXPECT_EQ(Q(MarkingTypeToStr(C.Kind, C.KindEx)), QString(C.Text)) << C.Kind;
}

// One block as the fiscal storage answers it.
struct TBlock {
  // Goes into the scripted result list, not into the handler, so a block can carry data and still
  // end with an error code.
  int32_t Result;
  // Position of this block in the whole notification, counted in bytes; the first block has to be
  // at 0.
  int32_t Offset;
  // Size of the whole notification, not of this block; it is repeated in each block.
  int32_t Size;
  // Raw bytes, counted before the conversion to the text property.
  std::string Bytes;
};

class ReadNotificationTest : public ProbantTest {
 protected:
  // Each call of FNReadNotificationBlock answers the next block, then 8.
  void Script(std::vector<TBlock> Blocks) {
    // The handler captures the blocks by value because it runs long after Script has returned. N
    // counts the calls from 1, hence the index N - 1.
    Ctl().OnCall("FNReadNotificationBlock", [Blocks](RecordingControl& C, int N) {
      if (N > static_cast<int>(Blocks.size())) {
        C.SetInt("ResultCode", 8);
        return;
      }
      const TBlock& B = Blocks[static_cast<std::size_t>(N - 1)];
      C.SetInt("DataOffset", B.Offset);
      C.SetInt("NotificationSize", B.Size);
      // The number is the same for every block; the tests expect it in TNotification and in the
      // error text.
      C.SetInt("NotificationNumber", 7);
      // The data travel through a string property, so the bytes are widened by the Windows-1251
      // table. The reader has to turn them back with the same table, or bytes from 0x80 up, such
      // as 0x92 in the first test, would change.
      C.SetStr("DataBlock", Cp1251::ToUnicode(B.Bytes));
    });
    // The list is one longer than the blocks: the closing 8 stands for "no more data". With no
    // blocks the very first call answers 8.
    std::vector<int32_t> Results;
    for (const TBlock& B : Blocks) Results.push_back(B.Result);
    Results.push_back(8);
    Ctl().ScriptResults("FNReadNotificationBlock", Results);
  }
  TDriver& D() { return *driver; }
  void SetUp() override {
    ProbantTest::SetUp();
    driver = Driver();
  }
  void TearDown() override {
    // Gives up the test's own reference before the base cleans up; as a member it would otherwise
    // keep the driver alive until the fixture is destroyed.
    driver.reset();
    ProbantTest::TearDown();
  }
  std::shared_ptr<TDriver> driver;
};

TEST_F(ReadNotificationTest, AWholeNotificationInThreeBlocks) {
  const std::string Data("\x01\x02\x92\x47\x03\x04\x05\x06\x07\x08", 10);
  // Ten bytes arrive as 4, 4 and 2, each block starting where the previous one ended. Reaching the
  // announced size ends the reading, so there is no fourth call to collect the 8.
  Script({{0, 0, 10, Data.substr(0, 4)}, {0, 4, 10, Data.substr(4, 4)}, {0, 8, 10, Data.substr(8)}});
  TNotification N;
  ASSERT_TRUE(ReadNotification(D(), N));
  EXPECT_EQ(N.Number, 7);
  EXPECT_EQ(N.Data, Data);
  // The value is bytes 2 and 3 of the data with the low byte first: 0x92 and 0x47 give 0x4792.
  EXPECT_EQ(N.GetCRC(), 0x4792);
  EXPECT_EQ(Ctl().CallCount("FNReadNotificationBlock"), 3);
}

TEST_F(ReadNotificationTest, FailuresEndTheReading) {
  // Two outcomes are told apart. A wrong first offset or an early 8 makes the reading return
  // false. Sizes that cannot fit raise an error: 4 + 7 bytes exceed 10, and an empty block brings
  // the reading no nearer to the end.
  const struct {
    const char* Name;
    std::vector<TBlock> Blocks;
    bool Throws;  // the invalid size error, else a plain failure
    // Counts the call that reveals the failure too; a larger number would mean that the reading
    // went on after it.
    int Calls;
  } Cases[] = {
      {"first block not at offset 0", {{0, 4, 10, "abcd"}}, false, 1},
      {"no data at once", {}, false, 1},
      {"no data before the size is reached", {{0, 0, 10, "abcd"}}, false, 2},
      {"a block past the size", {{0, 0, 10, "abcd"}, {0, 4, 10, "efghijk"}}, true, 2},
      {"an empty block", {{0, 0, 10, "abcd"}, {0, 4, 10, ""}}, true, 2},
      {"an empty notification", {{0, 0, 0, ""}}, true, 1},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Calls is an absolute count, so each case needs a journal starting from nothing. The old
    // reference is dropped before the driver is freed and the factory renewed, and the script is
    // installed only afterwards.
    driver.reset();
    FreeDriver();
    factory.Renew();
    driver = Driver();
    Script(C.Blocks);
    TNotification N;
    // A number the script never answers, which makes any write to N visible after a failure.
    N.Number = -5;
    if (C.Throws) {
      try {
        ReadNotification(D(), N);
        // Without this line a normal return would pass unnoticed, as no handler below would run.
        ADD_FAILURE() << "no error";
      } catch (const EAbort&) {
        ADD_FAILURE() << "silent abort";
      } catch (const Exception& E) {
        EXPECT_EQ(E.Message(), u"Notification 7: invalid data size");
      }
    } else {
      EXPECT_FALSE(ReadNotification(D(), N));
    }
    EXPECT_EQ(N.Number, -5);  // left as it was
    EXPECT_EQ(Ctl().CallCount("FNReadNotificationBlock"), C.Calls);
  }
}

TEST_F(ReadNotificationTest, AnotherResultEndsSilently) {
  // Code 3 is neither success nor the "no data" 8. It ends the reading with EAbort, where 8 in the
  // same place makes it return false.
  Script({{0, 0, 10, "abcd"}, {3, 0, 0, ""}});
  TNotification N;
  EXPECT_THROW(ReadNotification(D(), N), EAbort);
}

}  // namespace
}  // namespace velmor::test
