// Values between the host's records and the add-in: readers and writers.
#include <cmath>
#include <functional>

#include "tests/addin1c/HostFixture.h"

namespace testhost {
namespace {

using ValuesTest = ProbeTest;

// One table row: `make` fills the parameter record, and the two numbers are what AsInt and
// AsDouble must return for that same record. They often differ, as for the text "1.5", which gives
// 0 as an integer and 1.5 as a double.
struct ReaderCase {
  const char* name;
  std::function<void(Params&)> make;
  int32_t asInt;
  double asDouble;
};

void Text(Params& p, std::u16string_view t) { p.AddText(t); }

TEST_F(ValuesTest, ReadersConvertEveryType) {
  // Integer reads cut toward zero (-2.7 gives -2) and hold 1e12 at 2147483647, while an unsigned
  // 4294967295 keeps its bits and comes back as -1. A text must be a number as a whole: "12abc"
  // gives 0, not 12, and the integer read of "99999999999" gives 0 instead of the limit. The
  // double read takes a comma as well as a point. The two readers also accept different types: I1,
  // UI2 and UI4 give 0 as a double, though the integer read takes them.
  const ReaderCase cases[] = {
      {"I2", [](Params& p) { p.Add().SetScalar<int16_t>(VT_I2, -300); }, -300, -300},
      {"I4", [](Params& p) { p.AddInt(123456); }, 123456, 123456},
      {"R4", [](Params& p) { p.Add().SetScalar<float>(VT_R4, 2.5f); }, 2, 2.5},
      {"R8 -2.7", [](Params& p) { p.AddDouble(-2.7); }, -2, -2.7},
      {"R8 -2", [](Params& p) { p.AddDouble(-2.0); }, -2, -2.0},
      {"R8 huge", [](Params& p) { p.AddDouble(1e12); }, 2147483647, 1e12},
      {"DATE", [](Params& p) { p.Add().SetScalar<double>(VT_DATE, 45000.75); }, 45000, 45000.75},
      {"ERROR", [](Params& p) { p.Add().SetScalar<int32_t>(VT_ERROR, -5); }, -5, -5},
      {"I1", [](Params& p) { p.Add().SetScalar<int8_t>(VT_I1, -7); }, -7, 0},
      {"UI1", [](Params& p) { p.Add().SetScalar<uint8_t>(VT_UI1, 200); }, 200, 200},
      {"UI2", [](Params& p) { p.Add().SetScalar<uint16_t>(VT_UI2, 65535); }, 65535, 0},
      {"UI4 max", [](Params& p) { p.Add().SetScalar<uint32_t>(VT_UI4, 4294967295u); }, -1, 0},
      {"PWSTR 12", [](Params& p) { Text(p, u"12"); }, 12, 12},
      {"PWSTR -42", [](Params& p) { Text(p, u"-42"); }, -42, -42},
      {"PWSTR 1.5", [](Params& p) { Text(p, u"1.5"); }, 0, 1.5},
      {"PWSTR 1,5", [](Params& p) { Text(p, u"1,5"); }, 0, 1.5},
      {"PWSTR 2e3", [](Params& p) { Text(p, u"2e3"); }, 0, 2000},
      {"PWSTR abc", [](Params& p) { Text(p, u"abc"); }, 0, 0},
      {"PWSTR 12abc", [](Params& p) { Text(p, u"12abc"); }, 0, 0},
      {"PWSTR empty", [](Params& p) { Text(p, u""); }, 0, 0},
      {"PWSTR +-1", [](Params& p) { Text(p, u"+-1"); }, 0, 0},
      {"PWSTR overflow", [](Params& p) { Text(p, u"99999999999"); }, 0, 99999999999.0},
      {"I8 (not read)", [](Params& p) { p.Add().SetScalar<int64_t>(VT_I8, 5); }, 0, 0},
      {"BOOL", [](Params& p) { p.AddBool(true); }, 0, 0},
      {"EMPTY", [](Params& p) { p.AddEmpty(); }, 0, 0},
      {"unknown type", [](Params& p) { p.Add().SetScalar<int32_t>(99, 77); }, 0, 0},
  };
  for (const ReaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row gets a fresh record, but both calls of the row share it, so the integer read must
    // leave the parameters intact for the double read.
    Params params(memory, Ownership::RecordOwns);
    c.make(params);
    Variant ret;
    ASSERT_TRUE(Call(u"AsInt", params, ret));
    // The result type is fixed whatever came in. Even for types that are not read, such as I8 or
    // EMPTY, the call succeeds and returns a typed zero.
    EXPECT_EQ(ret.type(), VT_I4);
    EXPECT_EQ(ret.Get<int32_t>(0), c.asInt);
    ASSERT_TRUE(Call(u"AsDouble", params, ret));
    EXPECT_EQ(ret.type(), VT_R8);
    EXPECT_DOUBLE_EQ(ret.Get<double>(0), c.asDouble);
  }
}

// The expected values match a reading through the integer conversion: 0.5 becomes 0 and so false,
// the text "1" becomes 1 and so true, and the text "true" is not a number, hence 0 and false.
// VT_BOOL is the exception, since the integer reader gives 0 for it.
TEST_F(ValuesTest, BooleanReaderTakesBoolOrAnyNonZeroInteger) {
  const std::pair<std::function<void(Params&)>, bool> cases[] = {
      {[](Params& p) { p.AddBool(true); }, true},
      {[](Params& p) { p.AddBool(false); }, false},
      {[](Params& p) { p.Add().SetScalar<uint8_t>(VT_BOOL, 150); }, true},  // a host byte other than 0 or 1
      {[](Params& p) { p.AddInt(5); }, true},
      {[](Params& p) { p.AddInt(0); }, false},
      {[](Params& p) { p.AddDouble(0.5); }, false},  // truncated to 0
      {[](Params& p) { p.AddText(u"1"); }, true},
      {[](Params& p) { p.AddText(u"true"); }, false},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    // The rows have no names, so the index is what identifies a failing one.
    SCOPED_TRACE(i);
    Params params(memory, Ownership::RecordOwns);
    cases[i].first(params);
    Variant ret;
    ASSERT_TRUE(Call(u"AsBool", params, ret));
    EXPECT_EQ(ret.type(), VT_BOOL);
    EXPECT_EQ(ret.Get<bool>(0), cases[i].second);
  }
}

TEST_F(ValuesTest, TextReaderStopsAtTheLengthOrAnEarlierZero) {
  // Host texts without a terminator, with one inside, and a null pointer.
  char16_t unterminated[6] = {u'a', u'b', u'c', u'd', u'e', u'f'};
  // The array holds six units: a, b, zero, c, d and the literal's own terminator. A length of 5
  // therefore reaches past the inner zero, and the result must still be "ab". For `unterminated`
  // the length is the only limit, as no zero follows the letters.
  char16_t inner[] = u"ab\0cd";
  const struct {
    void* p;
    uint32_t len;
    // The row with a null pointer and length 5 requires the pointer to be tested before the length
    // is used. The last row has a valid pointer with length 0, which must also give an empty text.
    std::u16string want;
  } cases[] = {{unterminated, 3, u"abc"}, {inner, 5, u"ab"}, {nullptr, 5, u""},
               {unterminated, 0, u""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf8(c.want));
    Params params(memory, Ownership::HostKeepsOriginals);
    params.Add().SetPointer(VT_PWSTR, c.p, c.len);
    Variant ret;
    ASSERT_TRUE(Call(u"AsText", params, ret));
    EXPECT_EQ(ret.Text(), c.want);
    FreeRecord(memory, ret);
    // The record still points at a local array, not at a block from `memory`, so it is cleared
    // before `params` is destroyed.
    params[0].Clear();  // the host's own memory
  }
}

// AsVariant answers with a text that names the kind it saw, followed by the value. An I2 holding 3
// comes back as an empty text, although AsInt reads the same type, so this reader is narrower than
// the integer one.
TEST_F(ValuesTest, VariantReaderKeepsIntegerDoubleBoolAndText) {
  const std::pair<std::function<void(Params&)>, std::u16string> cases[] = {
      {[](Params& p) { p.AddInt(5); }, u"int:5"},
      {[](Params& p) { p.AddDouble(1.5); }, u"double:1.500000"},
      {[](Params& p) { p.AddBool(true); }, u"bool:true"},
      {[](Params& p) { p.AddText(u"слово"); }, u"text:слово"},
      {[](Params& p) { p.Add().SetScalar<int16_t>(VT_I2, 3); }, u"text:"},
      {[](Params& p) { p.AddEmpty(); }, u"text:"},
  };
  for (const auto& [make, want] : cases) {
    SCOPED_TRACE(Utf8(want));
    Params params(memory, Ownership::RecordOwns);
    make(params);
    Variant ret;
    ASSERT_TRUE(Call(u"AsVariant", params, ret));
    EXPECT_EQ(ret.Text(), want);
    FreeRecord(memory, ret);
  }
}

TEST_F(ValuesTest, EmptyTextIsOneHostBlockHoldingAZero) {
  Params params(memory, Ownership::RecordOwns);
  params.AddText(u"");
  // The count is taken after the parameter text was added, so the difference below covers the call
  // alone.
  const long before = memory.allocations;
  Variant ret;
  ASSERT_TRUE(Call(u"AsText", params, ret));
  EXPECT_EQ(memory.allocations - before, 1);
  EXPECT_EQ(ret.type(), VT_PWSTR);
  // The length leaves out the terminator: 0 characters, yet a block of 2 bytes, which is one
  // char16_t zero.
  EXPECT_EQ(ret.length(), 0u);
  // Asserted, not expected, because the lines below measure and dereference this pointer.
  ASSERT_TRUE(memory.Owns(ret.ptr()));
  EXPECT_EQ(memory.SizeOf(ret.ptr()), 2u);
  EXPECT_EQ(*static_cast<const char16_t*>(ret.ptr()), 0);
  FreeRecord(memory, ret);
}

// The border is the largest signed 32-bit value: 2147483647 still travels as VT_UI4, and
// 2147483648 already as VT_R8. The input is passed as a double, which holds each of these numbers
// exactly, so the results can be compared without a tolerance.
TEST_F(ValuesTest, UnsignedWriterSwitchesToDoubleFromTwoToThe31) {
  const struct {
    double in;
    uint16_t type;
    double value;
  } cases[] = {{5, VT_UI4, 5}, {2147483647.0, VT_UI4, 2147483647.0},
               {2147483648.0, VT_R8, 2147483648.0}, {4294967295.0, VT_R8, 4294967295.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    Params params(memory, Ownership::RecordOwns);
    params.AddDouble(c.in);
    Variant ret;
    ASSERT_TRUE(Call(u"MakeUInt", params, ret));
    EXPECT_EQ(ret.type(), c.type);
    if (c.type == VT_UI4)
      EXPECT_EQ(ret.Get<uint32_t>(0), static_cast<uint32_t>(c.value));
    else
      EXPECT_EQ(ret.Get<double>(0), c.value);
  }
}

TEST_F(ValuesTest, WritersTypeTheRecordAndCopyIntoHostMemory) {
  const struct {
    const char16_t* writer;
    uint16_t type;
    // The blob row builds its string with an explicit length of 3, since the plain literal would
    // end at the zero byte in the middle.
    std::string bytes;  // PSTR / BLOB content, or "" for the others
    // Sizes are in bytes and include a terminator for texts: "abc" takes 3 + 1 = 4, and the six
    // letters of the wide text take 6 * 2 + 2 = 14. A blob has no terminator, so its 3 bytes take
    // 3.
    size_t block;       // size of the host block, 0 for none
    // The uint64 row can be compared exactly although a double cannot hold 18446744073709551615:
    // the literal rounds to 2^64, as does the converted integer.
    double number;      // DATE and R8 value
  } cases[] = {
      {u"empty", VT_EMPTY, "", 0, 0},
      {u"null", VT_NULL, "", 0, 0},
      {u"date", VT_DATE, "", 0, 45000.5},
      {u"int64", VT_R8, "", 0, -5000000000.0},
      {u"uint64", VT_R8, "", 0, 18446744073709551615.0},
      {u"pchar", VT_PSTR, "abc", 4, 0},
      {u"string", VT_PSTR, "x", 2, 0},  // a byte string goes over up to its first zero
      {u"blob", VT_BLOB, std::string("\x01\x00\x02", 3), 3, 0},
      {u"pwidechar", VT_PWSTR, "", 14, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf8(c.writer));
    Params params(memory, Ownership::RecordOwns);
    params.AddText(c.writer);
    Variant ret;
    // The result starts as an I4 of 77, so a writer that did nothing would show up, even in the
    // "empty" row.
    ret.SetScalar<int32_t>(VT_I4, 77);
    ASSERT_TRUE(Call(u"MakeValue", params, ret));
    EXPECT_EQ(ret.type(), c.type);
    if (c.block) {
      ASSERT_TRUE(memory.Owns(ret.ptr()));
      EXPECT_EQ(memory.SizeOf(ret.ptr()), c.block);
    }
    if (c.type == VT_PSTR || c.type == VT_BLOB) {
      EXPECT_EQ(ret.Bytes(), c.bytes);
    }
    if (c.type == VT_PSTR) {
      // The terminator lies in the block but not in Bytes(), so it is checked on its own, at index
      // 3 for "abc".
      EXPECT_EQ(static_cast<const char*>(ret.ptr())[c.block - 1], 0);
    }
    if (c.type == VT_PWSTR) {
      EXPECT_EQ(ret.Text(), u"привет");
    }
    if (c.type == VT_DATE || c.type == VT_R8) {
      EXPECT_EQ(ret.Get<double>(0), c.number);
    }
    FreeRecord(memory, ret);
  }
}

// A writer handed a null source is not a failure: the call returns true and the earlier 77
// survives. Compare the failed allocation below, where the old value is wiped.
TEST_F(ValuesTest, WritersGivenNoDataLeaveTheRecordAsItWas) {
  for (const char16_t* writer : {u"pchar-nil", u"pwidechar-nil", u"blob-nil"}) {
    SCOPED_TRACE(Utf8(writer));
    Params params(memory, Ownership::RecordOwns);
    params.AddText(writer);
    Variant ret;
    ret.SetScalar<int32_t>(VT_I4, 77);
    ASSERT_TRUE(Call(u"MakeValue", params, ret));
    EXPECT_EQ(ret.type(), VT_I4);
    EXPECT_EQ(ret.Get<int32_t>(0), 77);
  }
}

TEST_F(ValuesTest, FailedAllocationLeavesTheRecordEmptyAndReportsFalse) {
  for (const char16_t* function : {u"AsText", u"MakeValue"}) {
    SCOPED_TRACE(Utf8(function));
    Params params(memory, Ownership::RecordOwns);
    // AsText returns its parameter, so it needs some content; MakeValue takes the name of a
    // writer, and "pchar" is one that allocates.
    params.AddText(function == std::u16string_view(u"AsText") ? u"abc" : u"pchar");
    Variant ret;
    ret.SetScalar<int32_t>(VT_I4, 77);
    // Armed after the parameter is in place, so that the failure hits the allocation made by the
    // call and not the one for the test's own text.
    memory.FailNext(1);
    EXPECT_FALSE(Call(function, params, ret));
    EXPECT_EQ(ret.type(), VT_EMPTY);
    EXPECT_EQ(ret.ptr(), nullptr);
    // `memory` belongs to the fixture and keeps counting across the loop: 1 after AsText, 2 after
    // MakeValue.
    EXPECT_EQ(memory.failedAllocations, function == std::u16string_view(u"AsText") ? 1 : 2);
  }
  // The false result is the only report of the failure; no error reaches the connection.
  EXPECT_TRUE(connection.errors.empty());
}

}  // namespace
}  // namespace testhost
