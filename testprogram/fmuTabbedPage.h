// A page that holds several pages on tabs; each section of the main window's
// catalogue is one. Every tab sheet holds exactly one page as its first child.
#pragma once

#include "testprogram/untPages.h"

#include <QTabWidget>

namespace velmor {

class TfmTabbedPage : public TPage {
  Q_OBJECT

 public:
  explicit TfmTabbedPage(QWidget* parent = nullptr);

  // Forwarded to the page of the active tab when it has one.
  void UpdatePage() override;
  void UpdateObject() override;

  // A new tab sheet holding page (client-aligned, visible), captioned with
  // the page's own caption. Returns the sheet.
  QWidget* AddSheet(TPage* page);
  // The page on the active sheet: its first child when that is a page.
  TPage* ActiveSubPage() const;
  // Makes tab index active without any UpdateObject/UpdatePage.
  void SetActiveTab(int index);

  QTabWidget* PageControl;

 private:
  static TPage* SheetPage(QWidget* sheet);
  void PageControlChange(int index);

  int FShownIndex = -1;
};

}  // namespace velmor
