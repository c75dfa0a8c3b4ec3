// The base of every wizard page and the list that owns the pages.
#pragma once

#include <QList>
#include <QWidget>

#include "wizard/PageClasses.h"

namespace wizard {

class TParamPages;

class TParamPage : public QWidget {
  Q_OBJECT
 public:
  explicit TParamPage(QWidget* Parent = nullptr);
  ~TParamPage() override;

  // The main window is closing.
  virtual void CloseEvent() {}
  // Validates, acts and names the next page class in the controller; raises
  // to refuse.
  virtual void Next() {}
  // The user leaves backwards.
  virtual void Prev() {}
  virtual void UpdatePage() {}
  virtual void SetDefaults() {}
  virtual void UpdateObject() {}
  // The user jumps to the start.
  virtual void Home() {}

  // The show handler: run by the frame each time the page is made visible.
  virtual void FormShow() {}

  void SetOwner(TParamPages* AOwner);
  TParamPages* Owner() const { return FOwner; }
  // The page's title for the header (its window title).
  QString Caption() const { return windowTitle(); }

  TParamPage* PrevPage = nullptr;

 private:
  TParamPages* FOwner = nullptr;
};

// Owning list of pages in creation order.
class TParamPages {
 public:
  TParamPages() = default;
  TParamPages(const TParamPages&) = delete;
  TParamPages& operator=(const TParamPages&) = delete;
  ~TParamPages();

  int Count() const { return static_cast<int>(FList.size()); }
  TParamPage* Items(int Index) const { return FList.at(Index); }
  int IndexOf(const TParamPage* Page) const;
  // The first page, in list order, of Class or of a class derived from it.
  TParamPage* PageByClass(TParamPageClass Class) const;
  int IndexByClass(TParamPageClass Class) const;
  // CloseEvent of every page in list order.
  void CloseEvent();
  // Frees every page (each leaves the list as it goes).
  void Clear();

 private:
  friend class TParamPage;
  QList<TParamPage*> FList;
};

}  // namespace wizard
