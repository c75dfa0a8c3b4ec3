// The wizard's main window: header, page area and the navigation buttons.
#pragma once

#include <QWidget>

#include "wizard/Controller.h"
#include "wizard/ParamPage.h"

class QApplication;
class QLabel;
class QPushButton;
class QStackedLayout;
class QToolButton;

namespace wizard {

// One row of the page table: the class, the title and how to make the page.
struct TPageRow {
  TParamPageClass Class;
  const char* Title;
  TParamPage* (*Create)();
};
// The 32 page instances in their fixed order.
const TPageRow* PageTable();
int PageTableCount();

class TfmMain : public QWidget, public IWizardFrame {
  Q_OBJECT
 public:
  explicit TfmMain(QWidget* Parent = nullptr);
  ~TfmMain() override;

  // IWizardFrame
  void Next() override;
  void Home() override;
  void EnableNext(bool AEnable) override;
  void EnablePrev(bool AEnable) override;
  void EnableHome(bool AEnable) override;
  void EnableSettings(bool AEnable) override;
  TParamPage* FindPageByClass(TParamPageClass APage) const override;

  void ShowPage(int Index);
  // The move of "Далее >" after the current page's Next: to the first page
  // of Class (page 0 when the graph names no such page), remembering where
  // the user came from.
  void MoveTo(TParamPageClass Class);
  void btnNextClick();
  void btnPrevClick();
  void btnHomeClick();
  void btnMenuClick();

  TParamPages& Pages() { return FPages; }
  int PageIndex() const { return FIndex; }
  QString HeaderCaption() const;

  // The client size at design.
  static QSize DesignSize() { return {730, 458}; }
  // The window's size by its rule: the design size, grown to what the
  // largest page needs with the header and the button bar, and never beyond
  // Available (the screen's free area; an invalid size sets no bound).
  QSize InitialSize(const QSize& Available) const;

  // The program folder with a trailing separator (where "Zarnix.ini" is looked
  // for); tests may point it elsewhere before the window is created.
  static QString ModFilePath();
  static void SetModFilePathForTest(const QString& Path);

 protected:
  void showEvent(QShowEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;

 private:
  void FormCreate();
  void FormShow();
  void CreatePages();
  void AddPage(TParamPage* Page);

  TParamPages FPages;
  int FIndex = -1;
  bool FShown = false;
  QLabel* pnlTop = nullptr;
  QWidget* pnlSite = nullptr;
  QStackedLayout* FStack = nullptr;
  QWidget* pnlBottom = nullptr;
  QWidget* pnlButtons = nullptr;
  QToolButton* btnHome = nullptr;
  QPushButton* btnPrev = nullptr;
  QPushButton* btnNext = nullptr;
  QToolButton* btnMenu = nullptr;
};

// The caption: "Regalis <major.minor.build> (64-bit)", " [Zarnix]" in chain mode.
QString WizardCaption(bool ZarnixMode);

// What the work-mode page takes from the shared registration texts: the
// time zones and the reason-code dialog of the run (velmor::fmReasonCodes,
// looked up when the page asks). Installed before the pages are created.
void InstallReasonCodesLink();

// The program's run: the work-mode page's link, the main window, the
// reason-code dialog of the run (it keeps nothing in the settings), then the
// message loop.
int RunWizard(QApplication& App);

}  // namespace wizard
