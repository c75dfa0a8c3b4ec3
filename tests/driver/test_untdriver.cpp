/*
 * Exercises the shared TDriver and its helpers against a recording control supplied by a factory.
 * Tests script the control's answers, call a helper, then compare the journal of puts, gets and
 * calls, so the order of steps is part of what is checked. The first tests cover the life of the
 * single instance, the later ones tables, model parameters, tags, amounts, text printing and raw
 * commands. Pauses between retries go to a recording function, so no test really waits.
 */
#include <gtest/gtest.h>

#include <map>
#include <thread>

#include "common/BinUtils.h"
#include "common/Utf.h"
#include "driver/Exceptions.h"
#include "driver/VelmorAbi.h"
#include "driver/untDriver.h"
#include "tests/support/RecordingControl.h"

namespace velmor {
namespace {

using test::Entry;
using test::RecordingControl;
using test::RecordingFactory;
using Lines = std::vector<std::string>;

// Gives a test a fresh driver and control. The factory is a member, so it exists before SetUp and
// is destroyed only after TearDown has freed the driver that uses its control.
class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Drops an instance left from earlier, so that the first Driver() call goes through this
    // test's factory.
    FreeDriver();
    previousSleep_ = SetDriverSleep([this](int ms) { pauses.push_back(ms); });
  }
  void TearDown() override {
    FreeDriver();
    // The replacement function writes to this fixture's pauses, so it must be removed before the
    // fixture is destroyed.
    SetDriverSleep(std::move(previousSleep_));
  }

  // Looks the control up afresh at each call, so it follows the factory when a test renews the
  // control.
  RecordingControl& rec() { return *factory.control; }

  // ReadModelParamValue answers with the value of the parameter asked for.
  void ModelParams(std::map<int32_t, OleVariant> values) {
    // The map is captured by copy because the hook runs long after this function has returned. A
    // parameter that is not listed answers with an empty variant.
    rec().OnCall("ReadModelParamValue", [values](RecordingControl& c, int) {
      auto it = values.find(c.Value("ModelParamNumber").ToInteger());
      c.SetValue("ModelParamValue", it != values.end() ? it->second : OleVariant());
    });
  }

  // The texts sent to StringForPrinting, in order.
  std::vector<std::u16string> Printed() {
    std::vector<std::u16string> texts;
    // Counts puts, not print calls, so a line whose printing is retried appears once.
    for (const auto& e : rec().Journal())
      if (e.kind == Entry::Kind::Put && e.name == "StringForPrinting") texts.push_back(e.value.RawString());
    return texts;
  }

  RecordingFactory factory;
  std::vector<int> pauses;

 private:
  TDriverSleep previousSleep_;
};

TEST_F(DriverTest, OneInstanceUntilFreedAndAWorkersReferenceOutlivesFreeDriver) {
  EXPECT_FALSE(DriverExists());
  auto a = Driver();
  EXPECT_TRUE(DriverExists());
  EXPECT_EQ(Driver(), a);
  EXPECT_EQ(factory.Creations(), 1);

  std::weak_ptr<TDriver> watch = a;
  // Releases only the shared reference; the object lives on while a is held.
  FreeDriver();
  EXPECT_FALSE(DriverExists());
  // The worker's reference keeps the object usable for its run.
  std::thread worker([held = std::move(a)] { EXPECT_EQ(held->Beep(), 0); });
  worker.join();
  EXPECT_TRUE(watch.expired());

  auto b = Driver();
  EXPECT_EQ(factory.Creations(), 2);
  EXPECT_TRUE(DriverExists());
}

TEST_F(DriverTest, CreationErrorIsPrefixedAndRetriedOnTheNextCall) {
  // The first two creations fail and the third succeeds. Creations counts attempts, hence 3 at the
  // end. Comparing the whole message each time shows that the prefix is added once and does not
  // pile up.
  factory.FailCreation(2);
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      Driver();
      FAIL() << "created";
    } catch (const EOleSysError& e) {
      EXPECT_EQ(e.Message(), u"Ошибка создания объекта драйвера: Класс не зарегистрирован");
      EXPECT_STREQ(e.what(), "Ошибка создания объекта драйвера: Класс не зарегистрирован");
    }
    EXPECT_FALSE(DriverExists());
  }
  EXPECT_NE(Driver(), nullptr);
  EXPECT_EQ(factory.Creations(), 3);
}

TEST_F(DriverTest, ConcurrentFirstUseCreatesOneInstance) {
  std::vector<std::thread> threads;
  std::vector<std::shared_ptr<TDriver>> got(8);
  // i is captured by value, and each thread writes its own slot of a vector already at full size,
  // so the results need no lock.
  for (size_t i = 0; i < got.size(); ++i) threads.emplace_back([&, i] { got[i] = Driver(); });
  for (auto& t : threads) t.join();
  for (const auto& d : got) EXPECT_EQ(d, got[0]);
  EXPECT_EQ(factory.Creations(), 1);
}

TEST_F(DriverTest, CheckAbortsOnNonZeroOnly) {
  EXPECT_NO_THROW(TDriver::Check(0));
  for (int32_t code : {1, -1, 80, 0x7FFFFFFF}) EXPECT_THROW(TDriver::Check(code), EAbort) << code;
}

TEST_F(DriverTest, ReadTableIntSetsRowTableFieldInOrderAndCorrectsTables18And19) {
  // Parameters 72 and 73 hold the real numbers of tables 18 and 19. One is given as an integer and
  // one as text, since both forms must be accepted.
  ModelParams({{72, OleVariant::FromInteger(14)}, {73, OleVariant::FromString(u"15")}});
  rec().SetInt("ValueOfFieldInteger", 9);
  EXPECT_EQ(Driver()->ReadTableInt(18, 1, 5), 9);
  // The table number can be put only after the parameter has been read, because 18 is replaced by
  // the 14 it returns.
  EXPECT_EQ(rec().Lines(), (Lines{"put RowNumber = 1", "put ModelParamNumber = 72", "call ReadModelParamValue -> 0",
                                  "get ModelParamValue -> 14", "put TableNumber = 14", "put FieldNumber = 5",
                                  "call ReadTable -> 0", "get ValueOfFieldInteger -> 9"}))
      << rec().describe();

  struct {
    // Only 18 and 19 are translated; their neighbours 17 and 20 pass through unchanged.
    int32_t logical, physical;
  } cases[] = {{18, 14}, {19, 15}, {17, 17}, {20, 20}, {1, 1}, {0, 0}};
  for (const auto& c : cases) {
    rec().ClearJournal();
    Driver()->ReadTableInt(c.logical, 2, 3);
    EXPECT_EQ(rec().Value("TableNumber").ToInteger(), c.physical) << c.logical;
    EXPECT_EQ(rec().CallCount("ReadModelParamValue") > 0, true);
    EXPECT_EQ(Driver()->CorrectTableNumber(c.logical), c.physical) << c.logical;
  }
}

// These two use the table number as given: 18 stays 18 and no model parameter is read.
TEST_F(DriverTest, ReadTableDefAndWriteTableIntAddressTheTableItself) {
  ModelParams({{72, OleVariant::FromInteger(14)}});
  rec().SetInt("ValueOfFieldInteger", 9);
  EXPECT_EQ(Driver()->ReadTableDef(18, 1, 5, -7), 9);
  // The unsigned value is passed with its bits unchanged, so 0xFFFFFFFF is put as -1.
  Driver()->WriteTableInt(18, 1, 5, 0xFFFFFFFFu);
  EXPECT_EQ(rec().Lines(), (Lines{"put RowNumber = 1", "put TableNumber = 18", "put FieldNumber = 5",
                                  "call ReadTable -> 0", "get ValueOfFieldInteger -> 9", "put TableNumber = 18",
                                  "put RowNumber = 1", "put FieldNumber = 5", "put ValueOfFieldInteger = -1",
                                  "call WriteTable -> 0"}))
      << rec().describe();
  EXPECT_EQ(rec().CallCount("ReadModelParamValue"), 0);

  rec().ScriptResults("ReadTable", {2});
  // A failed read yields the caller's default here, whereas ReadTableInt and WriteTableInt abort
  // on a non-zero code.
  EXPECT_EQ(Driver()->ReadTableDef(18, 1, 5, -7), -7);  // no abort: the default
  rec().ScriptResults("WriteTable", {3});
  EXPECT_THROW(Driver()->WriteTableInt(1, 1, 1, 1), EAbort);
  rec().ScriptResults("ReadTable", {4});
  EXPECT_THROW(Driver()->ReadTableInt(1, 1, 1), EAbort);
}

TEST_F(DriverTest, ReadTableStrGivesWindows1251Bytes) {
  rec().SetStr("ValueOfFieldString", u"Кассир 1");
  // One byte per letter, so the six Cyrillic letters give six bytes.
  EXPECT_EQ(Driver()->ReadTableStr(2, 1, 2), std::string("\xCA\xE0\xF1\xF1\xE8\xF0 1"));
}

// The value is turned into text and then parsed. An integer 256 and the text 27 both work, while
// 4x and an empty value, which gives empty text, throw a conversion error. A failed read is a
// different case and aborts.
TEST_F(DriverTest, ReadIntParamTakesTheValueAsIntegerText) {
  ModelParams({{32, OleVariant::FromString(u"27")},
               {53, OleVariant::FromInteger(256)},
               {55, OleVariant::FromString(u"4x")},
               {24, OleVariant()}});
  EXPECT_EQ(Driver()->GetModelID(), 27);
  EXPECT_EQ(Driver()->MaxCmdLength(), 256);
  EXPECT_THROW(Driver()->MaxLineWidth(), EConvertError);
  EXPECT_THROW(Driver()->Font1Width(), EConvertError);
  rec().ScriptResults("ReadModelParamValue", {1});
  EXPECT_THROW(Driver()->FSTableNumber(), EAbort);
  EXPECT_EQ(rec().Value("ModelParamNumber").ToInteger(), 72);
}

// Integers of either width count as true when non-zero, -1 included. An empty value or text that
// is no boolean gives false without an exception, unlike the integer getters.
TEST_F(DriverTest, ReadBoolParamAcceptsBooleanTrueAndNonZeroIntegers) {
  struct {
    OleVariant value;
    bool expected;
  } cases[] = {
      {OleVariant::FromBool(true), true},  {OleVariant::FromBool(false), false},
      {OleVariant::FromInteger(1), true},  {OleVariant::FromInteger(-1), true},
      {OleVariant::FromInteger(0), false}, {OleVariant::FromInt64(2), true},
      {OleVariant(), false},               {OleVariant::FromString(u"abc"), false},
  };
  for (const auto& c : cases) {
    ModelParams({{71, c.value}});
    EXPECT_EQ(Driver()->CapFN(), c.expected) << test::ValueText(c.value);
  }
  EXPECT_EQ(rec().Value("ModelParamNumber").ToInteger(), 71);
}

TEST_F(DriverTest, CapabilityHelpersAskTheirParameter) {
  struct {
    bool (TDriver::*cap)();
    int32_t param;
  } caps[] = {{&TDriver::CapJrnSensor, 1}, {&TDriver::CapCashCore, 28}, {&TDriver::CapEJournal, 34},
              {&TDriver::GetCapEJournal, 34}, {&TDriver::CapWrapWithFontNonFiscapString, 46},
              {&TDriver::CapLastPrintResult, 50}, {&TDriver::CapLoadBlockGraphics, 51},
              {&TDriver::CapTaxPasswordLock, 40}, {&TDriver::CapSKNO, 57}, {&TDriver::CapFN, 71}};
  for (const auto& c : caps) {
    // Only the expected parameter answers true and others come back empty, so a helper that asked
    // for a wrong number would return false. The outer brackets in the next line are required,
    // because a call binds tighter than the member-pointer operator.
    ModelParams({{c.param, OleVariant::FromBool(true)}});
    EXPECT_TRUE((*Driver().*c.cap)()) << c.param;
  }
  struct {
    int32_t (TDriver::*get)();
    int32_t param;
  } ints[] = {{&TDriver::FirstDrawLine, 27}, {&TDriver::GetModelID, 32}, {&TDriver::MaxCmdLength, 53},
              {&TDriver::MaxLineWidth, 55}, {&TDriver::FSTableNumber, 72}, {&TDriver::TaxCalcField, 12}};
  for (const auto& c : ints) {
    // The answer is twice the parameter number, so a getter that returned the number itself would
    // fail.
    ModelParams({{c.param, OleVariant::FromInteger(c.param * 2)}});
    EXPECT_EQ((*Driver().*c.get)(), c.param * 2) << c.param;
  }
}

TEST_F(DriverTest, IsModelType2OverEveryId) {
  const std::set<int32_t> type2 = {16, 19, 20, 21, 27, 28, 29, 30, 32, 33, 34, 35, 36, 38, 39, 40, 41, 42, 45, 46};
  for (int32_t id = -300; id <= 300; ++id) EXPECT_EQ(TDriver::IsModelType2(id), type2.count(id) == 1) << id;
  // 256 + 16 equals 16 in its low byte, so an id narrowed to a byte would wrongly match. The
  // extremes guard against a lookup that indexes by id without a range test.
  for (int32_t id : {INT32_MIN, INT32_MAX, 256 + 16}) EXPECT_FALSE(TDriver::IsModelType2(id)) << id;
  // The overload without an argument takes the id from parameter 32; 45 is in the set and 44 is
  // not.
  ModelParams({{32, OleVariant::FromInteger(45)}});
  EXPECT_TRUE(Driver()->IsModelType2());
  ModelParams({{32, OleVariant::FromInteger(44)}});
  EXPECT_FALSE(Driver()->IsModelType2());
}

TEST_F(DriverTest, TagHelpersSetTagNumberFirstAndCheckTheOperation) {
  // The number goes first, then the type, then the value in the property belonging to that type,
  // and the operation last. The STLV helpers put only the number. A name ending in Operation
  // differs from its plain form just in the operation called.
  struct {
    const char* what;
    std::function<void(TDriver&)> run;
    Lines lines;
  } cases[] = {
      {"AddTagByte", [](TDriver& d) { d.AddTagByte(1212, 4); },
       {"put TagNumber = 1212", "put TagType = 0", "put TagValueInt = 4", "call FNAddTag -> 0"}},
      {"AddTagStr", [](TDriver& d) { d.AddTagStr(1008, u"a@b"); },
       {"put TagNumber = 1008", "put TagType = 7", "put TagValueStr = \"a@b\"", "call FNAddTag -> 0"}},
      {"AddTagUnixTime", [](TDriver& d) { d.AddTagUnixTime(1273, 45000.5); },
       {"put TagNumber = 1273", "put TagType = 6", "put TagValueDateTime = 45000.5 (date)", "call FNAddTag -> 0"}},
      {"AddTagVLN", [](TDriver& d) { d.AddTagVLN(1229, u"1234"); },
       {"put TagNumber = 1229", "put TagType = 3", "put TagValueVLN = \"1234\"", "call FNAddTag -> 0"}},
      {"SendTagStr", [](TDriver& d) { d.SendTagStr(1021, u"Иванов"); },
       {"put TagNumber = 1021", "put TagType = 7", "put TagValueStr = \"Иванов\"", "call FNSendTag -> 0"}},
      {"SendTagStrOperation", [](TDriver& d) { d.SendTagStrOperation(1191, u"x"); },
       {"put TagNumber = 1191", "put TagType = 7", "put TagValueStr = \"x\"", "call FNSendTagOperation -> 0"}},
      {"SendTagUnixTime", [](TDriver& d) { d.SendTagUnixTime(1273, 1); },
       {"put TagNumber = 1273", "put TagType = 6", "put TagValueDateTime = 1 (date)", "call FNSendTag -> 0"}},
      {"SendTagUnixTimeOperation", [](TDriver& d) { d.SendTagUnixTimeOperation(1273, 2); },
       {"put TagNumber = 1273", "put TagType = 6", "put TagValueDateTime = 2 (date)",
        "call FNSendTagOperation -> 0"}},
      {"BeginSTLVTag", [](TDriver& d) { d.BeginSTLVTag(1223); }, {"put TagNumber = 1223", "call FNBeginSTLVTag -> 0"}},
      {"SendSTLVTag", [](TDriver& d) { d.SendSTLVTag(1223); }, {"put TagNumber = 1223", "call FNSendSTLVTag -> 0"}},
      {"SendSTLVTagOperation", [](TDriver& d) { d.SendSTLVTagOperation(1223); },
       {"put TagNumber = 1223", "call FNSendSTLVTagOperation -> 0"}},
  };
  for (const auto& c : cases) {
    // The control is shared by all cases, so the journal must be emptied for the lines to match
    // one helper alone.
    rec().ClearJournal();
    c.run(*Driver());
    EXPECT_EQ(rec().Lines(), c.lines) << c.what << "\n" << rec().describe();
  }
  rec().ScriptResults("FNAddTag", {126});
  EXPECT_THROW(Driver()->AddTagStr(1, u""), EAbort);
}

// Each loop runs one step past both ends. Summ exists for 1 to 20 and TaxValue for 1 to 10; an
// index outside leaves no line in the journal and throws nothing.
TEST_F(DriverTest, NumberedSumsAndTaxValuesReachTheirOwnProperty) {
  Lines expected;
  for (int n = 0; n <= 21; ++n) {
    Driver()->SetSumm(n, Currency::FromRaw(n));
    if (n >= 1 && n <= 20) expected.push_back("put Summ" + std::to_string(n) + " = " + std::to_string(n) + " (cy)");
  }
  for (int n = 0; n <= 11; ++n) {
    Driver()->SetTaxValue(n, Currency::FromRaw(n));
    if (n >= 1 && n <= 10) expected.push_back("put TaxValue" + std::to_string(n) + " = " + std::to_string(n) + " (cy)");
  }
  EXPECT_EQ(rec().Lines(), expected);
}

// With PointPosition set, the raw value is rounded to two decimals, half away from zero: 123450
// gives 12,35. Without it the amount is cut towards zero, so 199999, which is 19.9999, gives 19,
// and -5000 gives 0 with no minus sign.
TEST_F(DriverTest, AmountToStrRoundsTheExactValueOrTruncatesToUnits) {
  SetDecimalSeparator(u',');
  struct {
    int64_t raw;
    bool point;
    const char16_t* text;
  } cases[] = {
      {123456, true, u"12,35"}, {123450, true, u"12,35"}, {123449, true, u"12,34"}, {-15000, true, u"-1,50"},
      {-123450, true, u"-12,35"}, {0, true, u"0,00"},   {123456, false, u"12"},   {-15000, false, u"-1"},
      {-5000, false, u"0"},      {199999, false, u"19"},
  };
  for (const auto& c : cases) {
    rec().SetBool("PointPosition", c.point);
    EXPECT_EQ(Driver()->AmountToStr(Currency::FromRaw(c.raw)), c.text) << c.raw << " " << c.point;
  }
  // One read per case shows that the setting is not cached, so a change made on the control takes
  // effect with the next amount.
  EXPECT_EQ(rec().Lines(Entry::Kind::Get).size(), std::size(cases));  // PointPosition at every call
  // The separator is kept outside the driver object, so it would otherwise stay a comma after this
  // test.
  SetDecimalSeparator(u'.');
  rec().SetBool("PointPosition", true);
  EXPECT_EQ(Driver()->AmountToStr(Currency::FromDouble(12.345)), u"12.35");
}

// Adds a known line width: 100 divided by 10 gives ten characters per line unless a test sets
// another.
class PrintTextTest : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    Width(100, 10);
  }
  void Width(int32_t printWidth, int32_t charWidth) {
    rec().SetInt("PrintWidth", printWidth);
    rec().SetInt("CharWidth", charWidth);
  }
};

TEST_F(PrintTextTest, SplitsLinesAtBreaksAndCutsThemToTheWidth) {
  // CR LF, a lone CR and a lone LF each end one line. A break at the very end adds no further
  // line, so a single LF prints one empty line and empty text prints none.
  struct {
    const char16_t* text;
    std::vector<std::u16string> printed;
  } cases[] = {
      {u"abcdefghijKLMNOPQRSTuvwxy", {u"abcdefghij", u"KLMNOPQRST", u"uvwxy"}},
      {u"a\r\nb", {u"a", u"b"}},
      {u"a\r\n", {u"a"}},
      {u"a\n\nb", {u"a", u"", u"b"}},
      {u"a\rb\nc", {u"a", u"b", u"c"}},
      {u"\n", {u""}},
      {u"", {}},
      {u"0123456789", {u"0123456789"}},
      // Characters, not UTF-8 bytes.
      {u"ПриветМирАБВ", {u"ПриветМирА", u"БВ"}},
      {u"абвгдеёжз😀x", {u"абвгдеёжз", u"😀x"}},
  };
  for (const auto& c : cases) {
    rec().ClearJournal();
    Driver()->PrintText(c.text, 2);
    EXPECT_EQ(Printed(), c.printed) << ToUtf8(c.text) << "\n" << rec().describe();
  }
}

// Width is counted in UTF-16 units, so a pair takes two. At width 3 the second pair stands alone,
// because the next would make four units. At width 1 a pair is sent whole even though it exceeds
// the width, as otherwise no progress could be made without splitting it.
TEST_F(PrintTextTest, NeverSplitsASurrogatePairAtAnyWidth) {
  // Three pairs, one at the start, two side by side, one at the end.
  const std::u16string text = u"😀a😀😀bc😀";
  const struct {
    int32_t width;
    std::vector<std::u16string> printed;
  } cases[] = {
      {1, {u"😀", u"a", u"😀", u"😀", u"b", u"c", u"😀"}},
      {2, {u"😀", u"a", u"😀", u"😀", u"bc", u"😀"}},
      {3, {u"😀a", u"😀", u"😀b", u"c😀"}},
      {4, {u"😀a", u"😀😀", u"bc😀"}},
  };
  for (const auto& c : cases) {
    rec().ClearJournal();
    Width(c.width * 10, 10);
    Driver()->PrintText(text, 2);
    EXPECT_EQ(Printed(), c.printed) << c.width;
  }
}

TEST_F(PrintTextTest, EveryAttemptSetsTheFontAndEmptyTextOnlyAsksTheWidth) {
  // The width is asked for before the text is looked at, so empty text still costs one
  // GetFontMetrics call but prints nothing.
  Driver()->PrintText(u"", 3);
  EXPECT_EQ(rec().Calls(), (Lines{"GetFontMetrics"}));
  rec().ClearJournal();
  rec().ScriptResults("PrintStringWithFont", {80});
  Driver()->PrintText(u"x", 3);
  auto lines = rec().Lines();
  // The journal begins with the lines of the width query, so only the last five are compared. The
  // text is put once, while the font is put again before the second attempt.
  Lines tail(lines.end() - 5, lines.end());
  EXPECT_EQ(tail, (Lines{"put StringForPrinting = \"x\"", "put FontType = 3", "call PrintStringWithFont -> 80",
                         "put FontType = 3", "call PrintStringWithFont -> 0"}))
      << rec().describe();
}

// Codes 80 and 75 are retried after a pause of 50 ms, and another non-zero code aborts at once.
// The fifth failure is also followed by its pause before the abort, hence five attempts and five
// pauses. A code such as 2 after a retry ends the series.
TEST_F(PrintTextTest, RetriesBusyCodesUpToFiveAttempts) {
  struct {
    std::vector<int32_t> codes;
    int attempts;
    int pauses;
    bool aborts;
    int32_t left;
  } cases[] = {
      {{80, 80, 80, 0}, 4, 3, false, 0},
      {{80, 80, 80, 80, 80}, 5, 5, true, 80},
      {{75, 80, 0}, 3, 2, false, 0},
      {{3}, 1, 0, true, 3},
      {{80, 2}, 2, 1, true, 2},
  };
  for (const auto& c : cases) {
    factory.Renew();
    // Frees the driver bound to the former control, so the next Driver() call takes the renewed
    // one. The width has to be set again afterwards, because it was stored on the former control.
    FreeDriver();
    pauses.clear();
    Width(100, 10);
    rec().ScriptResults("PrintStringWithFont", c.codes);
    bool aborted = false;
    try {
      Driver()->PrintText(u"first\nsecond", 1);
    } catch (const EAbort&) {
      aborted = true;
    }
    EXPECT_EQ(aborted, c.aborts) << c.codes.size();
    // When the first line gets through, the second adds one successful call.
    EXPECT_EQ(rec().CallCount("PrintStringWithFont"), c.attempts + (c.aborts ? 0 : 1)) << rec().describe();
    EXPECT_EQ(pauses, std::vector<int>(static_cast<size_t>(c.pauses), 50));
    // After an abort the control still holds the failing code, so a handler can read the cause
    // from ResultCode.
    EXPECT_EQ(rec().Value("ResultCode").ToInteger(), c.aborts ? c.left : 0);
    // An abort leaves the rest of the text unprinted.
    EXPECT_EQ(Printed().size(), c.aborts ? 1u : 2u);
  }
}

TEST_F(PrintTextTest, WidthBelowOneCharacterFallsBackToForty) {
  // Integer division gives 0, -10 and 0, all below one character, so 40 is used: 45 letters are
  // printed as 40 and 5.
  for (auto [printWidth, charWidth] : {std::pair{5, 10}, std::pair{-100, 10}, std::pair{0, 12}}) {
    rec().ClearJournal();
    Width(printWidth, charWidth);
    Driver()->PrintText(std::u16string(45, u'x'), 1);
    EXPECT_EQ(Printed(), (std::vector<std::u16string>{std::u16string(40, u'x'), std::u16string(5, u'x')}))
        << printWidth << "/" << charWidth;
  }
}

// Font 0 leaves the splitting to the control: breaks stay in the text, the width is not queried,
// and even empty text is sent.
TEST_F(PrintTextTest, FontZeroSendsTheWholeTextToWrappedPrinting) {
  for (const char16_t* text : {u"a\r\nb\nc", u""}) {
    rec().ClearJournal();
    Driver()->PrintText(text, 0);
    EXPECT_EQ(rec().Lines(), (Lines{"put StringForPrinting = \"" + ToUtf8(text) + "\"", "call PrintStringWithWrap -> 0"}));
  }
  rec().ScriptResults("PrintStringWithWrap", {5});
  EXPECT_THROW(Driver()->PrintText(u"x", 0), EAbort);
}

TEST_F(DriverTest, PrintStringWidthUsesTheAdminPasswordAndRestoresThePassword) {
  rec().SetInt("Password", 5);
  rec().SetInt("SysAdminPassword", 30);
  rec().SetInt("PrintWidth", 576);
  rec().SetInt("CharWidth", 12);
  int32_t passwordDuringCall = 0;
  // The password is back to its old value once the call returns, so the hook has to capture it
  // while GetFontMetrics runs.
  rec().OnCall("GetFontMetrics",
               [&](RecordingControl& c, int) { passwordDuringCall = c.Value("Password").ToInteger(); });
  // 576 divided by 12 gives 48.
  EXPECT_EQ(Driver()->GetPrintStringWidth(2), 48);
  EXPECT_EQ(passwordDuringCall, 30);
  EXPECT_EQ(rec().Value("Password").ToInteger(), 5);
  EXPECT_EQ(rec().Value("FontType").ToInteger(), 2);

  // A zero character width must not be divided by; the result is the same fallback of 40.
  rec().SetInt("CharWidth", 0);
  EXPECT_EQ(Driver()->GetPrintStringWidth(1), 40);

  // The old password must return on both ways of failing: a non-zero code, which aborts, and a
  // failed call, which throws EOleException. A restore placed only after the normal path would
  // leave the administrator's password set.
  rec().ScriptResults("GetFontMetrics", {1});
  EXPECT_THROW(Driver()->GetPrintStringWidth(1), EAbort);
  EXPECT_EQ(rec().Value("Password").ToInteger(), 5);

  rec().ScriptFailure("GetFontMetrics", VELMOR_E_FAIL, u"сбой");
  EXPECT_THROW(Driver()->GetPrintStringWidth(1), EOleException);
  EXPECT_EQ(rec().Value("Password").ToInteger(), 5);
}

TEST_F(DriverTest, SendCommandPassesHexAndReturnsTheCodeUnchecked) {
  rec().ScriptResults("ExchangeBytes", {55, 0});
  // The answer is supplied on the second call only, since the first uses the overload that takes
  // no answer.
  rec().OnCall("ExchangeBytes", [](RecordingControl& c, int n) {
    if (n == 2) c.SetStr("TransferBytes", u"00 FE");
  });
  EXPECT_EQ(Driver()->SendCommand(BinUtils::TBytes{0x10, 0xAB}), 55);
  // There is no get of TransferBytes here: without an answer parameter the reply is not read. Code
  // 55 comes back as a plain value and nothing is thrown, so the caller has to test it.
  EXPECT_EQ(rec().Lines(), (Lines{"put BinaryConversion = 1", "put TransferBytes = \"10 AB\"",
                                  "call ExchangeBytes -> 55"}));
  // Starts out filled, to show that the reply replaces the old bytes and is not appended to them.
  BinUtils::TBytes answer{1, 2, 3};
  EXPECT_EQ(Driver()->SendCommand(BinUtils::TBytes{0xFC}, answer), 0);
  EXPECT_EQ(answer, (BinUtils::TBytes{0x00, 0xFE}));
}

TEST_F(DriverTest, SendCommandReturnsTheAnswerAlsoOnAFailedCode) {
  rec().ScriptResults("ExchangeBytes", {2});
  BinUtils::TBytes answer;
  // The caller gets the failing code and the bytes together. Here no hook writes a reply, so the
  // request itself is read back.
  EXPECT_EQ(Driver()->SendCommand(BinUtils::TBytes{0x11}, answer), 2);
  EXPECT_EQ(answer, (BinUtils::TBytes{0x11}));  // TransferBytes as the driver left it
}

}  // namespace
}  // namespace velmor
