/*
 * Keeps pages and their owning list in step, and switches a page's buttons off and on around a
 * request. The link has two sides, the page's FOwner and the list's FList, which InsertItem and
 * RemoveItem change together; a page's destructor leaves its list through the same path.
 */
#include "testprogram/untPages.h"

#include "driver/Exceptions.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace velmor {

TPage::TPage(QWidget* parent) : QWidget(parent), TBaseForm(this) {}

TPage::~TPage() { SetOwner(nullptr); }

void TPage::EnableButtons(bool Value) {
  PageNotifier().DoChange(Value ? ctStop : ctStart);
  QPushButton* toFocus = nullptr;
  ForEachButton(this, [&](QPushButton* b) {
    if (!Value) {
      // Noted before the button is disabled, because a disabled widget loses the focus. When no
      // button has it, the one remembered earlier stays.
      if (b->hasFocus()) FButton = b;
      b->setEnabled(false);
    } else {
      b->setEnabled(true);
      if (b == FButton.data()) toFocus = b;
    }
  });
  if (Value) {
    // Every edit and report shows the start of what the request put there.
    for (QLineEdit* edit : findChildren<QLineEdit*>())
      if (!edit->hasFocus()) edit->setCursorPosition(0);
    for (QPlainTextEdit* memo : findChildren<QPlainTextEdit*>())
      if (memo->isReadOnly()) memo->moveCursor(QTextCursor::Start);
    if (toFocus && CanFocus(toFocus)) toFocus->setFocus();
    AfterEnableButtons();
  }
}

void TPage::Check(int ResultCode) {
  if (ResultCode != 0) throw EAbort();
}

void TPage::SetOwner(TPages* AOwner) {
  // Leaves the old list before joining the new one, since InsertItem checks for neither a previous
  // owner nor a duplicate. Passing the current owner again moves the page to the end.
  if (FOwner) FOwner->RemoveItem(this);
  if (AOwner) AOwner->InsertItem(this);
}

int TPage::GetIndex() const { return FOwner ? FOwner->GetItemIndex(this) : -1; }

TPages::~TPages() {
  // Each page's destructor takes it out of the list; a section page takes
  // the pages on its tabs with it.
  while (Count() > 0) delete (*FList)[0];
}

TPage* TPages::Items(int Index) const {
  if (!ValidIndex(Index))
    throw std::out_of_range("List index out of bounds (" + std::to_string(Index) + ")");
  // ValidIndex also fails when there is no list, so FList is not null here.
  return (*FList)[Index];
}

int TPages::GetItemIndex(const TPage* Page) const {
  if (!FList) return -1;
  auto it = std::find(FList->begin(), FList->end(), Page);
  return it == FList->end() ? -1 : static_cast<int>(it - FList->begin());
}

void TPages::InsertItem(TPage* Page) {
  if (!FList) FList = std::make_unique<std::vector<TPage*>>();
  FList->push_back(Page);
  Page->FOwner = this;
}

void TPages::RemoveItem(TPage* Page) {
  Page->FOwner = nullptr;
  if (!FList) return;
  auto it = std::find(FList->begin(), FList->end(), Page);
  if (it != FList->end()) FList->erase(it);
  if (FList->empty()) FList.reset();
}

void TPageNotifier::DoChange(TChangeType AType) {
  if (FOnChange) FOnChange(this, AType);
}

TPageNotifier& PageNotifier() {
  static TPageNotifier notifier;
  return notifier;
}

}  // namespace velmor
