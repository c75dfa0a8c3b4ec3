#include "testprogram/fmuTabbedPage.h"

#include "testprogram/PageSupport.h"

#include <QSignalBlocker>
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

TPage* TfmTabbedPage::SheetPage(QWidget* sheet) {
  if (!sheet) return nullptr;
  for (QObject* child : sheet->children()) {
    if (auto* w = qobject_cast<QWidget*>(child)) return qobject_cast<TPage*>(w);
  }
  return nullptr;
}

TPage* TfmTabbedPage::ActiveSubPage() const { return SheetPage(PageControl->currentWidget()); }

void TfmTabbedPage::UpdatePage() {
  if (TPage* p = ActiveSubPage()) p->UpdatePage();
}

void TfmTabbedPage::UpdateObject() {
  if (TPage* p = ActiveSubPage()) p->UpdateObject();
}

QWidget* TfmTabbedPage::AddSheet(TPage* page) {
  auto* sheet = new QWidget;
  sheet->setObjectName(QString("TabSheet%1").arg(PageControl->count() + 1));
  auto* layout = new QVBoxLayout(sheet);
  layout->setContentsMargins(0, 0, 0, 0);
  page->setParent(sheet);
  layout->addWidget(page);
  page->setVisible(true);
  const QSignalBlocker block(PageControl);
  PageControl->addTab(sheet, page->windowTitle());
  FShownIndex = PageControl->currentIndex();
  return sheet;
}

void TfmTabbedPage::SetActiveTab(int index) {
  const QSignalBlocker block(PageControl);
  PageControl->setCurrentIndex(index);
  FShownIndex = PageControl->currentIndex();
}

void TfmTabbedPage::PageControlChange(int index) {
  // The sheet being left writes back first, then the new one refreshes.
  TPage* left = SheetPage(PageControl->widget(FShownIndex));
  FShownIndex = index;
  if (left) left->UpdateObject();
  UpdatePage();
}

}  // namespace velmor
