/*
 * Publishes the adapter's operations to the host as a table of functions and runs them through one
 * routine. RegisterExtention30 turns each row into a registered method whose callback hands the
 * row to Execute. For an ordinary row, Execute copies the inputs from the host's array into TArgs,
 * lets the row's Call work on the adapter, and only then writes the result and outputs back. The
 * row's parameter letters steer both copies. Standard exceptions in the guarded part are logged
 * and reported by the return value.
 */
#include "addin1c/Extention30.h"

#include <array>
#include <string>
#include <variant>

#include "common/LogFile.h"
#include "common/Utf.h"
#include "driver/Exceptions.h"

namespace lintara {

namespace {

// Values of one call, by parameter number: inputs read from the host and
// outputs the adapter fills.
struct TArgs {
  // The index is the parameter's position, not a running number per type: in "SIS" the texts are
  // Text[0] and Text[2], the integer is Int[1]. Unused slots stay empty or zero, and so does an
  // output the adapter never sets. Five covers the longest parameter list.
  std::array<std::u16string, 5> Text;
  std::array<int32_t, 5> Int{};
  std::array<bool, 5> Bool{};
  std::array<double, 5> Double{};
};

using TAdapterCall = int32_t (*)(TDriver30&, TArgs&);

std::u16string Dec(long n) { return velmor::FromUtf8(std::to_string(n)); }

// A host value of any type as text: integers in decimal, doubles in the
// process's number format, Booleans True or False, texts unchanged.
std::u16string VariantText(const V8Variant* V) {
  const TV8Value v = V8ToVariant(V);
  if (auto* i = std::get_if<int32_t>(&v)) return velmor::OleVariant::FromInteger(*i).ToString();
  if (auto* d = std::get_if<double>(&v)) return velmor::OleVariant::FromDouble(*d).ToString();
  if (auto* b = std::get_if<bool>(&v)) return velmor::OleVariant::FromBool(*b).ToString();
  return std::get<std::u16string>(v);
}

}  // namespace

// Picks the path through Execute: only Call goes on to the parameter check and the guarded part,
// while the other shapes are answered inside the switch.
enum class TShape : uint8_t {
  Call,      // the common shape: check, read, call, write
  Revision,  // GetInterfaceRevision: format version, no check, no guard
  Nothing,   // not supported: no log line, RetValue false
  LogOnly,   // not supported: the ParamCount line, RetValue false
};

// When Execute announces the format version. BeforeGuard skips it quietly if there is no control;
// InGuard fails the call in that case.
enum class TFormat : uint8_t { None, BeforeGuard, InGuard };

// One function. Params has a letter per parameter: S text, B Boolean,
// I integer, D double, V any value as text (read); s text, i integer
// (written); - not used.
struct TFunction {
  std::u16string_view Name;
  std::u16string_view NameLoc;
  long Count;
  TShape Shape;
  std::string_view Params;
  // True hands the host the number Call returns; false hands it a Boolean, true for any non-zero
  // number.
  bool IntResult;
  TAdapterCall Call;
  std::u16string_view LinePrefix = {};  // of the ParamCount line, when not "Name ParamCount = "
  std::u16string_view ReadBack = {};    // logs this and parameter 0 after the call
  TFormat Format = TFormat::None;
  std::u16string_view NameLocAlias = {};
  std::array<std::u16string_view, 2> InputLog = {};  // global log lines of the first inputs
};

namespace {

using D = TDriver30;
using A = TArgs;

// A lambda without captures converts to the plain function pointer TAdapterCall and can stand in a
// constexpr table. The adapter's bool becomes 1 or 0 as int32_t.
#define CALL(...) [](D& d, A& a) -> int32_t { return __VA_ARGS__; }

// A row's letters and its Call must use the same slots, which the compiler cannot check. In
// EquipmentAutoSetup, "sSsBI" makes Text[1], Bool[3] and Int[4] inputs and Text[0] and Text[2]
// outputs; a wrong letter would leave a slot at its default or lose an output.
constexpr TFunction Functions[] = {
    {u"GetInterfaceRevision", u"ПолучитьРевизиюИнтерфейса", 0, TShape::Revision, "", true, nullptr},
    {u"GetDescription", u"ПолучитьОписание", 1, TShape::Call, "s", false, CALL(d.GetDescription(a.Text[0])), {},
     u"GetDescription ", TFormat::BeforeGuard},
    {u"GetLastError", u"ПолучитьОшибку", 1, TShape::Call, "s", true, CALL(d.GetLastError(a.Text[0]))},
    {u"GetParameters", u"ПолучитьПараметры", 1, TShape::Call, "s", false, CALL(d.GetParameters(a.Text[0])), {},
     u"GetParameters = "},
    {u"SetParameter", u"УстановитьПараметр", 2, TShape::Call, "SV", false,
     CALL(d.SetParameter(a.Text[0], velmor::OleVariant::FromString(a.Text[1])))},
    {u"Open", u"Подключить", 1, TShape::Call, "s", false, CALL(d.Open(a.Text[0]))},
    {u"Close", u"Отключить", 1, TShape::Call, "S", false, CALL(d.Close(a.Text[0]))},
    {u"DeviceTest", u"ТестУстройства", 2, TShape::Call, "ss", false, CALL(d.DeviceTest(a.Text[0], a.Text[1]))},
    {u"GetAdditionalActions", u"ПолучитьДополнительныеДействия", 1, TShape::Call, "s", false,
     CALL(d.GetAdditionalActions(a.Text[0]))},
    {u"DoAdditionalAction", u"ВыполнитьДополнительноеДействие", 1, TShape::Call, "S", false,
     CALL(d.DoAdditionalAction(a.Text[0]))},
    {u"GetLocalizationPattern", u"ПолучитьШаблонЛокализации", 1, TShape::Nothing, "", false, nullptr},
    {u"SetLocalization", u"УстановитьЛокализацию", 2, TShape::Nothing, "", false, nullptr},
    {u"EquipmentParameters", u"ПараметрыОборудования", 2, TShape::Call, "Ss", false,
     CALL(d.EquipmentParameters(a.Text[0], a.Text[1]))},
    {u"ConnectEquipment", u"ПодключитьОборудование", 3, TShape::Call, "sSS", false,
     CALL(d.ConnectEquipment(a.Text[0], a.Text[1], a.Text[2]))},
    {u"DisconnectEquipment", u"ОтключитьОборудование", 1, TShape::Call, "S", false,
     CALL(d.DisconnectEquipment(a.Text[0]))},
    {u"EquipmentTest", u"ТестированиеОборудования", 4, TShape::Call, "SSss", false,
     CALL(d.EquipmentTest(a.Text[0], a.Text[1], a.Text[2], a.Text[3]))},
    {u"EquipmentAutoSetup", u"АвтонастройкаОборудования", 5, TShape::Call, "sSsBI", false,
     CALL(d.EquipmentAutoSetup(a.Text[0], a.Text[1], a.Text[2], a.Bool[3], a.Int[4]))},
    {u"SetApplicationInformation", u"УстановитьИнформациюПриложения", 1, TShape::Call, "S", false,
     CALL(d.SetApplicationInformation(a.Text[0]))},
    {u"FNPiotEncryptData", u"ЗашифроватьДанныеПиотФН", 3, TShape::LogOnly, "", false, nullptr},
    {u"FNPiotDecryptData", u"РасшифроватьДанныеПиотФН", 3, TShape::LogOnly, "", false, nullptr, {}, {},
     TFormat::None, u"РасшифроватьДанныеПиотФН "},
    {u"PiotSetChallenge", u"ПодготовитьДанныеАутентификацииПИоТ", 3, TShape::LogOnly, "", false, nullptr},
    {u"PiotCheckChallenge", u"ИзвлечьТокенАутентификацииПИоТ", 3, TShape::LogOnly, "", false, nullptr},
    {u"PiotSetDKMsg", u"СформироватьКонтейнерПИоТ", 4, TShape::LogOnly, "", false, nullptr},
    {u"PiotGetDKMsg", u"РасшифроватьКонтейнерПИоТ", 5, TShape::LogOnly, "", false, nullptr},
    {u"GetDataKKT", u"ПолучитьПараметрыККТ", 2, TShape::Call, "Ss", false, CALL(d.GetDataKKT(a.Text[0], a.Text[1]))},
    {u"OperationFN", u"ОперацияФН", 3, TShape::Call, "SIS", false,
     CALL(d.OperationFN(a.Text[0], a.Int[1], a.Text[2]))},
    {u"OpenShift", u"ОткрытьСмену", 3, TShape::Call, "SSs", false,
     CALL(d.OpenShift(a.Text[0], a.Text[1], a.Text[2]))},
    {u"CloseShift", u"ЗакрытьСмену", 3, TShape::Call, "SSs", false,
     CALL(d.CloseShift(a.Text[0], a.Text[1], a.Text[2]))},
    {u"ProcessCheck", u"СформироватьЧек", 4, TShape::Call, "SBSs", false,
     CALL(d.ProcessCheck(a.Text[0], a.Bool[1], a.Text[2], a.Text[3])), {}, {}, TFormat::InGuard},
    {u"ProcessCorrectionCheck", u"СформироватьЧекКоррекции", 4, TShape::Call, "SBSs", false,
     CALL(d.ProcessCorrectionCheck(a.Text[0], a.Bool[1], a.Text[2], a.Text[3])),
     u"ProcessCorrectionCheck v4.4.ParamCount = "},
    {u"PrintTextDocument", u"НапечататьТекстовыйДокумент", 2, TShape::Call, "SS", false,
     CALL(d.PrintTextDocument(a.Text[0], a.Text[1])), {}, {}, TFormat::None, {},
     {u"DeviceID ", u"DocumentPackage "}},
    {u"CashInOutcome", u"НапечататьЧекВнесенияВыемки", 3, TShape::Call, "SSD", false,
     CALL(d.CashInOutcome(a.Text[0], a.Text[1], a.Double[2]))},
    {u"PrintXReport", u"НапечататьОтчетБезГашения", 2, TShape::Call, "SS", false,
     CALL(d.PrintXReport(a.Text[0], a.Text[1]))},
    {u"PrintCheckCopy", u"НапечататьКопиюЧека", 2, TShape::Call, "SS", false,
     CALL(d.PrintCheckCopy(a.Text[0], a.Text[1]))},
    {u"GetCurrentStatus", u"ПолучитьТекущееСостояние", 3, TShape::Call, "SSs", false,
     CALL(d.GetCurrentStatus(a.Text[0], a.Text[1], a.Text[2]))},
    {u"ReportCurrentStatusOfSettlements", u"ОтчетОТекущемСостоянииРасчетов", 3, TShape::Call, "SSs", false,
     CALL(d.ReportCurrentStatusOfSettlements(a.Text[0], a.Text[1], a.Text[2]))},
    {u"OpenCashDrawer", u"ОткрытьДенежныйЯщик", 1, TShape::Call, "S", false, CALL(d.OpenCashDrawer(a.Text[0]))},
    {u"GetLineLength", u"ПолучитьШиринуСтроки", 2, TShape::Call, "Si", false,
     CALL(d.GetLineLength(a.Text[0], a.Int[1]))},
    {u"OpenSessionRegistrationKM", u"ОткрытьСессиюРегистрацииКМ", 1, TShape::Call, "S", false,
     CALL(d.OpenSessionRegistrationKM(a.Text[0]))},
    {u"CloseSessionRegistrationKM", u"ЗакрытьСессиюРегистрацииКМ", 1, TShape::Call, "S", false,
     CALL(d.CloseSessionRegistrationKM(a.Text[0]))},
    {u"RequestKM", u"ЗапросКМ", 3, TShape::Call, "SSs", false, CALL(d.RequestKM(a.Text[0], a.Text[1], a.Text[2]))},
    {u"GetProcessingKMResult", u"ПолучитьРезультатыЗапросаКМ", 3, TShape::Call, "Ssi", false,
     CALL(d.GetProcessingKMResult(a.Text[0], a.Text[1], a.Int[2]))},
    {u"ConfirmKM", u"ПодтвердитьКМ", 3, TShape::Call, "SSI", false,
     CALL(d.ConfirmKM(a.Text[0], a.Text[1], a.Int[2]))},
};

#undef CALL

static_assert(std::size(Functions) == 43, "the add-in registers 43 functions");

// Every parameter a function reads or writes is one the host must pass.
constexpr bool ParamsWithinCount() {
  for (const TFunction& f : Functions) {
    // Evaluated by the compiler, so a bad row stops the build. The limit by Count keeps Execute
    // inside the parameters the host passes, the limit of 5 inside the arrays of TArgs, and the
    // last test rules out a call through a null pointer.
    if (f.Shape == TShape::Call && (f.Params.size() > static_cast<size_t>(f.Count) || f.Params.size() > 5 || !f.Call))
      return false;
    if (f.Shape != TShape::Call && !f.Params.empty()) return false;
  }
  return true;
}
static_assert(ParamsWithinCount(), "parameters of a function within its count");

}  // namespace

TExtention30::TExtention30(const TBuildProfile& Profile)
    : FProfile(Profile), FLogger(u"TExtention30"), FDriver(std::make_unique<TDriver30>(Profile)) {}

TExtention30::~TExtention30() { FDriver.reset(); }

// Extra parameters are accepted. With Minimum 3, a ParamCount of 2 throws "Incorrect Params count:
// 2; Must be: 3", while 4 passes.
void TExtention30::CheckParamCount(long ParamCount, long Minimum) {
  if (ParamCount < Minimum)
    throw velmor::Exception(u"Incorrect Params count: " + Dec(ParamCount) + u"; Must be: " + Dec(Minimum));
}

bool TExtention30::LogError(const std::exception& E) {
  const auto* own = dynamic_cast<const velmor::Exception*>(&E);
  FLogger.Error(own ? own->Message() : velmor::FromUtf8(E.what()));
  return false;
}

void TExtention30::AnnounceFormatVersion(int Version) {
  // DriverInstalled creates the control when it can; without one the version is skipped, so
  // revision and description can still be answered.
  if (FDriver->DriverInstalled()) FDriver->Set_norvane_FormatVersion(Version);
}

// There are two answers: the returned bool says whether the call itself worked, RetValue what the
// function answered. A driver that declines gives true with RetValue false; a standard exception
// in the guarded part gives false.
bool TExtention30::Execute(const TFunction& F, PV8Variant RetValue, PV8ParamArray Params, long ParamCount) {
  const std::u16string countLine =
      (F.LinePrefix.empty() ? std::u16string(F.Name) + u" ParamCount = " : std::u16string(F.LinePrefix)) +
      Dec(ParamCount);
  switch (F.Shape) {
    case TShape::Nothing:
      V8SetBool(RetValue, false);
      return true;
    case TShape::LogOnly:
      FLogger.Debug(countLine);
      V8SetBool(RetValue, false);
      return true;
    case TShape::Revision:
      AnnounceFormatVersion(FProfile.RevisionFormatVersion);
      FLogger.Debug(countLine);
      V8SetInt(RetValue, FDriver->GetInterfaceRevision());
      return true;
    case TShape::Call: break;
  }

  // Sets 30 for revision 3 and 40 for revision 4, which GetDescription then replaces with the
  // adapter's 32 or 34.
  if (F.Format == TFormat::BeforeGuard) AnnounceFormatVersion(FProfile.DescriptionFormatVersion);
  FLogger.Debug(countLine);
  try {
    // Inside the guard, because a missing control throws here and has to end as a logged failure.
    // The version is set even when the parameter count is then refused.
    if (F.Format == TFormat::InGuard) FDriver->Set_norvane_FormatVersion(FProfile.ProcessCheckFormatVersion);
    // Must come before the loop, which indexes Params by the row's letters without another check.
    CheckParamCount(ParamCount, F.Count);
    TArgs args;
    size_t inputs = 0;
    for (size_t i = 0; i < F.Params.size(); ++i) {
      const V8Variant* p = &Params[i];
      switch (F.Params[i]) {
        case 'S': args.Text[i] = V8ToWideString(p); break;
        case 'V': args.Text[i] = VariantText(p); break;
        case 'B': args.Bool[i] = V8ToBool(p); break;
        case 'I': args.Int[i] = V8ToInt(p); break;
        case 'D': args.Double[i] = V8ToDouble(p); break;
        // An output letter skips the rest of the loop body, so inputs counts only what was read:
        // in "sSS" parameter 1 is input 0.
        default: continue;
      }
      // For PrintTextDocument this logs parameter 0 after "DeviceID " and parameter 1 after
      // "DocumentPackage ". The text slot is used, so an entry suits only the letters S and V.
      if (inputs < F.InputLog.size() && !F.InputLog[inputs].empty())
        velmor::GlobalLogger().Debug(std::u16string(F.InputLog[inputs]) + args.Text[i]);
      ++inputs;
    }
    // Works on the copies in args; if it throws, neither RetValue nor the output parameters have
    // been written.
    const int32_t result = F.Call(*FDriver, args);
    if (F.IntResult) V8SetInt(RetValue, result);
    else V8SetBool(RetValue, result != 0);
    // The driver has acted (a receipt may be fiscal already): an output the
    // host cannot take is logged, and the call still reports what the driver
    // did, so that no one repeats it.
    for (size_t i = 0; i < F.Params.size(); ++i) {
      bool written = true;
      if (F.Params[i] == 's') written = V8SetWString(&Params[i], args.Text[i]);
      else if (F.Params[i] == 'i') written = V8SetInt(&Params[i], args.Int[i]);
      if (!written)
        FLogger.Error(std::u16string(F.Name) + u": parameter " + Dec(static_cast<long>(i)) +
                      u" could not be handed to the host");
    }
    // Read from the host's variant, not from args, so the line shows what the host's parameter
    // holds after the write.
    if (!F.ReadBack.empty()) FLogger.Debug(std::u16string(F.ReadBack) + V8ToWideString(&Params[0]));
  } catch (const std::exception& e) {
    return LogError(e);
  }
  return true;
}

TClassReg& RegisterExtention30(TClassRegList& List, const TBuildProfile& Profile) {
  // The factory is stored and may run after this function has returned, so it captures an address;
  // the profile must live as long as the registration.
  const TBuildProfile* profile = &Profile;
  TClassReg& reg = List.RegisterClass([profile] { return std::unique_ptr<TV8UserObject>(new TExtention30(*profile)); },
                                      Profile.ClassName, Profile.ClassName);
  for (const TFunction& f : Functions) {
    // The callback keeps this pointer past the loop. It points into the constant table, not at a
    // copy, so it stays valid after registration.
    const TFunction* row = &f;
    TMethReg& m = reg.AddFunc(
        f.Name, f.NameLoc,
        [row](TV8UserObject& Self, PV8Variant Ret, PV8ParamArray P, long N, TV8AddInDefBase*) {
          return static_cast<TExtention30&>(Self).Execute(*row, Ret, P, N);
        },
        f.Count);
    // Registers a second spelling of the localized name, as for FNPiotDecryptData, whose alias
    // ends in a space.
    if (!f.NameLocAlias.empty()) m.MethNameAliases.emplace_back(f.NameLocAlias);
  }
  return reg;
}

}  // namespace lintara
