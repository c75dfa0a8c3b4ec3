/*
 * Checks TVelmor, the typed wrapper over the driver's control, without a real driver. The fixture
 * tests prime a recording control through rec, act through drv and then compare the returned
 * values, the exceptions or what the control recorded. The last test builds TVelmor with no
 * control given, so that creation goes through the factory instead.
 */
#include <gtest/gtest.h>

#include "driver/ClassIds.h"
#include "driver/ComObj.h"
#include "driver/Exceptions.h"
#include "driver/VelmorAbi.h"
#include "driver/VelmorLib_TLB.h"
#include "tests/support/RecordingControl.h"

namespace velmor {
namespace {

using test::Entry;
using test::RecordingControl;
using test::RecordingFactory;

class TVelmorTest : public ::testing::Test {
 protected:
  // Declared before drv because members are initialised in declaration order and drv is
  // constructed from it.
  std::shared_ptr<RecordingControl> rec = std::make_shared<RecordingControl>();
  TVelmor drv{rec};
};

TEST_F(TVelmorTest, WritesEachTypeAsTheControlExpects) {
  drv.set_Price(Currency::FromDouble(1.5));
  drv.set_CutType(true);
  drv.set_UseJournalRibbon(false);
  drv.set_Quantity(2.25);
  drv.set_Date(45000.5);
  drv.set_BarcodeAlignment(2);
  drv.set_StringForPrinting(u"Чек №1");
  drv.set_Password(30);

  auto j = rec->Journal();
  // An assertion, not an expectation: the checks below index j[0] to j[7], one entry per setter in
  // call order.
  ASSERT_EQ(j.size(), 8u) << rec->describe();
  // Comparing the raw integer pins the stored form: 1.5 as currency is held in ten-thousandths,
  // hence 15000, and a true WordBool is -1, not 1.
  auto expect = [&](size_t i, const char* name, OleVariant::Kind kind, int64_t raw) {
    EXPECT_EQ(j[i].kind, Entry::Kind::Put);
    EXPECT_EQ(j[i].name, name);
    EXPECT_EQ(j[i].value.kind(), kind) << name;
    EXPECT_EQ(j[i].value.RawInt(), raw) << name;
  };
  expect(0, "Price", OleVariant::Kind::Currency, 15000);
  expect(1, "CutType", OleVariant::Kind::WordBool, -1);
  expect(2, "UseJournalRibbon", OleVariant::Kind::WordBool, 0);
  EXPECT_EQ(j[3].value, OleVariant::FromDouble(2.25));
  EXPECT_EQ(j[4].value, OleVariant::FromDateTime(45000.5));
  expect(5, "BarcodeAlignment", OleVariant::Kind::Integer, 2);
  EXPECT_EQ(j[6].value, OleVariant::FromString(u"Чек №1"));
  expect(7, "Password", OleVariant::Kind::Integer, 30);
}

TEST_F(TVelmorTest, ReadsConvertTheControlsVariantToThePropertyType) {
  // Raw 123456 stands for 12.3456; comparing Raw() keeps floating point out of the check.
  rec->SetValue("Change", OleVariant::FromCurrency(Currency::FromRaw(123456)));
  rec->SetValue("ECRSoftDate", OleVariant::FromDateTime(45001.25));
  rec->SetBool("IsDrawerOpen", true);
  rec->SetStr("INN", u"7700000000");
  rec->SetValue("ModelParamValue", OleVariant::FromString(u"72"));
  EXPECT_EQ(drv.Change().Raw(), 123456);
  EXPECT_EQ(drv.ECRSoftDate(), 45001.25);
  EXPECT_TRUE(drv.IsDrawerOpen());
  EXPECT_EQ(drv.INN(), u"7700000000");
  EXPECT_EQ(drv.ModelParamValue(), OleVariant::FromString(u"72"));
  EXPECT_EQ(drv.Password(), 0);  // never written: the control's default
}

TEST_F(TVelmorTest, NonZeroResultCodeIsReturnedNotRaised) {
  // Results are used up one per call, so the first Beep gets 115 and the second 0. ResultCode has
  // to be read between them to see the 115.
  rec->ScriptResults("Beep", {115, 0});
  EXPECT_EQ(drv.Beep(), 115);
  EXPECT_EQ(drv.ResultCode(), 115);
  EXPECT_EQ(drv.Beep(), 0);
  EXPECT_EQ(rec->Calls(), (std::vector<std::string>{"Beep", "Beep"}));
}

TEST_F(TVelmorTest, FailedStatusRaisesWithTheControlsTextElseTheSystems) {
  rec->ScriptFailure("Connect", VELMOR_E_FAIL, u"Порт занят");
  try {
    drv.Connect();
    FAIL() << "no exception";
  } catch (const EOleException& e) {
    EXPECT_EQ(e.Message(), u"Порт занят");
    EXPECT_EQ(e.ErrorCode(), VELMOR_E_FAIL);
  }
  // With an empty failure text the message comes from the status code instead.
  rec->ScriptFailure("Password", VELMOR_E_INVALIDARG, u"");
  try {
    drv.set_Password(1);
    FAIL() << "no exception";
  } catch (const EOleException& e) {
    EXPECT_EQ(e.Message(), u"Параметр задан неверно");
  }
  // The failure scripted for Password outlasts the write above and hits the read too.
  EXPECT_THROW(drv.Password(), EOleException);
  // A read-only property written by id is refused by the control.
  EXPECT_THROW(drv.SetProperty(dispid::ResultCode, OleVariant::FromInteger(1)), EOleException);
  EXPECT_THROW(drv.GetProperty(424242), EOleException);
}

TEST_F(TVelmorTest, UnconvertibleValueRaisesAConversionError) {
  rec->SetValue("ModelParamValue", OleVariant::FromString(u"x"));
  // The text itself reads back without trouble; it is the conversion to an integer that raises,
  // with a different exception type from a failed call.
  EXPECT_THROW(tlb::AsInteger(drv.ModelParamValue()), EVariantError);
}

TEST_F(TVelmorTest, ValueMethodsAndPortNames) {
  drv.SetIsString(true);
  drv.SetFieldSize(12);
  EXPECT_EQ(drv.GetPortNames(), u"");
  EXPECT_EQ(rec->Lines(), (std::vector<std::string>{"call SetIsString -> True", "call SetFieldSize -> 12",
                                                    "call GetPortNames -> \"\""}));
}

TEST(TVelmorCreation, CreatesTheMainClassThroughTheFactory) {
  // Must exist before the first TVelmor, whose default constructor gets its control from it.
  RecordingFactory factory;
  TVelmor a;
  a.set_Password(7);
  EXPECT_EQ(factory.control->Value("Password"), OleVariant::FromInteger(7));
  EXPECT_EQ(factory.Creations(), 1);
  EXPECT_THROW(CreateComObject(CLASS_Velmor1C30), EOleSysError);
  factory.FailCreation(1);
  try {
    TVelmor b;
    FAIL() << "created";
  } catch (const EOleSysError& e) {
    EXPECT_EQ(e.Message(), u"Класс не зарегистрирован");
    EXPECT_EQ(e.ErrorCode(), VELMOR_E_CLASSNOTREG);
  }
  TVelmor c;  // the failure was for one creation only
  // Refused attempts count as well: a, the CLASS_Velmor1C30 request, b and c make 4.
  EXPECT_EQ(factory.Creations(), 4);
}

}  // namespace
}  // namespace velmor
