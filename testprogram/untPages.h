// The test pages: the page base class, the list that owns the pages and the
// process-wide notifier through which the main window hears of every request.
//
// Rules every page follows (tests/testprogram/test_page_layout.cpp walks
// every built page and holds them to these):
// - Lay out with layouts only. A page sits in a scroll area of its tab
//   sheet, so it may be taller than the window; the main window's minimum
//   height never grows with a page. At the design size (745 x 510) no
//   button, label, check box or combo box is narrower than its size hint
//   and the page needs no horizontal scrolling.
// - A report memo (CreateReportMemo) gets at least half the page's width,
//   or sits below every field of the page. A long column of buttons or
//   fields beside a memo scrolls on its own (VerticalScroller).
// - Buttons come from NewButton, which connects the handler inside
//   qt::Guarded; other signals connect through qt::Guarded too.
// - Digit-only edits use DigitsOnly (the one digit filter of common/qt).
// - Edits whose whole value matters (INN, numbers) are at least as wide as
//   that value (ShowChars); every line edit and read-only memo of a page
//   shows the start of its text after each request.
// - Stored field keys name the tab sheet by the page's row in its catalogue
//   section ("TabSheet6" is the sixth row), so pages joining a section later
//   move no stored value.
#pragma once

#include "testprogram/BaseForm.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace velmor {

class TPages;

class TPage : public QWidget, public TBaseForm {
  Q_OBJECT

 public:
  explicit TPage(QWidget* parent = nullptr);
  ~TPage() override;

  // The page form: ctStart (disabling) or ctStop (enabling) goes to the
  // notifier first; then every push button of the page is switched off, or
  // on whatever its state before, and the remembered button refocused. After
  // enabling, AfterEnableButtons lets the page restore its own run state.
  void EnableButtons(bool Value) override;

  // Once for every page, in list order, after all pages exist.
  virtual void Initialize() {}
  // Each time the page is shown, right after it became visible.
  virtual void UpdatePage() {}
  // When the page is being left.
  virtual void UpdateObject() {}
  virtual int LoadDefaults() { return 0; }

  // A non-zero result code ends the current handler with the silent abort.
  static void Check(int ResultCode);

  void SetOwner(TPages* AOwner);
  TPages* Owner() const { return FOwner; }
  // The page's position in its owner, -1 when it has none.
  int GetIndex() const;
  QPushButton* FocusedButton() const { return FButton.data(); }

 protected:
  // Called at the end of EnableButtons(true). A page whose worker is still
  // running switches its buttons back to the running state here.
  virtual void AfterEnableButtons() {}

  QPointer<QPushButton> FButton;

 private:
  friend class TPages;
  TPages* FOwner = nullptr;
};

// Creates a page owned by the given widget; the catalogue keeps one per class.
using TPageFactory = TPage* (*)(QWidget* owner);

template <class T>
TPage* CreatePage(QWidget* owner) {
  return new T(owner);
}

// An ordered list of pages that owns them: destroying it frees every page
// (the main window destroys it before the driver is freed).
class TPages {
 public:
  TPages() = default;
  ~TPages();
  TPages(const TPages&) = delete;
  TPages& operator=(const TPages&) = delete;

  int Count() const { return FList ? static_cast<int>(FList->size()) : 0; }
  // Raises std::out_of_range for an index outside the list.
  TPage* Items(int Index) const;
  int GetItemIndex(const TPage* Page) const;
  bool ValidIndex(int Index) const { return Index >= 0 && Index < Count(); }
  // Whether the list exists (it is created on the first insertion and freed
  // when its last page leaves).
  bool HasList() const { return FList != nullptr; }

  void InsertItem(TPage* Page);
  void RemoveItem(TPage* Page);

  // The first page, in list order, of class T or of a class derived from it.
  template <class T>
  T* PageByClass() const {
    for (int i = 0; i < Count(); ++i)
      if (auto* p = dynamic_cast<T*>((*FList)[i])) return p;
    return nullptr;
  }

 private:
  std::unique_ptr<std::vector<TPage*>> FList;
};

enum TChangeType { ctStart = 0, ctStop = 1 };

class TPageNotifier {
 public:
  using TChangeEvent = std::function<void(TPageNotifier* Sender, TChangeType AType)>;

  void DoChange(TChangeType AType);
  void SetOnChange(TChangeEvent handler) { FOnChange = std::move(handler); }
  const TChangeEvent& OnChange() const { return FOnChange; }

 private:
  TChangeEvent FOnChange;
};

// The one notifier of the process, created on the first call.
TPageNotifier& PageNotifier();

}  // namespace velmor
