// Pages on their own: the recording control answers table reads from a map
// of field values, and a frame of our own records what the pages ask of
// the main window.
#pragma once

#include <QString>

#include <map>
#include <mutex>
#include <string>

#include "DriverFixture.h"
#include "common/qt/HandlerGuard.h"
#include "QtPrint.h"
#include "tests/supportqt/FakeDialogs.h"
#include "wizard/Controller.h"
#include "wizard/WizardUi.h"

namespace wizard::test {

class TRecordingFrame : public IWizardFrame {
 public:
  void Next() override { ++nextCalls; }
  void Home() override {}
  void EnableNext(bool e) override { next = e; }
  void EnablePrev(bool e) override { prev = e; }
  void EnableHome(bool e) override { home = e; }
  void EnableSettings(bool e) override { settings = e; }
  TParamPage* FindPageByClass(TParamPageClass) const override { return nullptr; }
  bool AllEnabled() const { return next && prev && home && settings; }
  bool NoneEnabled() const { return !next && !prev && !home && !settings; }

  int nextCalls = 0;
  bool next = true, prev = true, home = true, settings = true;
};

class PageFixture : public DriverFixture {
 protected:
  void SetUp() override {
    DriverFixture::SetUp();
    Controller().Reset();
    Controller().SetFrame(&frame);
    rec->SetStr("ResultCodeDescription", u"Ошибка устройства");
    rec->OnCall("ReadTable", [this](RecordingControl& c, int) {
      const std::string key = FieldKey(c.Value("TableNumber").ToInteger(), c.Value("FieldNumber").ToInteger());
      std::lock_guard<std::mutex> lock(fieldsLock);
      if (auto it = ints.find(key); it != ints.end()) c.SetInt("ValueOfFieldInteger", it->second);
      if (auto it = strs.find(key); it != strs.end()) c.SetStr("ValueOfFieldString", it->second);
    });
  }
  void TearDown() override {
    Controller().SetFrame(nullptr);
    Controller().Reset();
    DriverFixture::TearDown();
  }

  void SetInt(int table, int field, int value) {
    std::lock_guard<std::mutex> lock(fieldsLock);
    ints[FieldKey(table, field)] = value;
  }
  void SetStr(int table, int field, std::u16string value) {
    std::lock_guard<std::mutex> lock(fieldsLock);
    strs[FieldKey(table, field)] = std::move(value);
  }

  // Runs a handler as a slot does; returns the error text it showed, empty
  // when none.
  template <typename F>
  QString Guarded(F&& f) {
    QString shown;
    velmor::qt::SetErrorHandler([&](const QString& m) { shown = m; });
    RunGuarded(std::forward<F>(f));
    velmor::qt::SetErrorHandler({});
    return shown;
  }

  TRecordingFrame frame;
  velmor::testing::TFakeDialogs dialogs;
  std::mutex fieldsLock;
  std::map<std::string, int> ints;
  std::map<std::string, std::u16string> strs;
};

}  // namespace wizard::test
