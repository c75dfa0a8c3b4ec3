// A small extension class that exercises the binding: readers, writers,
// out-parameters, failures, a procedure, properties and default values. It
// is built into the test add-in libLintaraProbe.so.
#pragma once

#include <string>

#include "addin1c/v8napi.h"

namespace probe {

using lintara::PV8ParamArray;
using lintara::PV8Variant;
using lintara::TV8AddInDefBase;

class TProbeObject : public lintara::TV8UserObject {
 public:
  bool AsInt(PV8Variant Ret, PV8ParamArray Params, long Count, TV8AddInDefBase* V8);
  bool AsDouble(PV8Variant Ret, PV8ParamArray Params, long Count, TV8AddInDefBase* V8);
  bool AsBool(PV8Variant Ret, PV8ParamArray Params, long Count, TV8AddInDefBase* V8);
  bool AsText(PV8Variant Ret, PV8ParamArray Params, long Count, TV8AddInDefBase* V8);
  bool AsVariant(PV8Variant Ret, PV8ParamArray Params, long Count, TV8AddInDefBase* V8);
  bool MakeUInt(PV8Variant Ret, PV8ParamArray Params, long Count, TV8AddInDefBase* V8);
  bool MakeValue(PV8Variant Ret, PV8ParamArray Params, long Count, TV8AddInDefBase* V8);
  // Two texts in, a Boolean out: whether they are equal.
  bool Equal(PV8Variant Ret, PV8ParamArray Params, long Count, TV8AddInDefBase* V8);
  // Does nothing: what a call costs in the binding alone.
  bool Nothing(PV8Variant Ret, PV8ParamArray Params, long Count, TV8AddInDefBase* V8);
  bool WriteOut(PV8Variant Ret, PV8ParamArray Params, long Count, TV8AddInDefBase* V8);
  bool Fail(PV8Variant Ret, PV8ParamArray Params, long Count, TV8AddInDefBase* V8);
  bool Count(PV8Variant Ret, PV8ParamArray Params, long Count, TV8AddInDefBase* V8);
  bool WithDefaults(PV8Variant Ret, PV8ParamArray Params, long Count, TV8AddInDefBase* V8);
  bool Recall(PV8Variant Ret, PV8ParamArray Params, long Count, TV8AddInDefBase* V8);
  bool Remember(PV8ParamArray Params, long Count, TV8AddInDefBase* V8);
  bool Value(PV8Variant V, bool Get, TV8AddInDefBase* V8);
  bool Broken(PV8Variant V, bool Get, TV8AddInDefBase* V8);

  std::u16string Stored;
};

class TProbeTwo : public lintara::TV8UserObject {};

inline constexpr char16_t ProbeClass[] = u"LintaraProbe";
inline constexpr char16_t ProbeTwoClass[] = u"LintaraProbeTwo";

}  // namespace probe
