// The binding's entries as the host calls them: exports, lifecycle, lookup,
// numbers out of range, failures, procedures, properties, default values and
// who frees what.
#include "tests/addin1c/HostFixture.h"

namespace testhost {
namespace {

// The cast goes through int32_t first so that the code becomes negative before it is widened.
// Where long has 64 bits, a direct cast would give 2147500037, while this gives -2147467259, the
// same number a 32-bit long holds.
constexpr long kEFail = static_cast<long>(static_cast<int32_t>(0x80004005u));

TEST(ExportsTest, ClassNamesAreJoinedByABarAndStayValid) {
  Library& lib = ProbeLibrary();
  const char16_t* first = lib.ClassNamesPointer();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(std::u16string(first), u"LintaraProbe|LintaraProbeTwo");
  // A later call neither moves nor frees what the host already holds.
  EXPECT_EQ(lib.ClassNamesPointer(), first);
  EXPECT_EQ(std::u16string(first), u"LintaraProbe|LintaraProbeTwo");
}

// The address of a local serves as a marker that is neither null nor a real component, so a
// refused call that merely nulled the pointer would be noticed too. The four names differ from the
// registered one by case, by a trailing space, by being only a prefix, and by being empty.
TEST(ExportsTest, GetClassObjectMatchesExactlyAndLeavesThePointerOnFailure) {
  Library& lib = ProbeLibrary();
  int sentinel = 0;
  for (const char16_t* name : {u"lintaraprobe", u"LintaraProbe ", u"Lintara", u""}) {
    void* component = &sentinel;
    EXPECT_EQ(lib.GetClassObject(name, &component), 0) << Utf8(name);
    EXPECT_EQ(component, &sentinel);
  }
  void* component = &sentinel;
  EXPECT_EQ(lib.GetClassObject(nullptr, &component), 0);
  EXPECT_EQ(component, &sentinel);
  EXPECT_EQ(lib.GetClassObject(u"LintaraProbe", nullptr), 0);
}

TEST(ExportsTest, EachObjectIsItsOwnAndDestroyObjectClearsThePointer) {
  Library& lib = ProbeLibrary();
  void* a = nullptr;
  void* b = nullptr;
  ASSERT_EQ(lib.GetClassObject(u"LintaraProbe", &a), 1);
  ASSERT_EQ(lib.GetClassObject(u"LintaraProbeTwo", &b), 1);
  EXPECT_NE(a, b);
  // Success is 0 here, whereas GetClassObject returns 1 for success. Since 0 also comes back for a
  // cleared and for a null pointer, the return value can't tell whether an object was destroyed;
  // the cleared pointer can.
  EXPECT_EQ(lib.DestroyObject(&a), 0);
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(lib.DestroyObject(&b), 0);
  EXPECT_EQ(lib.DestroyObject(&b), 0);  // already cleared: nothing happens
  EXPECT_EQ(lib.DestroyObject(nullptr), 0);
}

// The whole host sequence, with Init and setMemManager in either order.
class SequenceTest : public ::testing::TestWithParam<bool> {};

// The memory manager and the connection are declared outside the inner block, so they outlive the
// component. The counters are read only after that block ends, when anything the component frees
// on its way out has been counted.
TEST_P(SequenceTest, FullSessionLeavesNothingBehind) {
  setenv("LINTARA_LOG_FILE", "off", 1);
  TrackingMemory memory;
  RecordingConnection connection;
  {
    Component c(ProbeLibrary(), u"LintaraProbe");
    ASSERT_TRUE(c.Created());
    if (GetParam()) {
      EXPECT_TRUE(c.Init(&connection));
      EXPECT_TRUE(c.SetMemManager(&memory));
    } else {
      EXPECT_TRUE(c.SetMemManager(&memory));
      EXPECT_TRUE(c.Init(&connection));
    }
    EXPECT_EQ(c.GetInfo(), 2000);
    c.SetLocale(u"ru_RU");
    c.SetUserInterfaceLanguageCode(u"ru");
    std::u16string extension;
    EXPECT_TRUE(c.RegisterExtensionAs(memory, extension));
    EXPECT_EQ(extension, u"Probe");
    const long n = c.GetNMethods();
    EXPECT_EQ(n, 15);
    // Each number is turned into both of its names and back. This holds only while no name,
    // English or localised, leads the lookup to another method first, so a duplicate name in the
    // table shows up here as a wrong number.
    for (long i = 0; i < n; ++i) {
      bool ok = false;
      const std::u16string english = c.GetMethodName(memory, i, 0, &ok);
      EXPECT_TRUE(ok);
      EXPECT_EQ(c.FindMethod(english.c_str()), i);
      EXPECT_EQ(c.FindMethod(c.GetMethodName(memory, i, 1).c_str()), i);
    }
    EXPECT_EQ(c.GetNProps(), 2);
    Params params(memory, Ownership::RecordOwns);
    params.AddText(u"один");
    params.AddText(u"один");
    Variant ret;
    EXPECT_TRUE(c.CallAsFunc(c.FindMethod(u"Equal"), &ret, params.data(), params.size()));
    EXPECT_EQ(ret.type(), VT_BOOL);
    EXPECT_TRUE(ret.Get<bool>(0));
    // The host frees its parameters while the component still exists, before Done. The
    // destructor's later Release finds the work done, so nothing is freed twice.
    params.Release();
    c.Done();
    EXPECT_EQ(c.Destroy(), 0);
  }
  EXPECT_EQ(memory.Live(), 0);
  // These counters only go up, so a zero sum means that each of them is zero.
  EXPECT_EQ(memory.foreignFrees + memory.doubleFrees + memory.brokenCanaries, 0);
  EXPECT_TRUE(connection.errors.empty());
  EXPECT_TRUE(connection.unexpected.empty());
}

INSTANTIATE_TEST_SUITE_P(InitOrder, SequenceTest, ::testing::Bool(),
                         [](const auto& info) {
                           return info.param ? "InitFirst" : "MemManagerFirst";
                         });

// The component never gets SetMemManager; the memory object is passed only so that the wrapper
// could free a text if one came. Both results start with the opposite value, "unchanged" and true,
// so the checks prove that the wrapper overwrote them.
TEST(ExportsTest, TextsNeedTheMemoryManager) {
  TrackingMemory memory;
  Component c(ProbeLibrary(), u"LintaraProbe");
  ASSERT_TRUE(c.Created());
  std::u16string name = u"unchanged";
  EXPECT_FALSE(c.RegisterExtensionAs(memory, name));
  EXPECT_EQ(name, u"");
  bool ok = true;
  c.GetMethodName(memory, 0, 0, &ok);
  EXPECT_FALSE(ok);
}

using BindingTest = ProbeTest;

// The numbers 0, 7 and 13 are positions in the probe's method table, so inserting a method before
// one of them means changing this test. A miss is -1, also for a null name. Alias 0 selects the
// English name; 1 and 2 both give the localised one.
TEST_F(BindingTest, LookupTriesTheLocalisedNameThenTheEnglishOneExactly) {
  const std::pair<const char16_t*, long> methods[] = {
      {u"AsInt", 0}, {u"КакЦелое", 0}, {u"Equal", 7}, {u"Равны", 7}, {u"Remember", 13},
      {u"asint", -1}, {u"КАКЦЕЛОЕ", -1}, {u"AsInt ", -1}, {u"", -1}};
  for (const auto& [name, n] : methods) EXPECT_EQ(component->FindMethod(name), n) << Utf8(name);
  EXPECT_EQ(component->FindMethod(nullptr), -1);
  const std::pair<const char16_t*, long> props[] = {
      {u"Value", 0}, {u"Значение", 0}, {u"Broken", 1}, {u"value", -1}};
  for (const auto& [name, n] : props) EXPECT_EQ(component->FindProp(name), n) << Utf8(name);
  EXPECT_EQ(component->GetMethodName(memory, 7, 0), u"Equal");
  EXPECT_EQ(component->GetMethodName(memory, 7, 1), u"Равны");
  EXPECT_EQ(component->GetMethodName(memory, 7, 2), u"Равны");
  EXPECT_EQ(component->GetPropName(memory, 0, 0), u"Value");
  EXPECT_EQ(component->GetPropName(memory, 0, 1), u"Значение");
  EXPECT_EQ(component->GetNParams(7), 2);
  EXPECT_TRUE(component->HasRetVal(7));
  EXPECT_FALSE(component->HasRetVal(13));
  EXPECT_TRUE(component->IsPropReadable(0));
  EXPECT_TRUE(component->IsPropWritable(0));
  EXPECT_TRUE(component->IsPropReadable(1));
  EXPECT_FALSE(component->IsPropWritable(1));
}

// With 15 methods the numbers tried are -1, 15 and 1000015: just below the range, just past its
// end and far outside. Such calls are refused quietly, with no error report, unlike a handler that
// throws.
TEST_F(BindingTest, NumbersOutOfRangeAreRefusedWithoutACall) {
  const long methods = component->GetNMethods();
  const long props = component->GetNProps();
  for (long n : {-1L, methods, methods + 1000000L}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(component->GetNParams(n), 0);
    EXPECT_FALSE(component->HasRetVal(n));
    bool ok = true;
    component->GetMethodName(memory, n, 0, &ok);
    EXPECT_FALSE(ok);
    Variant v;
    // The record starts as an integer so that a refused call which cleared or filled it would be
    // caught by the type check at the end of the loop.
    v.SetScalar<int32_t>(VT_I4, 5);
    EXPECT_FALSE(component->GetParamDefValue(n, 0, &v));
    EXPECT_FALSE(component->CallAsFunc(n, &v, nullptr, 0));
    EXPECT_FALSE(component->CallAsProc(n, nullptr, 0));
    EXPECT_EQ(v.type(), VT_I4);
  }
  for (long n : {-1L, props, props + 1000000L}) {
    SCOPED_TRACE(n);
    EXPECT_FALSE(component->IsPropReadable(n));
    EXPECT_FALSE(component->IsPropWritable(n));
    bool ok = true;
    component->GetPropName(memory, n, 0, &ok);
    EXPECT_FALSE(ok);
    Variant v;
    EXPECT_FALSE(component->GetPropVal(n, &v));
    EXPECT_FALSE(component->SetPropVal(n, &v));
    EXPECT_EQ(v.type(), VT_EMPTY);
  }
  EXPECT_TRUE(connection.errors.empty());
}

// Three kinds of thrown object go through both call entries, six runs in all. The first two carry
// their own message to the host; the third has none that can be read, so a fixed text takes its
// place.
TEST_F(BindingTest, ThrownObjectsBecomeOneErrorReportAndFalse) {
  const std::pair<const char16_t*, std::u16string> cases[] = {
      {u"std", u"boom"}, {u"velmor", u"Сбой драйвера"}, {u"other", u"Unknown error"}};
  for (bool asProc : {false, true}) {
    for (const auto& [kind, message] : cases) {
      SCOPED_TRACE(Utf8(kind));
      // The connection is shared by all runs, and the check for exactly one report needs an empty
      // list each time.
      connection.errors.clear();
      Params params(memory, Ownership::RecordOwns);
      params.AddText(kind);
      Variant ret;
      const long n = Method(u"Fail");
      EXPECT_FALSE(asProc ? component->CallAsProc(n, params.data(), params.size())
                          : component->CallAsFunc(n, &ret, params.data(), params.size()));
      ASSERT_EQ(connection.errors.size(), 1u);
      const ErrorReport& e = connection.errors[0];
      EXPECT_EQ(e.wcode, 1006);
      EXPECT_EQ(e.source, u"Внешняя компонента");
      EXPECT_EQ(e.descr, message);
      EXPECT_EQ(e.scode, kEFail);
      // The sign is checked apart from the value: a code widened without its sign would be
      // positive on a 64-bit long.
      EXPECT_LT(e.scode, 0);
    }
  }
  // The object is still usable.
  Params params(memory, Ownership::RecordOwns);
  params.AddInt(3);
  Variant ret;
  EXPECT_TRUE(Call(u"AsInt", params, ret));
  EXPECT_EQ(ret.Get<int32_t>(0), 3);
}

// Property 1 is announced as readable, so the call gets past the range and access checks and fails
// inside the getter itself.
TEST_F(BindingTest, AccessorFailureIsReportedLikeAHandlerFailure) {
  Variant v;
  EXPECT_FALSE(component->GetPropVal(1, &v));
  ASSERT_EQ(connection.errors.size(), 1u);
  EXPECT_EQ(connection.errors[0].descr, u"no value");
}

// Init is never called, so there is nowhere to send the error. The throw must still be caught at
// the boundary and turned into false.
TEST(NoConnectionTest, FailureWithoutAConnectionIsOnlyFalse) {
  TrackingMemory memory;
  Component c(ProbeLibrary(), u"LintaraProbe");
  ASSERT_TRUE(c.Created());
  c.SetMemManager(&memory);
  Params params(memory, Ownership::RecordOwns);
  params.AddText(u"std");
  Variant ret;
  EXPECT_FALSE(c.CallAsFunc(c.FindMethod(u"Fail"), &ret, params.data(), params.size()));
}

TEST_F(BindingTest, FunctionCalledAsProcedureRunsAndFreesItsResult) {
  Params params(memory, Ownership::RecordOwns);
  params.AddText(u"результат");
  // The count is taken after the parameter's own text was allocated, so the difference covers only
  // what the call itself allocates.
  const long before = memory.allocations;
  EXPECT_TRUE(component->CallAsProc(Method(u"AsText"), params.data(), params.size()));
  EXPECT_EQ(memory.allocations - before, 1);  // the result was made ...
  EXPECT_EQ(memory.Live(), 1);                // ... and freed: only the parameter is left
  EXPECT_EQ(params[0].Text(), u"результат");
  // A failing handler's result record is freed the same way.
  memory.FailNext(0);
  Params fail(memory, Ownership::RecordOwns);
  fail.AddText(u"std");
  EXPECT_FALSE(component->CallAsProc(Method(u"Fail"), fail.data(), fail.size()));
}

TEST_F(BindingTest, ProcedureRunsThroughEitherEntry) {
  Params params(memory, Ownership::RecordOwns);
  params.AddText(u"первое");
  EXPECT_TRUE(component->CallAsProc(Method(u"Remember"), params.data(), params.size()));
  Variant ret;
  Params none(memory, Ownership::RecordOwns);
  ASSERT_TRUE(Call(u"Recall", none, ret));
  EXPECT_EQ(ret.Text(), u"первое");
  // The record is reused below, and SetScalar wipes the pointer without freeing it. Skipping this
  // step would leave the block live for good.
  FreeRecord(memory, ret);

  Params second(memory, Ownership::RecordOwns);
  second.AddText(u"второе");
  // An integer is put in as a marker: if the procedure wrote or cleared the return record, its
  // type would no longer be VT_I4.
  ret.SetScalar<int32_t>(VT_I4, 9);
  EXPECT_TRUE(Call(u"Remember", second, ret));
  EXPECT_EQ(ret.type(), VT_I4);  // a procedure leaves the return record alone
  ASSERT_TRUE(Call(u"Recall", none, ret));
  EXPECT_EQ(ret.Text(), u"второе");
  FreeRecord(memory, ret);
}

TEST_F(BindingTest, PropertyRoundTrip) {
  Params value(memory, Ownership::RecordOwns);
  value.AddText(u"значение");
  EXPECT_TRUE(component->SetPropVal(0, &value[0]));
  Variant got;
  EXPECT_TRUE(component->GetPropVal(0, &got));
  EXPECT_EQ(got.Text(), u"значение");
  // The text read back must sit in a block of its own. It is freed here, and the parameter's text
  // is freed when value goes out of scope, so a shared block would be freed twice.
  FreeRecord(memory, got);
}

// Params gives a null array when it holds no records, so this is also the form in which calls
// without parameters arrive from the other tests.
TEST_F(BindingTest, ZeroParametersMayComeAsANullArray) {
  Variant ret;
  EXPECT_TRUE(component->CallAsFunc(Method(u"Count"), &ret, nullptr, 0));
  EXPECT_EQ(ret.Get<int32_t>(0), 0);
}

// Parameter 0 has no default and is refused; 1 to 3 give an integer, a wide text and a byte
// string. The same record takes each value in turn, so the texts have to be freed before the next
// call, while the integer owns nothing.
TEST_F(BindingTest, DefaultValuesGoOverAsHostCopies) {
  const long n = Method(u"WithDefaults");
  Variant v;
  EXPECT_FALSE(component->GetParamDefValue(n, 0, &v));
  EXPECT_TRUE(component->GetParamDefValue(n, 1, &v));
  EXPECT_EQ(v.type(), VT_I4);
  EXPECT_EQ(v.Get<int32_t>(0), 8);  // the value registered last for the parameter
  EXPECT_TRUE(component->GetParamDefValue(n, 2, &v));
  EXPECT_EQ(v.type(), VT_PWSTR);
  EXPECT_TRUE(memory.Owns(v.ptr()));
  EXPECT_EQ(v.Text(), u"по умолчанию");
  FreeRecord(memory, v);
  EXPECT_TRUE(component->GetParamDefValue(n, 3, &v));
  EXPECT_EQ(v.type(), VT_PSTR);
  EXPECT_TRUE(memory.Owns(v.ptr()));
  EXPECT_EQ(v.Bytes(), "bytes");
  FreeRecord(memory, v);
  // A method registered without defaults answers false, just like a parameter that has none.
  EXPECT_FALSE(component->GetParamDefValue(Method(u"AsInt"), 0, &v));
}

// Writing an out-parameter first frees the text the host passed in it,
// through FreeMemory. Sound when the host allocated it through its memory
// manager; a host that frees its originals itself would see a foreign free.
TEST_F(BindingTest, OutParameterOwnershipUnderBothHostModes) {
  for (Ownership mode : {Ownership::RecordOwns, Ownership::HostKeepsOriginals}) {
    SCOPED_TRACE(mode == Ownership::RecordOwns ? "record owns" : "host keeps originals");
    // The counter runs on across both modes, so each mode is judged by its own increase.
    const long foreignBefore = memory.foreignFrees;
    Params params(memory, mode);
    params.AddText(u"вход");
    params.AddText(u"старое");
    Variant ret;
    ASSERT_TRUE(Call(u"WriteOut", params, ret));
    EXPECT_EQ(params[1].Text(), u"вход");
    // The record now points to a new block from the memory manager, so Release can free it through
    // the manager in both modes.
    EXPECT_TRUE(memory.Owns(params[1].ptr()));
    params.Release();
    // When the host keeps its originals, the one foreign free is for the old text in the second
    // record, which the add-in replaced. The first text is only read, so it adds none.
    EXPECT_EQ(memory.foreignFrees - foreignBefore, mode == Ownership::RecordOwns ? 0 : 1);
  }
  // The second mode leaves a foreign free in the shared counters by design, so the flag is cleared
  // for this test.
  checkFrees = false;
}

}  // namespace
}  // namespace testhost
