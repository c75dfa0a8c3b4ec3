// The test program's main window: the catalogue of sections on the left, the
// selected section's pages on tabs, and under them the result panel that
// shows the outcome of every driver request of any page.
#pragma once

#include "testprogram/BaseForm.h"
#include "testprogram/PageCatalogue.h"
#include "testprogram/fmuTabbedPage.h"
#include "testprogram/untPages.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QSplitter>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

class QSettings;

namespace velmor {

namespace qt {
class TDigitFilter;
}

// The driver password field: only digits, the full stop and editing keys are
// typed in; a paste is checked before it is made.
class TPasswordEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit TPasswordEdit(QWidget* parent = nullptr);

  // Filters key presses and pastes (from start-up on).
  void SetGuarded();
  // The paste guard: raises for a text that may not be pasted.
  static void CheckPasteText(const QString& text);
  // Pastes the clipboard text after the guard; a refused text is reported
  // through the error handler and nothing is pasted.
  void GuardedPaste();

 signals:
  // The focus went to another control of the window (not to another window,
  // a menu or a popup).
  void left();

 protected:
  void focusOutEvent(QFocusEvent* e) override;

 private:
  qt::TDigitFilter* FFilter = nullptr;
};

class TfmMain : public QMainWindow, public TBaseForm {
  Q_OBJECT

 public:
  using TTickSource = std::function<uint32_t()>;

  // The registry key of the settings, below the organisation's settings.
  static constexpr const char* kRegKey = "SOFTWARE/Quorell/Tests/Lintara/Pravik/Param";

  // Creates the window and everything in it (FormCreate), with the pages
  // built so far, or with the rows of Catalogue.
  explicit TfmMain(QWidget* parent = nullptr);
  explicit TfmMain(std::span<const TCataloguePage> Catalogue, QWidget* parent = nullptr);
  ~TfmMain() override;

  // The clock of the elapsed time: milliseconds, 32-bit, wrapping.
  static void SetTickSource(TTickSource source);
  static uint32_t TickCount();

  TPages* Pages() const { return FPages.get(); }
  TPage* ShownPage() const { return FPage; }
  TfmTabbedPage* SectionPage(int index) const;

  void ShowPage(TPage* Page);
  // Makes active the tab of the selected section holding the page of
  // catalogue row Index (from 0, counted within the section); nothing when
  // that page is not built.
  void SetTab(int Index);
  void LoadParams();
  void SaveParams();
  void UpdateCaption();
  void UpdateLanguage();
  QString DefaultCaption() const;
  void PagesChanged(TPageNotifier* Sender, TChangeType AType);

  // Handlers.
  void ListBoxClick();
  void btnPropertiesClick();
  void btnCloseClick();
  void miShowPropertiesClick();
  void miExitClick();
  void miAboutClick();
  void miRussianClick();
  void miEnglishClick();
  void edtPasswordChange();
  void edtPasswordExit();

  // Controls.
  QWidget* Panel1;
  QLabel* Image1;
  QWidget* pnlMain;
  QListWidget* ListBox;
  QSplitter* Splitter;
  QWidget* pnlSite;
  QWidget* pnlInfo;
  QLineEdit* edtResult;
  QLineEdit* edtInput;
  QLineEdit* edtOutput;
  TPasswordEdit* edtPassword;
  QLineEdit* edtTime;
  QLineEdit* edtOperator;
  QPushButton* btnProperties;
  QPushButton* btnClose;
  QAction* miShowProperties;
  QAction* miExit;
  QAction* miRussian;
  QAction* miEnglish;
  QAction* miAbout;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  // Closing during a long run stops every run first and closes once they
  // have unwound (a page whose handler is on the stack stays alive).
  void closeEvent(QCloseEvent* e) override;

 private:
  void CreateControls();
  void CreatePages(std::span<const TCataloguePage> Catalogue);
  TfmTabbedPage* AddTabbedPage(const QString& Caption);
  void AddTabItem(TfmTabbedPage* Section, TPageFactory Factory, int Position);
  void FitListBox();
  void InitializePages();
  void UpdateListBox();
  void SetLanguageChoice(const char* Value);
  void KeepOnScreen();

  TPage* FPage = nullptr;
  std::unique_ptr<TPages> FPages;
  uint32_t FTickCount = 0;
  int FListWidth = 165;  // the longest section caption's width
  bool FClosePending = false;  // a close waits for the long runs to unwind
};

}  // namespace velmor
