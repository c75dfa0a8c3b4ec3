// The add-in's extension class: the 43 functions of the equipment-driver
// interface for cash registers, registered under the build's class name.
//
// Every function is one row of a table (names, parameter count, which
// parameters are read or written and how, the return type, the adapter
// call); one handler runs every row.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "addin1c/BuildProfile.h"
#include "addin1c/Driver30.h"
#include "addin1c/v8napi.h"
#include "common/untLogger.h"

namespace lintara {

struct TFunction;

class TExtention30 : public TV8UserObject {
 public:
  explicit TExtention30(const TBuildProfile& Profile);
  ~TExtention30() override;

  // Runs one function of the table.
  bool Execute(const TFunction& F, PV8Variant RetValue, PV8ParamArray Params, long ParamCount);

  TDriver30& Driver() { return *FDriver; }

 private:
  // Raises "Incorrect Params count: N; Must be: M" when ParamCount < Minimum.
  static void CheckParamCount(long ParamCount, long Minimum);
  // Logs the exception's message at error level; returns false.
  bool LogError(const std::exception& E);
  // Sets the format version when the 1C-interface control is there; a
  // control that cannot be created is left for the call itself to report.
  void AnnounceFormatVersion(int Version);

  const TBuildProfile& FProfile;
  velmor::TLogger FLogger;
  std::unique_ptr<TDriver30> FDriver;  // freed before the logger
};

// Registers the class under the profile's class name (extension and class
// name alike) with its 43 functions.
TClassReg& RegisterExtention30(TClassRegList& List, const TBuildProfile& Profile);

}  // namespace lintara
