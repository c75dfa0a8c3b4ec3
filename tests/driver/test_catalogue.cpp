/*
 * Walks the catalogue's property, operation and method tables in full, then compares chosen rows,
 * spellings and ids with literal values. The full walks show that the lookups agree with the
 * tables and that property and operation ids do not collide. The literal checks catch a row that
 * is consistent in itself but has changed its id, type, access or spelling.
 */
#include <gtest/gtest.h>

#include <set>

#include "driver/Catalogue.h"

namespace velmor {
namespace {

TEST(Catalogue, EveryRowIsFoundByItsIdAndName) {
  for (const auto& p : AllProperties()) {
    // Addresses are compared, not contents. If two rows shared an id, the lookup could return only
    // one of them and the other row would fail here.
    ASSERT_EQ(FindProperty(p.dispId), &p) << p.name;
    ASSERT_EQ(FindPropertyByName(p.name), &p) << p.name;
    EXPECT_EQ(FindOperation(p.dispId), nullptr) << p.name;
  }
  for (const auto& o : AllOperations()) {
    ASSERT_EQ(FindOperation(o.dispId), &o) << o.name;
    ASSERT_EQ(FindOperationByName(o.name), &o) << o.name;
    EXPECT_EQ(FindProperty(o.dispId), nullptr) << o.name;
  }
  for (const auto& m : AllMethods()) ASSERT_EQ(FindMethod(m.dispId), &m) << m.name;
}

// Ids are written as numbers, not as dispid constants, so a changed id fails here instead of being
// compared with itself.
TEST(Catalogue, RowsAsTheControlDeclaresThem) {
  struct Row {
    const char* name;
    int32_t id;
    PropType type;
    PropAccess access;
  } rows[] = {
      {"BarCode", 103, PropType::WideString, PropAccess::rw},
      {"Change", 111, PropType::Currency, PropAccess::ro},
      {"Date", 122, PropType::DateTime, PropAccess::rw},
      {"Password", 188, PropType::Integer, PropAccess::rw},
      {"PointPosition", 190, PropType::WordBool, PropAccess::rw},
      {"ResultCode", 201, PropType::Integer, PropAccess::ro},
      {"EKLZResultCode", 286, PropType::Integer, PropAccess::rw},
      {"BarcodeAlignment", 640, PropType::Enum, PropAccess::rw},
      {"ModelParamValue", 1903, PropType::Variant, PropAccess::ro},
      {"BinaryConversion", 1974, PropType::Enum, PropAccess::rw},
      {"TagValueFVLND", 2390, PropType::Double, PropAccess::rw},
      {"Summ17", 247200, PropType::Currency, PropAccess::rw},
      {"ProductAssignedStatus", 247299, PropType::Integer, PropAccess::rw},
      {"AddTaxesEnabled", 248000, PropType::WordBool, PropAccess::rw},
      {"MAXValueOfField", 180, PropType::Integer, PropAccess::ro},
      {"LDBaudrate", 248, PropType::Integer, PropAccess::rw},
  };
  for (const auto& r : rows) {
    const PropertyInfo* p = FindPropertyByName(r.name);
    // Must stop the test on null, since the next lines read through p.
    ASSERT_NE(p, nullptr) << r.name;
    EXPECT_EQ(p->dispId, r.id) << r.name;
    EXPECT_EQ(p->type, r.type) << r.name;
    EXPECT_EQ(p->access, r.access) << r.name;
  }
}

TEST(Catalogue, OperationsKeepTheirSpellings) {
  // The odd spellings are the names the catalogue answers to, so tidying them would break callers
  // that look them up.
  for (const char* name : {"FNAcceptMakringCode", "DampRequest", "OpenCheckNDS20", "FNOpenCheckCorrectionNDS20",
                           "TallixRefund", "Connect", "ShowProperties"})
    EXPECT_NE(FindOperationByName(name), nullptr) << name;
  // The usual spellings must find nothing. SetIsString is absent from the operations too, because
  // it lives in the method table, as checked below.
  for (const char* name : {"FNAcceptMarkingCode", "DumpRequest", "MethodSupported", "SetIsString"})
    EXPECT_EQ(FindOperationByName(name), nullptr) << name;
  EXPECT_NE(FindMethodByName("SetIsString"), nullptr);
  EXPECT_NE(FindMethodByName("GetPortNames"), nullptr);
}

TEST(Catalogue, OperationIdsStayClearOfPropertyIds) {
  std::set<int32_t> ids;
  for (const auto& p : AllProperties()) ids.insert(p.dispId);
  for (const auto& o : AllOperations()) {
    // Both bounds are exclusive: 10001 to 247199 is allowed, and 247200 is already the property
    // Summ17.
    EXPECT_GT(o.dispId, 10000);
    EXPECT_LT(o.dispId, 247200);
    // The set starts with the property ids, so the insert fails for an operation that repeats one
    // of those or an earlier operation's id.
    EXPECT_TRUE(ids.insert(o.dispId).second) << o.name;
  }
}

TEST(Catalogue, UnknownIdsAndNames) {
  // Several of these sit right beside real ids: 102 before BarCode at 103, 247201 after Summ17 at
  // 247200, 248001 after AddTaxesEnabled at 248000. A lookup that settled for the nearest row
  // would fail.
  for (int32_t id : {0, -1, 102, 247201, 248001, 9999})
    EXPECT_TRUE(FindProperty(id) == nullptr && FindOperation(id) == nullptr && FindMethod(id) == nullptr) << id;
  EXPECT_EQ(FindPropertyByName(""), nullptr);
  // Name lookup is case-sensitive: Password exists, password does not.
  EXPECT_EQ(FindPropertyByName("password"), nullptr);
  EXPECT_EQ(CatalogueName(dispid::ResultCode), "ResultCode");
  EXPECT_EQ(CatalogueName(dispid::FNAcceptMakringCode), "FNAcceptMakringCode");
  EXPECT_EQ(CatalogueName(12345678), "");
  EXPECT_EQ(dispid1c::norvane_FormatVersion, 217);
}

}  // namespace
}  // namespace velmor
