// The page framework: the two ways of switching buttons, the request bracket,
// the page list and the tabbed page.
#include "common/qt/HandlerGuard.h"
#include "driver/Exceptions.h"
#include "testprogram/BaseForm.h"
#include "testprogram/PageSupport.h"
#include "testprogram/fmuTabbedPage.h"
#include "testprogram/untPages.h"
#include "tests/testprogram/ProbantTesting.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

#include <stdexcept>

namespace velmor::test {
namespace {

// A page with two buttons inside a nested panel and a check box.
class TTwoButtonPage : public TPage {
 public:
  // The buttons sit in an inner panel, so a switch that looked only at the page's direct children
  // would miss them. The page tests therefore also check that the search goes down the widget
  // tree.
  explicit TTwoButtonPage(QWidget* parent = nullptr) : TPage(parent) {
    auto* panel = new QWidget(this);
    auto* l = new QVBoxLayout(panel);
    btnRun = new QPushButton("Run", panel);
    btnRun->setObjectName("btnRun");
    btnOther = new QPushButton("Other", panel);
    btnOther->setObjectName("btnOther");
    chkFlag = new QCheckBox("Flag", panel);
    l->addWidget(btnRun);
    l->addWidget(btnOther);
    l->addWidget(chkFlag);
  }
  // Both overrides only count, so a test can tell from the numbers which page was refreshed and
  // which wrote back.
  void UpdatePage() override { ++updates; }
  void UpdateObject() override { ++leaves; }

  QPushButton* btnRun;
  QPushButton* btnOther;
  QCheckBox* chkFlag;
  int updates = 0;
  int leaves = 0;
  int runStateCalls = 0;

 protected:
  // A disable and enable pair is expected to raise this count by one, not two.
  void AfterEnableButtons() override { ++runStateCalls; }
};

// Adds nothing to its base. It exists so that a lookup by the base class can meet a derived page
// first.
class TDerivedPage : public TTwoButtonPage {
 public:
  using TTwoButtonPage::TTwoButtonPage;
};

// A dialog that uses the marking form.
class TMarkingDialog : public QDialog, public TBaseForm {
 public:
  // QDialog stands first in the base list, so it is already constructed when TBaseForm receives
  // the pointer. Swapping the bases would hand over an unconstructed widget.
  TMarkingDialog() : TBaseForm(this) {
    auto* l = new QVBoxLayout(this);
    btnA = new QPushButton("A", this);
    btnB = new QPushButton("B", this);
    l->addWidget(btnA);
    l->addWidget(btnB);
  }
  QPushButton* btnA;
  QPushButton* btnB;
};

class PageFramework : public ProbantTest {
 protected:
  void SetUp() override {
    ProbantTest::SetUp();
    // The handler captures the fixture, and the order of the entries in the events list is what
    // the bracket test compares.
    PageNotifier().SetOnChange([this](TPageNotifier*, TChangeType t) {
      events << (t == ctStart ? "start" : "stop");
      // What the handler saw of the buttons at this moment.
      if (watched) events << (watched->isEnabled() ? "enabled" : "disabled");
    });
    // An error goes into both lists: errors holds the bare text, events shows where the message
    // fell relative to start and stop.
    qt::SetErrorHandler([this](const QString& m) {
      errors << m;
      events << "error:" + m;
    });
  }
  void TearDown() override {
    // The handler holds a pointer to this fixture, so it has to go before the fixture is
    // destroyed.
    PageNotifier().SetOnChange(nullptr);
    ProbantTest::TearDown();
  }
  QStringList events;
  // While null, only start and stop are logged. When set, it must point to a live button at each
  // notification, because the handler reads its state.
  QPushButton* watched = nullptr;
};

TEST_F(PageFramework, PageBringsEveryButtonBackButADialogKeepsItsOwnDisabledOnes) {
  TTwoButtonPage page;
  page.btnOther->setEnabled(false);  // disabled by the page's own logic
  page.chkFlag->setEnabled(false);
  page.EnableButtons(false);
  EXPECT_FALSE(page.btnRun->isEnabled());
  page.EnableButtons(true);
  EXPECT_TRUE(page.btnRun->isEnabled());
  // The button was off before the pair of calls and is on after it: a page keeps no memory of
  // earlier states.
  EXPECT_TRUE(page.btnOther->isEnabled());
  EXPECT_FALSE(page.chkFlag->isEnabled()) << "check boxes are never switched";
  EXPECT_EQ(page.runStateCalls, 1);

  // The dialog differs from the page: it brings back only what its own disabling call switched
  // off, so B, off beforehand, stays off.
  TMarkingDialog dlg;
  dlg.btnB->setEnabled(false);
  dlg.EnableButtons(false);
  EXPECT_FALSE(dlg.btnA->isEnabled());
  dlg.EnableButtons(true);
  EXPECT_TRUE(dlg.btnA->isEnabled());
  EXPECT_FALSE(dlg.btnB->isEnabled());
}

TEST_F(PageFramework, FocusedButtonGetsTheFocusBack) {
  TTwoButtonPage page;
  page.show();
  // A widget reports focus only inside the active window, so without this activation the assertion
  // below would fail.
  QApplication::setActiveWindow(&page);
  QCoreApplication::processEvents();
  page.btnOther->setFocus();
  ASSERT_TRUE(page.btnOther->hasFocus());
  // Qt takes the focus away from a widget that is disabled, so the page has to remember the button
  // for the later enabling call.
  page.EnableButtons(false);
  EXPECT_EQ(page.FocusedButton(), page.btnOther);
  page.EnableButtons(true);
  EXPECT_TRUE(page.btnOther->hasFocus());
}

// The bracket as a handler uses it, run inside the guard.
void Request(TPage& page, const std::function<void()>& body) {
  // The bracket lives inside the guarded function, so an exception destroys it before the guard
  // handles the error. That is why the expected lists have stop ahead of the error entry.
  RunHandler([&] {
    TButtonBracket bracket(page);
    body();
  });
}

TEST_F(PageFramework, BracketNotifiesAndRestoresButtonsHoweverTheHandlerEnds) {
  struct Case {
    const char* name;
    std::function<void()> body;
    QStringList expected;
  };
  // The state after start is enabled because the notification precedes the switching off, and
  // after stop it is disabled because the buttons come back only afterwards. A nonzero Check
  // leaves the body without a message. If Check(1) returned, the logic_error behind it would be
  // reported and add a fifth entry.
  const Case cases[] = {
      {"success", [] {}, {"start", "enabled", "stop", "disabled"}},
      {"Check(0)", [] { TPage::Check(0); }, {"start", "enabled", "stop", "disabled"}},
      {"Check(1)", [] { TPage::Check(1); throw std::logic_error("not reached"); },
       {"start", "enabled", "stop", "disabled"}},
      {"Check(-1)", [] { TPage::Check(-1); }, {"start", "enabled", "stop", "disabled"}},
      {"other exception", [] { throw Exception(u"Поле пусто"); },
       {"start", "enabled", "stop", "disabled", "error:Поле пусто"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTwoButtonPage page;
    // Each round has its own page, so the pointer is renewed before the next request can notify.
    watched = page.btnRun;
    events.clear();
    errors.clear();
    Request(page, c.body);
    EXPECT_EQ(events, c.expected);
    EXPECT_TRUE(page.btnRun->isEnabled());
    EXPECT_TRUE(page.btnOther->isEnabled());
    // Only the list that ends in an error entry has five items, so its length tells whether one
    // message is due.
    EXPECT_EQ(errors.size(), c.expected.size() == 5 ? 1 : 0);
  }
}

TEST_F(PageFramework, PageListOwnsItsPagesAndFindsDerivedClasses) {
  auto pages = std::make_unique<TPages>();
  EXPECT_FALSE(pages->HasList());
  auto* plain = new TfmTabbedPage;
  auto* base = new TTwoButtonPage;
  auto* derived = new TDerivedPage;
  // The order here, plain, derived, base, decides the results below: base gets index 2, and
  // derived is the first match for TTwoButtonPage. The casts give the braced list a single element
  // type.
  for (TPage* p : {static_cast<TPage*>(plain), static_cast<TPage*>(derived), static_cast<TPage*>(base)})
    p->SetOwner(pages.get());
  EXPECT_EQ(pages->Count(), 3);
  EXPECT_EQ(base->GetIndex(), 2);
  // The first page of the class or a derived one, in list order.
  EXPECT_EQ(pages->PageByClass<TTwoButtonPage>(), derived);
  EXPECT_EQ(pages->PageByClass<TDerivedPage>(), derived);
  // The class asked for need not be a page at all; no entry matches and the result is null.
  EXPECT_EQ(pages->PageByClass<TMarkingDialog>(), nullptr);
  EXPECT_THROW(pages->Items(3), std::out_of_range);
  EXPECT_THROW(pages->Items(-1), std::out_of_range);

  // A page freed elsewhere leaves the list; moving a page changes owner.
  delete derived;
  EXPECT_EQ(pages->Count(), 2);
  TPages other;
  // One call both removes the page from the old list and adds it to the new one, so no page is
  // ever owned twice.
  base->SetOwner(&other);
  EXPECT_EQ(pages->Count(), 1);
  EXPECT_EQ(other.Count(), 1);
  EXPECT_EQ(base->Owner(), &other);
  plain->SetOwner(nullptr);
  EXPECT_EQ(pages->Count(), 0);
  EXPECT_FALSE(pages->HasList()) << "the list goes with its last page";
  // Detaching with a null owner does not free the page, so from then on the caller has to delete
  // it.
  delete plain;

  // Destroying a list frees its pages, pages on tabs of a section included.
  QPointer<TPage> section = new TfmTabbedPage;
  // QPointer turns null when its object is destroyed, which lets the test observe the deletion
  // without touching freed memory.
  QPointer<TPage> sub = new TTwoButtonPage;
  auto list = std::make_unique<TPages>();
  section->SetOwner(list.get());
  sub->SetOwner(list.get());
  // The sub page now belongs to the list and also sits on a sheet of the section, so destroying
  // the list must cope with both ties and free it just once.
  static_cast<TfmTabbedPage*>(section.data())->AddSheet(sub);
  list.reset();
  EXPECT_TRUE(section.isNull());
  EXPECT_TRUE(sub.isNull());
}

TEST_F(PageFramework, TabbedPageForwardsToTheActiveSheetsPageOnly) {
  TfmTabbedPage tabbed;
  auto* first = new TTwoButtonPage;
  first->setWindowTitle("Первая");
  auto* second = new TTwoButtonPage;
  second->setWindowTitle("Вторая");
  // The tab text comes from the window title, so the titles are set before the sheets are added.
  tabbed.AddSheet(first);
  tabbed.AddSheet(second);
  EXPECT_EQ(tabbed.PageControl->tabText(1), "Вторая");

  // QTabWidget makes the first tab added the current one, so this refresh reaches the first page.
  tabbed.UpdatePage();
  EXPECT_EQ(first->updates, 1);
  // A change of tab: the page left writes back, the new one refreshes.
  tabbed.PageControl->setCurrentIndex(1);
  EXPECT_EQ(first->leaves, 1);
  EXPECT_EQ(second->updates, 1);
  // SetActiveTab switches without any call.
  tabbed.SetActiveTab(0);
  EXPECT_EQ(second->leaves, 0);
  EXPECT_EQ(first->updates, 1);

  // A sheet whose first control is no page, and an empty sheet.
  auto* labelSheet = new QWidget;
  new QLabel("x", labelSheet);
  tabbed.PageControl->addTab(labelSheet, "label");
  tabbed.PageControl->addTab(new QWidget, "empty");
  // With no sub page to forward to, both calls must simply do nothing.
  for (int i : {2, 3}) {
    tabbed.SetActiveTab(i);
    EXPECT_EQ(tabbed.ActiveSubPage(), nullptr);
    tabbed.UpdatePage();
    tabbed.UpdateObject();
  }
  // The totals are still those of the single refresh and the single tab change above: 1 + 1
  // updates and 1 + 0 leaves.
  EXPECT_EQ(first->updates + second->updates, 2);
  EXPECT_EQ(first->leaves + second->leaves, 1);
}

}  // namespace
}  // namespace velmor::test
