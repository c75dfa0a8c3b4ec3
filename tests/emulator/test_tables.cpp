/*
 * Checks the register's settings tables through driver calls: their structure, writes that must
 * stick, writes that must be refused, and the return to factory values. A cell is chosen by
 * setting the table, row and field properties, after which a read or write works through the value
 * properties. Those properties serve as both input and output, so the tests overwrite them before
 * a read to be sure that the answer comes from the device.
 */
#include <gtest/gtest.h>

#include "EmuFixture.h"

namespace emutest {
namespace {

// Only sets properties and calls nothing on the device. GetTableStruct writes its own results into
// the row and field, so the address has to be set again after it.
void Address(velmor::TVelmor& d, int table, int row, int field) {
  d.set_TableNumber(table);
  d.set_RowNumber(row);
  d.set_FieldNumber(field);
}

TEST_F(EmuTest, TablesAreNumberedWithoutGapsAndEveryFieldReads) {
  auto d = Com1();
  int tables = 0;
  // The walk stops at the first 93, so a gap in the numbering would end it early and fail the
  // count of 24.
  for (int t = 1; t < 100; ++t) {
    d->set_TableNumber(t);
    const int code = d->GetTableStruct();
    if (code == 93) break;
    ASSERT_EQ(code, 0) << t;
    ++tables;
    EXPECT_FALSE(d->TableName().empty());
    // After GetTableStruct these two hold the table's size. They are copied because Address
    // overwrites them in the loop.
    const int rows = d->RowNumber();
    const int fields = d->FieldNumber();
    ASSERT_GT(rows, 0);
    ASSERT_GT(fields, 0);
    for (int f = 1; f <= fields; ++f) {
      Address(*d, t, rows, f);
      ASSERT_EQ(d->GetFieldStruct(), 0) << t << "." << f;
      const bool isString = d->FieldType();
      // Limits and values arrive as signed 32-bit numbers. A maximum of 4294967295 comes as -1,
      // and without the casts the range checks would fail.
      const uint32_t lo = static_cast<uint32_t>(d->MINValueOfField());
      const uint32_t hi = static_cast<uint32_t>(d->MAXValueOfField());
      ASSERT_EQ(d->ReadTable(), 0) << t << "." << f;
      if (isString) {
        EXPECT_LE(static_cast<int>(d->ValueOfFieldString().size()), d->FieldSize());
      } else {
        const uint32_t v = static_cast<uint32_t>(d->ValueOfFieldInteger());
        EXPECT_LE(lo, v) << t << "." << f;
        EXPECT_LE(v, hi) << t << "." << f;
        EXPECT_EQ(Narrow(d->ValueOfFieldString()), std::to_string(v));
      }
    }
    Address(*d, t, 1, fields + 1);
    EXPECT_EQ(d->GetFieldStruct(), 93) << "a field the table lacks";
    EXPECT_EQ(d->ReadTable(), 93);
  }
  EXPECT_EQ(tables, 24);
}

TEST_F(EmuTest, WrittenValuesReadBack) {
  auto d = Com1();
  // A number written as text (the tables page) and as a number (the wizard).
  Address(*d, 17, 1, 66);
  d->set_ValueOfFieldString(u"5");
  ASSERT_EQ(d->WriteTable(), 0) << Narrow(d->ResultCodeDescription());
  // Clears the property, so the 5 below can only come from ReadTable.
  d->set_ValueOfFieldInteger(0);
  ASSERT_EQ(d->ReadTable(), 0);
  EXPECT_EQ(d->ValueOfFieldInteger(), 5);
  d->set_ValueOfFieldInteger(7);
  ASSERT_EQ(d->WriteTable(), 0);
  ASSERT_EQ(d->ReadTable(), 0);
  EXPECT_EQ(d->ValueOfFieldInteger(), 7);
  // The largest unsigned 32-bit value reads back as -1.
  Address(*d, 18, 1, 22);
  d->set_ValueOfFieldString(u"4294967295");
  ASSERT_EQ(d->WriteTable(), 0);
  ASSERT_EQ(d->ReadTable(), 0);
  EXPECT_EQ(d->ValueOfFieldInteger(), -1);
  // The limit is available although this control never called GetFieldStruct.
  EXPECT_EQ(d->MAXValueOfField(), -1);
  // Texts, Cyrillic included.
  Address(*d, 18, 1, 7);
  d->set_ValueOfFieldString(u"ООО «Ромашка»");
  ASSERT_EQ(d->WriteTable(), 0);
  d->set_ValueOfFieldString(u"");
  ASSERT_EQ(d->ReadTable(), 0);
  EXPECT_EQ(d->ValueOfFieldString(), u"ООО «Ромашка»");
  EXPECT_TRUE(d->FieldType());
  // Another control sees the same register.
  auto other = Com1();
  Address(*other, 18, 1, 7);
  ASSERT_EQ(other->ReadTable(), 0);
  EXPECT_EQ(other->ValueOfFieldString(), u"ООО «Ромашка»");
  // Another register keeps its own tables.
  auto com3 = NewDriver();
  // The control must be pointed at the other port before its first call, or it would not reach the
  // second register.
  com3->set_ComNumber(3);
  com3->set_BaudRate(2);
  Address(*com3, 18, 1, 7);
  ASSERT_EQ(com3->ReadTable(), 0);
  EXPECT_EQ(com3->ValueOfFieldString(), u"");
}

// One refused write: asText selects whether text or number is used, and expected is the code
// WriteTable must return.
struct BadWrite {
  const char* what;
  int table, row, field;
  bool asText;
  const char16_t* text;
  int32_t number;
  int expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace.
// Without it a failure would show the raw bytes of the struct.
void PrintTo(const BadWrite& c, std::ostream* os) { *os << c.what; }

class BadWriteTest : public EmuTest, public ::testing::WithParamInterface<BadWrite> {};

TEST_P(BadWriteTest, IsRefusedAndChangesNothing) {
  const BadWrite& c = GetParam();
  auto d = Com1();
  Address(*d, c.table, c.row, c.field);
  // The old value is read before the new one is set, because ReadTable overwrites the value
  // property. Some cases address a cell that does not exist; the read fails there and the
  // comparison below is skipped.
  const int readCode = d->ReadTable();
  const std::u16string before = d->ValueOfFieldString();
  if (c.asText)
    d->set_ValueOfFieldString(c.text);
  else
    d->set_ValueOfFieldInteger(c.number);
  EXPECT_EQ(d->WriteTable(), c.expected) << c.what;
  if (readCode == 0) {
    Address(*d, c.table, c.row, c.field);
    ASSERT_EQ(d->ReadTable(), 0);
    EXPECT_EQ(d->ValueOfFieldString(), before) << c.what;
  }
}

// A missing row gives 51, like a bad value, while a missing field or table gives 93. The long text
// has 13 characters.
INSTANTIATE_TEST_SUITE_P(Writes, BadWriteTest,
                         ::testing::Values(BadWrite{"above the maximum", 17, 1, 66, false, u"", 12, 51},
                                           BadWrite{"below the minimum", 1, 1, 1, false, u"", 0, 51},
                                           BadWrite{"negative into an unsigned byte", 1, 1, 3, false, u"", -1, 51},
                                           BadWrite{"text that is no number", 1, 1, 3, true, u"abc", 0, 51},
                                           BadWrite{"number with a sign", 1, 1, 3, true, u"-1", 0, 51},
                                           BadWrite{"text longer than the field", 18, 1, 12, true, u"1234567890123", 0,
                                                    51},
                                           BadWrite{"a field the register writes itself", 18, 1, 1, true, u"1", 0, 51},
                                           BadWrite{"a row the table lacks", 2, 31, 1, false, u"", 5, 51},
                                           BadWrite{"a field the table lacks", 1, 1, 30, false, u"", 1, 93},
                                           BadWrite{"a table the model lacks", 99, 1, 1, false, u"", 1, 93}));

TEST_F(EmuTest, InitTableRestoresFactoryValues) {
  auto d = Com1();
  Address(*d, 4, 3, 1);
  d->set_ValueOfFieldString(u"РЕКЛАМА");
  ASSERT_EQ(d->WriteTable(), 0);
  Address(*d, 2, 1, 1);
  // This cell is operator 1's password: after the write, 1 is refused with 79 and 1111 is
  // recognised as operator 1.
  d->set_ValueOfFieldInteger(1111);
  ASSERT_EQ(d->WriteTable(), 0);
  d->set_Password(1);
  EXPECT_EQ(d->GetShortECRStatus(), 79) << "the new password is in force";
  d->set_Password(1111);
  EXPECT_EQ(d->GetShortECRStatus(), 0);
  EXPECT_EQ(d->OperatorNumber(), 1);
  // Password 30 is not the one being reset, so it still works for the reads after InitTable.
  d->set_Password(30);
  ASSERT_EQ(d->InitTable(), 0);
  Address(*d, 4, 3, 1);
  ASSERT_EQ(d->ReadTable(), 0);
  EXPECT_EQ(d->ValueOfFieldString(), u"");
  Address(*d, 2, 1, 1);
  ASSERT_EQ(d->ReadTable(), 0);
  // Operator 1 has the factory password 1 again, not 1111.
  EXPECT_EQ(d->ValueOfFieldInteger(), 1);
  // The serial numbers survive.
  Address(*d, 18, 1, 1);
  ASSERT_EQ(d->ReadTable(), 0);
  EXPECT_EQ(d->ValueOfFieldString().size(), 16u);
  ASSERT_EQ(d->ResetSettings(), 0);
}

}  // namespace
}  // namespace emutest
