// A page that holds several pages on tabs; each section of the main window's
// catalogue is one. Every tab sheet is a scroll area holding exactly one
// page; the sheet is named by the page's row in the catalogue section.
#pragma once

#include "testprogram/untPages.h"

#include <QScrollArea>
#include <QTabWidget>

#include <vector>

namespace velmor {

class TfmTabbedPage : public TPage {
  Q_OBJECT

 public:
  explicit TfmTabbedPage(QWidget* parent = nullptr);

  // Forwarded to the page of the active tab when it has one.
  void UpdatePage() override;
  void UpdateObject() override;

  // A new tab sheet "TabSheet<Position + 1>" holding page (filling the
  // sheet, scrolled when it needs more room, visible), captioned with the
  // page's own caption. Position is the page's row in its catalogue section
  // (from 0); -1 takes the row after the last one added. Returns the sheet.
  QScrollArea* AddSheet(TPage* page, int Position = -1);
  // A new tab sheet for the page of catalogue row Position, not yet added:
  // building the page right inside it (PageParent) spares moving it there.
  static QScrollArea* NewSheet(int Position);
  static QWidget* PageParent(QScrollArea* Sheet) { return Sheet->viewport(); }
  // Adds Sheet, made by NewSheet, holding page.
  void AddSheet(QScrollArea* Sheet, TPage* page);
  // The page on the active sheet.
  TPage* ActiveSubPage() const;
  // The page on tab index, or none.
  TPage* SubPage(int index) const;
  // Makes tab index active without any UpdateObject/UpdatePage.
  void SetActiveTab(int index);
  // The catalogue row of tab index (-1 when there is no such tab), and the
  // tab of a catalogue row (-1 when that page is not on this section).
  int TabPosition(int index) const;
  int TabOfPosition(int Position) const;

  QTabWidget* PageControl;

 private:
  static TPage* SheetPage(QWidget* sheet);
  void PageControlChange(int index);

  int FShownIndex = -1;
  std::vector<int> FPositions;  // catalogue row of each tab
};

}  // namespace velmor
