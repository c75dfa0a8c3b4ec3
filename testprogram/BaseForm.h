// Common base of the test program's windows: the main window, every page and
// the dialogs. It switches the window's push buttons off for the duration of a
// request and back on afterwards.
#pragma once

#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <functional>

namespace velmor {

class TBaseForm {
 public:
  explicit TBaseForm(QWidget* form);
  virtual ~TBaseForm();
  TBaseForm(const TBaseForm&) = delete;
  TBaseForm& operator=(const TBaseForm&) = delete;

  // The marking form: disabling marks every enabled push button and switches
  // it off; enabling switches on the marked ones only, so a button that was
  // already disabled stays disabled. The focused button is remembered and
  // gets the focus back.
  virtual void EnableButtons(bool Value);

  QWidget* Form() const { return FForm; }

  // Visits the push buttons below root depth first: a child's own children
  // before the child, in child order. Check boxes and radio buttons are no
  // push buttons; windows of their own (dialogs parented here) are skipped.
  static void ForEachButton(QWidget* root, const std::function<void(QPushButton*)>& fn);

 protected:
  static bool CanFocus(QWidget* w);

  QPointer<QPushButton> FActiveControl;

 private:
  QWidget* FForm;
};

// The bracket of every request handler: the buttons go off (and the main
// window hears ctStart) on construction and come back (ctStop) on destruction,
// whatever way the handler ends. While a run holds the driver (LongRun.h) the
// construction shows the busy message and ends the handler silently.
class TButtonBracket {
 public:
  explicit TButtonBracket(TBaseForm& form);
  ~TButtonBracket();
  TButtonBracket(const TButtonBracket&) = delete;
  TButtonBracket& operator=(const TButtonBracket&) = delete;

 private:
  TBaseForm& FForm;
};

}  // namespace velmor
