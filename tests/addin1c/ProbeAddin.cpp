/*
 * Implements a probe class whose methods each push one value or failure through the binding, so
 * that a host can compare what went in with what came out. Most functions read a parameter with a
 * V8To reader, write the return record with a V8Set writer and pass on the writer's success.
 * Remember, Recall and the Value property share the text in Stored. A static object at the end
 * registers both classes while the library is being loaded, before a host can ask for them.
 */
#include "tests/addin1c/ProbeAddin.h"

#include <stdexcept>

#include "driver/Exceptions.h"

namespace probe {

using namespace lintara;

// Params is indexed without looking at the count. This relies on Register declaring one parameter
// for the method, and the same holds for the other methods that read parameters.
bool TProbeObject::AsInt(PV8Variant Ret, PV8ParamArray Params, long, TV8AddInDefBase*) {
  return V8SetInt(Ret, V8ToInt(&Params[0]));
}

bool TProbeObject::AsDouble(PV8Variant Ret, PV8ParamArray Params, long, TV8AddInDefBase*) {
  return V8SetDouble(Ret, V8ToDouble(&Params[0]));
}

bool TProbeObject::AsBool(PV8Variant Ret, PV8ParamArray Params, long, TV8AddInDefBase*) {
  return V8SetBool(Ret, V8ToBool(&Params[0]));
}

bool TProbeObject::AsText(PV8Variant Ret, PV8ParamArray Params, long, TV8AddInDefBase*) {
  return V8SetWString(Ret, V8ToWideString(&Params[0]));
}

// The kind and value V8ToVariant gives, as text: "int:5", "text:abc".
bool TProbeObject::AsVariant(PV8Variant Ret, PV8ParamArray Params, long, TV8AddInDefBase*) {
  // The kind is found by testing the alternatives in turn; what is none of the first three is
  // labelled as text. Doubles go through std::to_string, which gives six decimals: 1.5 becomes
  // "double:1.500000".
  const TV8Value v = V8ToVariant(&Params[0]);
  std::string s;
  if (auto* i = std::get_if<int32_t>(&v)) s = "int:" + std::to_string(*i);
  else if (auto* d = std::get_if<double>(&v)) s = "double:" + std::to_string(*d);
  else if (auto* b = std::get_if<bool>(&v)) s = std::string("bool:") + (*b ? "true" : "false");
  else s = "text:";
  // Copying char by char is enough because the label and numbers are ASCII. A text value is
  // already UTF-16, so it is appended afterwards.
  std::u16string out(s.begin(), s.end());
  if (auto* t = std::get_if<std::u16string>(&v)) out += *t;
  return V8SetWString(Ret, out);
}

bool TProbeObject::MakeUInt(PV8Variant Ret, PV8ParamArray Params, long, TV8AddInDefBase*) {
  // Read as a double because that type holds every uint32_t exactly: 4000000000 does not fit
  // int32_t but arrives here whole. The value must lie in the uint32_t range for the cast to be
  // defined.
  return V8SetUInt(Ret, static_cast<uint32_t>(V8ToDouble(&Params[0])));
}

// Parameter 0 names the writer: "empty", "null", "date", "int64", "uint64",
// "pchar", "string", "blob", "pwidechar", and "pchar-nil", "pwidechar-nil",
// "blob-nil" for the writers' null-pointer forms.
bool TProbeObject::MakeValue(PV8Variant Ret, PV8ParamArray Params, long, TV8AddInDefBase*) {
  // An unknown name throws instead of returning false, so a misspelt one also takes the exception
  // path of the binding.
  const std::u16string what = V8ToWideString(&Params[0]);
  if (what == u"empty") return V8SetEmpty(Ret);
  if (what == u"null") return V8SetNULL(Ret);
  if (what == u"date") return V8SetDate(Ret, 45000.5);
  // Needs more than 32 bits, so a writer that narrowed it would show.
  if (what == u"int64") return V8SetInt64(Ret, -5000000000LL);
  // The largest uint64_t, which no signed 64-bit integer can hold.
  if (what == u"uint64") return V8SetUInt64(Ret, 18446744073709551615ULL);
  if (what == u"pchar") return V8SetPChar(Ret, "abc");
  // The explicit length 3 keeps the zero in the middle; built from the literal alone, the string
  // would end after "x".
  if (what == u"string") return V8SetString(Ret, std::string("x\0y", 3));
  if (what == u"blob") return V8SetBlob(Ret, "\x01\x00\x02", 3);
  if (what == u"pwidechar") return V8SetPWideChar(Ret, u"привет");
  if (what == u"pchar-nil") return V8SetPChar(Ret, nullptr);
  if (what == u"pwidechar-nil") return V8SetPWideChar(Ret, nullptr);
  // A null pointer together with a length that is not zero.
  if (what == u"blob-nil") return V8SetBlob(Ret, nullptr, 5);
  throw std::invalid_argument("unknown writer");
}

bool TProbeObject::Equal(PV8Variant Ret, PV8ParamArray Params, long, TV8AddInDefBase*) {
  return V8SetBool(Ret, V8ToWideString(&Params[0]) == V8ToWideString(&Params[1]));
}

// Copies the text of parameter 0 into parameter 1.
bool TProbeObject::WriteOut(PV8Variant Ret, PV8ParamArray Params, long, TV8AddInDefBase*) {
  // If the out-parameter cannot be written, the function returns false before touching Ret.
  if (!V8SetWString(&Params[1], V8ToWideString(&Params[0]))) return false;
  return V8SetBool(Ret, true);
}

// Throws three unrelated types. Text other than the two names ends at a plain int, which a handler
// for std::exception does not catch.
bool TProbeObject::Fail(PV8Variant, PV8ParamArray Params, long, TV8AddInDefBase*) {
  const std::u16string what = V8ToWideString(&Params[0]);
  if (what == u"std") throw std::runtime_error("boom");
  if (what == u"velmor") throw velmor::Exception(u"Сбой драйвера");
  throw 42;
}

// Reports the count the binding passed in, not the one declared in Register.
bool TProbeObject::Count(PV8Variant Ret, PV8ParamArray, long Count, TV8AddInDefBase*) {
  return V8SetInt(Ret, static_cast<int32_t>(Count));
}

// Ignores its parameters: it is there for the default values that Register attaches to it.
bool TProbeObject::WithDefaults(PV8Variant Ret, PV8ParamArray, long, TV8AddInDefBase*) {
  return V8SetBool(Ret, true);
}

bool TProbeObject::Recall(PV8Variant Ret, PV8ParamArray, long, TV8AddInDefBase*) {
  return V8SetWString(Ret, Stored);
}

// Leaves the return record untouched while reporting success.
bool TProbeObject::Nothing(PV8Variant, PV8ParamArray, long, TV8AddInDefBase*) { return true; }

bool TProbeObject::Remember(PV8ParamArray Params, long, TV8AddInDefBase*) {
  Stored = V8ToWideString(&Params[0]);
  return true;
}

// One handler serves both directions: with Get set it fills V from Stored, otherwise it reads V
// into Stored.
bool TProbeObject::Value(PV8Variant V, bool Get, TV8AddInDefBase*) {
  if (Get) return V8SetWString(V, Stored);
  Stored = V8ToWideString(V);
  return true;
}

bool TProbeObject::Broken(PV8Variant, bool, TV8AddInDefBase*) {
  throw std::runtime_error("no value");
}

namespace {

// The number after each function or procedure handler is its parameter count and must cover the
// highest index its body reads: WriteOut uses Params[1], hence 2.
void Register() {
  TClassReg& c = RegisteredClasses().RegisterClass<TProbeObject>(u"Probe", ProbeClass);
  c.AddFunc(u"AsInt", u"КакЦелое", &TProbeObject::AsInt, 1);
  c.AddFunc(u"AsDouble", u"КакЧисло", &TProbeObject::AsDouble, 1);
  c.AddFunc(u"AsBool", u"КакБулево", &TProbeObject::AsBool, 1);
  c.AddFunc(u"AsText", u"КакСтрока", &TProbeObject::AsText, 1);
  c.AddFunc(u"AsVariant", u"КакВариант", &TProbeObject::AsVariant, 1);
  c.AddFunc(u"MakeUInt", u"СделатьБеззнаковое", &TProbeObject::MakeUInt, 1);
  c.AddFunc(u"MakeValue", u"СделатьЗначение", &TProbeObject::MakeValue, 1);
  c.AddFunc(u"Equal", u"Равны", &TProbeObject::Equal, 2);
  c.AddFunc(u"WriteOut", u"ЗаписатьВыход", &TProbeObject::WriteOut, 2);
  c.AddFunc(u"Fail", u"Сбой", &TProbeObject::Fail, 1);
  c.AddFunc(u"Count", u"Количество", &TProbeObject::Count, 0);
  // Positions 2, 3 and 4 of the four parameters get a default; position 1 has none.
  TMethReg& d = c.AddFunc(u"WithDefaults", u"СоЗначениями", &TProbeObject::WithDefaults, 4);
  d.DefParams.AddInt(7, 2);
  d.DefParams.AddWString(u"по умолчанию", 3);
  d.DefParams.AddInt(8, 2);  // a second value for the same parameter: the last one holds
  d.DefParams.AddAString("bytes", 4);
  c.AddFunc(u"Recall", u"Вспомнить", &TProbeObject::Recall, 0);
  c.AddProc(u"Remember", u"Запомнить", &TProbeObject::Remember, 1);
  c.AddFunc(u"NoOp", u"НичегоНеДелать", &TProbeObject::Nothing, 2);
  c.AddProp(u"Value", u"Значение", true, true, &TProbeObject::Value);
  c.AddProp(u"Broken", u"Сломано", true, false, &TProbeObject::Broken);
  RegisteredClasses().RegisterClass<TProbeTwo>(u"ProbeTwo", ProbeTwoClass);
}

// The constructor runs during static initialisation. An exception leaving it there would end the
// host process, so it is swallowed, and whatever was registered up to that point stays.
struct TRegistration {
  TRegistration() noexcept {
    try {
      Register();
    } catch (...) {
    }
  }
} const Registration;

}  // namespace

}  // namespace probe
