// The add-in's binding to the 1C:Enterprise host (its Native API) on Linux.
//
// The host is a C++ program built with a Linux compiler, so the interfaces it
// speaks are plain C++ abstract classes laid out by the Itanium C++ ABI:
// every table starts with two destructor slots (complete and deleting), then
// the methods in their published order. The variant record is laid out as by
// glibc, its value union sized by `struct tm`. Nothing here is hand-made: the
// compiler builds the tables, the static_asserts below pin what the host
// relies on.
//
// No exception ever leaves an entry the host calls: each one catches
// everything and reports it through the host's AddError.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace lintara {

// Type codes of the variant record (the host's VTYPE values).
enum TV8Type : uint16_t {
  VTYPE_EMPTY = 0,
  VTYPE_NULL = 1,
  VTYPE_I2 = 2,
  VTYPE_I4 = 3,
  VTYPE_R4 = 4,
  VTYPE_R8 = 5,
  VTYPE_DATE = 6,
  VTYPE_TM = 7,
  VTYPE_PSTR = 8,
  VTYPE_INTERFACE = 9,
  VTYPE_ERROR = 10,
  VTYPE_BOOL = 11,
  VTYPE_VARIANT = 12,
  VTYPE_I1 = 13,
  VTYPE_UI1 = 14,
  VTYPE_UI2 = 15,
  VTYPE_UI4 = 16,
  VTYPE_I8 = 17,
  VTYPE_UI8 = 18,
  VTYPE_INT = 19,
  VTYPE_UINT = 20,
  VTYPE_HRESULT = 21,
  VTYPE_PWSTR = 22,
  VTYPE_BLOB = 23,
  VTYPE_CLSID = 24,
};

constexpr uint16_t VTYPE_TYPEMASK = 0xFFF;

struct TV8Guid {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};

struct V8Variant;

// The value union. `struct tm` (glibc: with tm_gmtoff and tm_zone) is its
// largest member and fixes its size: 56 bytes on x86-64, 44 on x86.
union TVarEnum {
  int8_t i8Val;
  int16_t shortVal;
  int32_t lVal;
  int intVal;
  unsigned int uintVal;
  int64_t llVal;
  uint8_t ui8Val;
  uint16_t ushortVal;
  uint32_t ulVal;
  uint64_t ullVal;
  int32_t errCode;
  long hRes;
  float fltVal;
  double dblVal;
  bool bVal;
  char chVal;
  char16_t wchVal;
  double date;
  TV8Guid IDVal;
  V8Variant* pvarVal;
  struct tm tmVal;
  struct {
    void* pInterfaceVal;
    TV8Guid InterfaceID;
  } iface;
  struct {
    char* pstrVal;
    uint32_t strLen;
  } str;
  struct {
    char16_t* pwstrVal;
    uint32_t wstrLen;
  } wstr;
};

// The host's variant record.
struct V8Variant {
  TVarEnum VarEnum;
  uint32_t cbElements;  // element count of an array value; unused here
  uint16_t vt;          // type code; always read masked with VTYPE_TYPEMASK

  uint16_t Type() const { return vt & VTYPE_TYPEMASK; }
};

using PV8Variant = V8Variant*;
// The host's parameters: consecutive records, parameter i is Params[i].
using PV8ParamArray = V8Variant*;

#if defined(__x86_64__)
static_assert(sizeof(struct tm) == 56);
static_assert(sizeof(V8Variant) == 64);
static_assert(offsetof(V8Variant, cbElements) == 56);
static_assert(offsetof(V8Variant, vt) == 60);
static_assert(offsetof(TVarEnum, str.strLen) == 8);
static_assert(offsetof(TVarEnum, wstr.wstrLen) == 8);
#elif defined(__i386__)
static_assert(sizeof(struct tm) == 44);
static_assert(sizeof(V8Variant) == 52);
static_assert(offsetof(V8Variant, cbElements) == 44);
static_assert(offsetof(V8Variant, vt) == 48);
static_assert(offsetof(TVarEnum, str.strLen) == 4);
static_assert(offsetof(TVarEnum, wstr.wstrLen) == 4);
#else
#error "the host's layout is pinned for x86-64 and x86 only"
#endif
static_assert(sizeof(V8Variant::vt) == 2);
static_assert(sizeof(bool) == 1);
static_assert(sizeof(char16_t) == 2);
static_assert(offsetof(TVarEnum, str.pstrVal) == 0 && offsetof(TVarEnum, wstr.pwstrVal) == 0);

// ---------------------------------------------------------------------------
// The host's objects, called by the add-in. Destructors are protected: the
// add-in never destroys what the host owns, but they are virtual and declared
// first, so the methods sit in the slots where the host's compiler put them.

// The host's memory manager: 2 AllocMemory, 3 FreeMemory.
class TV8MemoryManager {
 protected:
  virtual ~TV8MemoryManager() = default;  // first: slots 0 and 1

 public:
  virtual bool AllocMemory(void** pMemory, unsigned long ulCountByte) = 0;
  virtual void FreeMemory(void** pMemory) = 0;
};

// The host's connection: 2 AddError ... 11 ResetStatusLine. Only AddError is
// ever called by the add-in. Newer hosts hand an extended connection whose
// table continues with GetInterface; nothing here reaches it.
class TV8AddInDefBase {
 protected:
  virtual ~TV8AddInDefBase() = default;  // first: slots 0 and 1

 public:
  virtual bool AddError(unsigned short wcode, const char16_t* source, const char16_t* descr,
                        long scode) = 0;
  virtual bool Read(char16_t* wszPropName, V8Variant* pVal, long* pErrCode,
                    char16_t** errDescriptor) = 0;
  virtual bool Write(char16_t* wszPropName, V8Variant* pVar) = 0;
  virtual bool RegisterProfileAs(char16_t* wszProfileName) = 0;
  virtual bool SetEventBufferDepth(long lDepth) = 0;
  virtual long GetEventBufferDepth() = 0;
  virtual bool ExternalEvent(char16_t* wszSource, char16_t* wszMessage, char16_t* wszData) = 0;
  virtual void CleanEventBuffer() = 0;
  virtual bool SetStatusLine(char16_t* wszStatusLine) = 0;
  virtual void ResetStatusLine() = 0;
};

// ---------------------------------------------------------------------------
// The interfaces of a component, called by the host.

// 2 Init, 3 setMemManager, 4 GetInfo, 5 Done.
class IInitDoneBase {
 public:
  virtual ~IInitDoneBase() = default;
  virtual bool Init(void* disp) = 0;
  virtual bool setMemManager(void* mem) = 0;
  virtual long GetInfo() = 0;
  virtual void Done() = 0;
};

// 2 RegisterExtensionAs ... 17 CallAsFunc.
class ILanguageExtenderBase {
 public:
  virtual ~ILanguageExtenderBase() = default;
  virtual bool RegisterExtensionAs(char16_t** wsExtensionName) = 0;
  virtual long GetNProps() = 0;
  virtual long FindProp(const char16_t* wsPropName) = 0;
  virtual const char16_t* GetPropName(long lPropNum, long lPropAlias) = 0;
  virtual bool GetPropVal(const long lPropNum, V8Variant* pvarPropVal) = 0;
  virtual bool SetPropVal(const long lPropNum, V8Variant* pvarPropVal) = 0;
  virtual bool IsPropReadable(const long lPropNum) = 0;
  virtual bool IsPropWritable(const long lPropNum) = 0;
  virtual long GetNMethods() = 0;
  virtual long FindMethod(const char16_t* wsMethodName) = 0;
  virtual const char16_t* GetMethodName(const long lMethodNum, const long lMethodAlias) = 0;
  virtual long GetNParams(const long lMethodNum) = 0;
  virtual bool GetParamDefValue(const long lMethodNum, const long lParamNum,
                                V8Variant* pvarParamDefValue) = 0;
  virtual bool HasRetVal(const long lMethodNum) = 0;
  virtual bool CallAsProc(const long lMethodNum, V8Variant* paParams, const long lSizeArray) = 0;
  virtual bool CallAsFunc(const long lMethodNum, V8Variant* pvarRetValue, V8Variant* paParams,
                          const long lSizeArray) = 0;
};

// 2 SetLocale.
class LocaleBase {
 public:
  virtual ~LocaleBase() = default;
  virtual void SetLocale(const char16_t* loc) = 0;
};

// 2 SetUserInterfaceLanguageCode. The fourth sub-object of a component, where
// newer hosts look for the user-interface language.
class UserLanguageBase {
 public:
  virtual ~UserLanguageBase() = default;
  virtual void SetUserInterfaceLanguageCode(const char16_t* lang) = 0;
};

// ---------------------------------------------------------------------------
// Registration of classes, methods, properties and default values.

class TV8UserObject;

using TV8CallAsFunc = std::function<bool(TV8UserObject& Self, PV8Variant RetValue,
                                         PV8ParamArray Params, long ParamCount,
                                         TV8AddInDefBase* V8)>;
using TV8CallAsProc = std::function<bool(TV8UserObject& Self, PV8ParamArray Params,
                                         long ParamCount, TV8AddInDefBase* V8)>;
using TV8PropertyGetSet = std::function<bool(TV8UserObject& Self, PV8Variant Value, bool Get,
                                             TV8AddInDefBase* V8)>;
using TV8ObjectFactory = std::function<std::unique_ptr<TV8UserObject>()>;

// One default value of a parameter. Texts are owned copies.
struct TDefParamValue {
  long Num = 0;  // parameter number from 0
  V8Variant Value{};
  std::u16string Text;  // PWSTR value
  std::string Bytes;    // PSTR value
};

class TDefParamList {
 public:
  // Num counts parameters from 1 here.
  V8Variant& AddParam(long Num);
  void AddInt(int32_t V, long Num);
  void AddDouble(double V, long Num);
  void AddBool(bool V, long Num);
  void AddDate(double V, long Num);
  void AddWString(std::u16string_view V, long Num);
  void AddAString(std::string_view V, long Num);

  long ValueCount() const { return static_cast<long>(Values.size()); }
  // The value added last; null while the list is empty.
  V8Variant* TempParam() const;
  // The value of parameter p (from 0): the last one registered for it.
  const TDefParamValue* Find(long p) const;

  std::vector<std::unique_ptr<TDefParamValue>> Values;

 private:
  TDefParamValue& Append(long Num);
};

struct TMethReg {
  std::u16string MethName;     // English
  std::u16string MethNameLoc;  // localised
  // Further spellings FindMethod accepts (never handed out as names).
  std::vector<std::u16string> MethNameAliases;
  bool IsFunction = false;
  long ParamCount = 0;
  TDefParamList DefParams;
  TV8CallAsFunc Execute;      // set for functions
  TV8CallAsProc ExecuteProc;  // set for procedures
};

struct TPropReg {
  std::u16string PropName;
  std::u16string PropNameLoc;
  bool IsReadable = false;
  bool IsWritable = false;
  TV8PropertyGetSet PropGetSet;
};

class TClassReg {
 public:
  TMethReg& AddFunc(std::u16string_view MethName, std::u16string_view MethNameLoc,
                    TV8CallAsFunc Execute, long ParamCount);
  TMethReg& AddProc(std::u16string_view MethName, std::u16string_view MethNameLoc,
                    TV8CallAsProc Execute, long ParamCount);
  TPropReg& AddProp(std::u16string_view PropName, std::u16string_view PropNameLoc,
                    bool IsReadable, bool IsWritable, TV8PropertyGetSet PropGetSet);

  // Member-function forms: the handler is a method of the extension class T.
  template <class T>
  TMethReg& AddFunc(std::u16string_view MethName, std::u16string_view MethNameLoc,
                    bool (T::*Execute)(PV8Variant, PV8ParamArray, long, TV8AddInDefBase*),
                    long ParamCount) {
    return AddFunc(
        MethName, MethNameLoc,
        [Execute](TV8UserObject& Self, PV8Variant R, PV8ParamArray P, long N, TV8AddInDefBase* V8) {
          return (static_cast<T&>(Self).*Execute)(R, P, N, V8);
        },
        ParamCount);
  }
  template <class T>
  TMethReg& AddProc(std::u16string_view MethName, std::u16string_view MethNameLoc,
                    bool (T::*Execute)(PV8ParamArray, long, TV8AddInDefBase*), long ParamCount) {
    return AddProc(
        MethName, MethNameLoc,
        [Execute](TV8UserObject& Self, PV8ParamArray P, long N, TV8AddInDefBase* V8) {
          return (static_cast<T&>(Self).*Execute)(P, N, V8);
        },
        ParamCount);
  }
  template <class T>
  TPropReg& AddProp(std::u16string_view PropName, std::u16string_view PropNameLoc,
                    bool IsReadable, bool IsWritable,
                    bool (T::*PropGetSet)(PV8Variant, bool, TV8AddInDefBase*)) {
    return AddProp(PropName, PropNameLoc, IsReadable, IsWritable,
                   [PropGetSet](TV8UserObject& Self, PV8Variant V, bool Get, TV8AddInDefBase* V8) {
                     return (static_cast<T&>(Self).*PropGetSet)(V, Get, V8);
                   });
  }

  long PropCount() const { return static_cast<long>(PropList.size()); }
  long MethCount() const { return static_cast<long>(MethList.size()); }
  // The entry of number n, null when n is out of range.
  const TMethReg* Method(long n) const;
  const TPropReg* Prop(long n) const;

  TV8ObjectFactory UserClass;
  std::u16string RegisterExtensionAs;
  std::u16string NatApiClassName;
  std::vector<std::unique_ptr<TPropReg>> PropList;
  std::vector<std::unique_ptr<TMethReg>> MethList;
};

class TClassRegList {
 public:
  TClassReg& RegisterClass(TV8ObjectFactory UserClass, std::u16string_view RegisterExtensionAs,
                           std::u16string_view NatApiClassName);
  template <class T>
  TClassReg& RegisterClass(std::u16string_view RegisterExtensionAs,
                           std::u16string_view NatApiClassName) {
    return RegisterClass([] { return std::unique_ptr<TV8UserObject>(new T()); },
                         RegisterExtensionAs, NatApiClassName);
  }

  long ClassCount() const { return static_cast<long>(ClassList.size()); }
  // The class names joined by "|", in order of registration.
  const std::u16string& ClassNamesList() const { return FClassNamesList; }

  std::vector<std::unique_ptr<TClassReg>> ClassList;

 private:
  std::u16string FClassNamesList;
};

// The process's registrations, made by the library's start code at load.
TClassRegList& RegisteredClasses();

// ---------------------------------------------------------------------------
// Readers (none changes the record).

int32_t V8ToInt(const V8Variant* V);
double V8ToDouble(const V8Variant* V);
bool V8ToBool(const V8Variant* V);
std::u16string V8ToWideString(const V8Variant* V);
using TV8Value = std::variant<int32_t, double, bool, std::u16string>;
TV8Value V8ToVariant(const V8Variant* V);

// Copies Text into memory of the host's manager: p is the copy, zero-terminated.
bool V8CopyStringToHost(TV8MemoryManager* mm, std::u16string_view Text, char16_t** p);

// ---------------------------------------------------------------------------
// The base of every extension object.

class TV8UserObject : public IInitDoneBase,
                      public ILanguageExtenderBase,
                      public LocaleBase,
                      public UserLanguageBase {
 public:
  // The add-in's own writes into an out-parameter first clear what the record
  // holds (freeing a host text through FreeMemory). The one switch point of
  // that ownership rule.
  static constexpr bool ClearsBeforeWrite = true;

  TV8UserObject() = default;
  ~TV8UserObject() override;
  TV8UserObject(const TV8UserObject&) = delete;
  TV8UserObject& operator=(const TV8UserObject&) = delete;

  // IInitDoneBase
  bool Init(void* disp) final;
  bool setMemManager(void* mem) final;
  long GetInfo() final;
  void Done() final;
  // ILanguageExtenderBase
  bool RegisterExtensionAs(char16_t** wsExtensionName) final;
  long GetNProps() final;
  long FindProp(const char16_t* wsPropName) final;
  const char16_t* GetPropName(long lPropNum, long lPropAlias) final;
  bool GetPropVal(const long lPropNum, V8Variant* pvarPropVal) final;
  bool SetPropVal(const long lPropNum, V8Variant* pvarPropVal) final;
  bool IsPropReadable(const long lPropNum) final;
  bool IsPropWritable(const long lPropNum) final;
  long GetNMethods() final;
  long FindMethod(const char16_t* wsMethodName) final;
  const char16_t* GetMethodName(const long lMethodNum, const long lMethodAlias) final;
  long GetNParams(const long lMethodNum) final;
  bool GetParamDefValue(const long lMethodNum, const long lParamNum,
                        V8Variant* pvarParamDefValue) final;
  bool HasRetVal(const long lMethodNum) final;
  bool CallAsProc(const long lMethodNum, V8Variant* paParams, const long lSizeArray) final;
  bool CallAsFunc(const long lMethodNum, V8Variant* pvarRetValue, V8Variant* paParams,
                  const long lSizeArray) final;
  // LocaleBase
  void SetLocale(const char16_t* loc) final;
  // UserLanguageBase
  void SetUserInterfaceLanguageCode(const char16_t* lang) final;

  // Writers into a host record.
  void V8ClearVar(PV8Variant V);
  bool V8SetBool(PV8Variant V, bool b);
  bool V8SetInt(PV8Variant V, int32_t i);
  bool V8SetDouble(PV8Variant V, double d);
  bool V8SetDate(PV8Variant V, double d);
  bool V8SetEmpty(PV8Variant V);
  bool V8SetNULL(PV8Variant V);
  bool V8SetInt64(PV8Variant V, int64_t i);
  bool V8SetUInt64(PV8Variant V, uint64_t u);
  bool V8SetUInt(PV8Variant V, uint32_t u);
  bool V8SetWString(PV8Variant V, std::u16string_view Text);
  bool V8SetPWideChar(PV8Variant V, const char16_t* p);
  bool V8SetPChar(PV8Variant V, const char* p);
  bool V8SetString(PV8Variant V, const std::string& s);
  bool V8SetBlob(PV8Variant V, const void* p, uint32_t n);

  TClassReg* ClassReg = nullptr;       // the registration of this object's class
  TV8MemoryManager* V8MM = nullptr;    // the host's memory manager
  TV8AddInDefBase* V8 = nullptr;       // the host's connection
  std::u16string locale;
  std::u16string UserInterfaceLanguage;

 protected:
  // What a descendant may change; the entries above call them.
  virtual bool OnInit() { return true; }
  virtual long OnGetInfo() { return 2000; }
  virtual void OnSetLocale() {}
  virtual void OnDone() {}
  virtual bool OnSetMemManager() { return true; }

 private:
  // Reports the exception being handled through AddError; never throws.
  void ReportCurrentException() noexcept;
  bool PrepareTarget(PV8Variant V);
  bool SetText(PV8Variant V, uint16_t Type, const void* Data, size_t Bytes, size_t Extra,
               uint32_t Length);
};

// The error the host receives for a failed call.
constexpr unsigned short ADDIN_E_FAIL = 1006;
constexpr long V8_E_FAIL = static_cast<long>(static_cast<int32_t>(0x80004005u));
inline constexpr char16_t V8ErrorSource[] = u"Внешняя компонента";
inline constexpr char16_t V8UnknownError[] = u"Unknown error";

}  // namespace lintara

// The library's exports: C linkage, the platform's own calling convention.
extern "C" {
__attribute__((visibility("default"))) long GetClassObject(const char16_t* wsName, void** pIntf);
__attribute__((visibility("default"))) long DestroyObject(void** pIntf);
__attribute__((visibility("default"))) const char16_t* GetClassNames();
}
