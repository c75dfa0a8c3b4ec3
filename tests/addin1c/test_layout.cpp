// The component as a Linux host sees it: sub-objects, tables, widths, steps.
#include <cstddef>
#include <typeinfo>

#include "tests/addin1c/HostFixture.h"

namespace testhost {
namespace {

using LayoutTest = ProbeTest;

TEST_F(LayoutTest, SubObjectsAreItaniumTablesOfOneCompleteObject) {
  const void* firstTypeInfo = nullptr;
  for (int k = kInitDone; k <= kUserLanguage; ++k) {
    void** table = *static_cast<void***>(component->Interface(static_cast<Iface>(k)));
    ASSERT_NE(table, nullptr) << "word " << k;
    // Offset-to-top and type-info sit before the address point.
    EXPECT_EQ(reinterpret_cast<std::ptrdiff_t>(table[-2]),
              -static_cast<std::ptrdiff_t>(k * kPointer))
        << "word " << k;
    ASSERT_NE(table[-1], nullptr) << "word " << k;
    if (k == 0) firstTypeInfo = table[-1];
    EXPECT_EQ(table[-1], firstTypeInfo) << "word " << k;
    // The two destructor slots are filled, then the methods.
    EXPECT_NE(table[0], nullptr);
    EXPECT_NE(table[1], nullptr);
    EXPECT_NE(table[2], nullptr);
  }
  const auto* type = static_cast<const std::type_info*>(firstTypeInfo);
  EXPECT_STREQ(type->name(), "N5probe12TProbeObjectE");
}

TEST_F(LayoutTest, ParametersFollowEachOtherAtTheRecordSize) {
  Params params(memory, Ownership::RecordOwns);
  params.AddText(u"шаг");
  params.AddEmpty();
  params.AddInt(99);  // must stay untouched after the record written
  Variant ret;
  ASSERT_TRUE(Call(u"WriteOut", params, ret));
  const auto* base = reinterpret_cast<const unsigned char*>(params.data());
  // Parameter 1 read at the literal offsets.
  Variant second;
  std::memcpy(second.bytes, base + kVariantSize, kVariantSize);
  EXPECT_EQ(second.Get<uint16_t>(kVtAt), VT_PWSTR);
  EXPECT_EQ(second.Get<uint32_t>(kLengthAt), 3u);
  EXPECT_EQ(second.Text(), u"шаг");
  EXPECT_EQ(params[2].type(), VT_I4);
  EXPECT_EQ(params[2].Get<int32_t>(0), 99);
  EXPECT_EQ(ret.type(), VT_BOOL);
  EXPECT_EQ(ret.bytes[0], 1);
}

TEST_F(LayoutTest, ResultsHaveTheHostsWidths) {
  // long is 64-bit on x86-64: "not found" must arrive as -1, not 4294967295.
  EXPECT_EQ(component->FindMethod(u"NoSuchMethod"), -1L);
  EXPECT_EQ(component->FindProp(u"NoSuchProp"), -1L);
  EXPECT_EQ(component->GetInfo(), 2000L);
  // bool comes back in AL as 0 or 1 only.
  void* iface = component->Interface(kLanguageExtender);
  const long n = Method(u"AsInt");
  EXPECT_EQ(CallSlot<uint8_t>(iface, slot::HasRetVal, n), 1);
  EXPECT_EQ(CallSlot<uint8_t>(iface, slot::HasRetVal, Method(u"Remember")), 0);
}

TEST_F(LayoutTest, TypeCodeIsSixteenBitsAndMasked) {
  Params params(memory, Ownership::RecordOwns);
  Variant& v = params.Add();
  v.SetScalar<int32_t>(VT_I4, 1234);
  // Flag bits above the type and a neighbour field beside vt must not count.
  v.set_vt(static_cast<uint16_t>(0x2000 | VT_I4));
  v.Put<uint32_t>(kCbElementsAt, 0xFFFFFFFFu);
  for (size_t i = kVtAt + 2; i < kVariantSize; ++i) v.bytes[i] = 0xFF;  // padding
  Variant ret;
  ASSERT_TRUE(Call(u"AsInt", params, ret));
  EXPECT_EQ(ret.Get<int32_t>(0), 1234);
  EXPECT_EQ(ret.vt(), VT_I4);
}

}  // namespace
}  // namespace testhost
