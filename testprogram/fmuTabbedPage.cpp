/*
 * Hosts pages on tabs and passes the page calls on to the active one. Pages enter through
 * AddSheet, which wraps each in a deferred scroll area and records its catalogue row in
 * FPositions, parallel to the tab order. When the user changes tabs, the page being left stores
 * its data before the new one refreshes. FShownIndex remembers the tab to leave, so each path that
 * changes the current tab has to keep it up to date.
 */
#include "testprogram/fmuTabbedPage.h"

#include "testprogram/PageSupport.h"

#include <QSignalBlocker>

#include <algorithm>
#include <QVBoxLayout>

namespace velmor {

TfmTabbedPage::TfmTabbedPage(QWidget* parent) : TPage(parent) {
  setObjectName("fmTabbedPage");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  PageControl = new QTabWidget(this);
  PageControl->setObjectName("PageControl");
  // Tabs do not wrap into rows here; they scroll.
  PageControl->setUsesScrollButtons(true);
  layout->addWidget(PageControl);
  connect(PageControl, &QTabWidget::currentChanged, this,
          [this](int index) { RunHandler([&] { PageControlChange(index); }); });
}

// Gives null for a null sheet too, so an invalid index or an empty tab control needs no separate
// check in the callers.
TPage* TfmTabbedPage::SheetPage(QWidget* sheet) {
  auto* area = dynamic_cast<TDeferredScrollArea*>(sheet);
  return area ? qobject_cast<TPage*>(area->Content()) : nullptr;
}

TPage* TfmTabbedPage::SubPage(int index) const { return SheetPage(PageControl->widget(index)); }

int TfmTabbedPage::TabPosition(int index) const {
  return index >= 0 && index < static_cast<int>(FPositions.size()) ? FPositions[index] : -1;
}

int TfmTabbedPage::TabOfPosition(int Position) const {
  for (size_t i = 0; i < FPositions.size(); ++i)
    if (FPositions[i] == Position) return static_cast<int>(i);
  return -1;
}

TPage* TfmTabbedPage::ActiveSubPage() const { return SheetPage(PageControl->currentWidget()); }

void TfmTabbedPage::UpdatePage() {
  if (TPage* p = ActiveSubPage()) p->UpdatePage();
}

void TfmTabbedPage::UpdateObject() {
  if (TPage* p = ActiveSubPage()) p->UpdateObject();
}

QScrollArea* TfmTabbedPage::NewSheet(int Position) {
  auto* sheet = new TDeferredScrollArea;
  sheet->setObjectName(QString("TabSheet%1").arg(Position + 1));
  sheet->setProperty("catalogueRow", Position);
  return sheet;
}

QScrollArea* TfmTabbedPage::AddSheet(TPage* page, int Position) {
  // Takes one past the highest row, wherever its tab stands: after rows 0, 5 and 2 the next is 6.
  if (Position < 0) Position = FPositions.empty() ? 0 : *std::max_element(FPositions.begin(), FPositions.end()) + 1;
  QScrollArea* sheet = NewSheet(Position);
  AddSheet(sheet, page);
  return sheet;
}

void TfmTabbedPage::AddSheet(QScrollArea* Sheet, TPage* page) {
  ApplyPageRules(page);
  // A page built in its sheet shows with it; one moved there is shown here
  // (showing lays out and polishes it at once).
  const bool moved = page->parentWidget() != PageParent(Sheet);
  // The cast is unchecked, so Sheet must come from NewSheet.
  static_cast<TDeferredScrollArea*>(Sheet)->SetContent(page);
  if (moved) page->setVisible(true);
  // Adding the first tab makes it current and would signal a change; blocked, no page is updated
  // while tabs are being built.
  const QSignalBlocker block(PageControl);
  PageControl->addTab(Sheet, page->windowTitle());
  FPositions.push_back(Sheet->property("catalogueRow").toInt());
  FShownIndex = PageControl->currentIndex();
}

void TfmTabbedPage::SetActiveTab(int index) {
  const QSignalBlocker block(PageControl);
  PageControl->setCurrentIndex(index);
  FShownIndex = PageControl->currentIndex();
}

void TfmTabbedPage::PageControlChange(int index) {
  // The sheet being left writes back first, then the new one refreshes.
  TPage* left = SheetPage(PageControl->widget(FShownIndex));
  // Moved on before UpdateObject, so the index matches the visible tab even if storing throws; the
  // refresh is then skipped.
  FShownIndex = index;
  if (left) left->UpdateObject();
  UpdatePage();
}

}  // namespace velmor
