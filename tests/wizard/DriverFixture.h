// The wizard's driver control on a recording control with a device model:
// model parameters answer by number, table fields have a type, table writes
// are collected as "table/row/field=value".
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/Utf.h"
#include "driver/Catalogue.h"
#include "tests/support/RecordingControl.h"
#include "wizard/WizardDriver.h"

namespace wizard::test {

using velmor::OleVariant;
using velmor::test::Entry;
using velmor::test::RecordingControl;
using velmor::test::RecordingFactory;

class DriverFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    FreeWizardDriver();
    rec = factory.control;
    rec->OnCall("ReadModelParamValue", [this](RecordingControl& c, int) {
      const int number = c.Value("ModelParamNumber").ToInteger();
      auto it = modelParams.find(number);
      c.SetValue("ModelParamValue", it == modelParams.end() ? OleVariant() : it->second);
    });
    rec->OnCall("GetFieldStruct", [this](RecordingControl& c, int) {
      const std::string key = FieldKey(c.Value("TableNumber").ToInteger(), c.Value("FieldNumber").ToInteger());
      c.SetBool("FieldType", textFields.count(key) > 0);
    });
    SetLayout(false);
    previousPause = SetRepeatPause([this](int ms) { pauses.push_back(ms); });
    CreateWizardDriver();
  }
  void TearDown() override {
    FreeWizardDriver();
    SetRepeatPause(previousPause);
  }

  static std::string FieldKey(int table, int field) { return std::to_string(table) + "/" + std::to_string(field); }

  // Logical tables 18, 19, 24 live at real numbers 28, 29 and 34 here, so a
  // missing mapping shows.
  void SetLayout(bool newLayout) {
    modelParams[28] = OleVariant::FromBool(newLayout);
    modelParams[72] = OleVariant::FromInteger(28);
    modelParams[73] = OleVariant::FromInteger(29);
    modelParams[75] = OleVariant::FromInteger(34);
  }

  // Every WriteTable call as "table/row/field=value" with the value that was
  // last put (text quoted).
  std::vector<std::string> TableWrites() const {
    std::vector<std::string> writes;
    std::map<std::string, OleVariant> last;
    std::string lastValue;
    for (const Entry& e : rec->Journal()) {
      if (e.kind == Entry::Kind::Put) {
        last[e.name] = e.value;
        if (e.name == "ValueOfFieldString") lastValue = "\"" + velmor::ToUtf8(e.value.ToString()) + "\"";
        if (e.name == "ValueOfFieldInteger") lastValue = std::to_string(e.value.ToInteger());
      }
      if (e.kind == Entry::Kind::Call && e.name == "WriteTable")
        writes.push_back(std::to_string(last["TableNumber"].ToInteger()) + "/" +
                         std::to_string(last["RowNumber"].ToInteger()) + "/" +
                         std::to_string(last["FieldNumber"].ToInteger()) + "=" + lastValue);
    }
    return writes;
  }

  // The operations called, without the table and model-parameter plumbing.
  std::vector<std::string> MainCalls() const {
    static const std::set<std::string> plumbing = {"ReadModelParamValue", "GetDeviceMetrics", "GetFieldStruct",
                                                   "WriteTable", "ReadTable"};
    std::vector<std::string> calls;
    for (const std::string& c : rec->Calls())
      if (!plumbing.count(c)) calls.push_back(c);
    return calls;
  }

  // The value last written to a property before the first call of Operation
  // (or at all when Operation is empty).
  OleVariant PutBefore(std::string_view property, std::string_view operation = {}) const {
    OleVariant value;
    for (const Entry& e : rec->Journal()) {
      if (!operation.empty() && e.kind == Entry::Kind::Call && e.name == operation) break;
      if (e.kind == Entry::Kind::Put && e.name == property) value = e.value;
    }
    return value;
  }

  RecordingFactory factory;
  std::shared_ptr<RecordingControl> rec;
  std::map<int, OleVariant> modelParams;
  std::set<std::string> textFields;
  std::vector<int> pauses;
  PauseFunction previousPause;
};

}  // namespace wizard::test
