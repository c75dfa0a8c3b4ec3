// The main window: the catalogue, stored selection and geometry, the result
// panel, the caption, start-up without a driver, the password field and the
// language menu.
#include "common/LangUtils.h"
#include "common/qt/LangSettings.h"
#include "common/VersionInfo.h"
#include "common/qt/Translation.h"
#include "common/qt/untUtilQt.h"
#include "driver/VelmorAbi.h"
#include "driver/untDriver.h"
#include "testprogram/PageCatalogue.h"
#include "testprogram/fmuAbout.h"
#include "testprogram/fmuMain.h"
#include "tests/testprogram/ProbantTesting.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QTest>

#include <algorithm>
#include <deque>
#include <iterator>

namespace velmor::test {
namespace {

// A page with one named edit field and a refresh counter, so that tests can watch storing,
// restoring and refreshing without relying on any catalogue page. Its object names matter: stored
// field keys are dotted paths of object names, as the key ending in "fmRNM.edtINN" in a later test
// shows.
class TEditPage : public TPage {
 public:
  explicit TEditPage(QWidget* parent = nullptr) : TPage(parent) {
    setObjectName("fmEditPage");
    setWindowTitle("Поля");
    edtValue = new QLineEdit(this);
    edtValue->setObjectName("edtValue");
  }
  // Does nothing but count, so a test can tell an action that refreshes the page from one that
  // only switches tabs.
  void UpdatePage() override { ++updates; }
  QLineEdit* edtValue;
  int updates = 0;
};

// Fixture for the main window tests. Each test builds its own TfmMain, usually after preparing the
// driver double or the stored settings, because the constructor already reads both.
class MainWindow : public ProbantTest {
 protected:
  void SetUp() override {
    ProbantTest::SetUp();
    // Must precede the construction of a window: start-up fills the password field from the
    // driver, and tests rely on finding "30" there.
    Ctl().SetInt("Password", 30);
  }
  void TearDown() override {
    // The tick source is static and so outlives a window. The one test that sets it captures a
    // local deque by reference, which would dangle in later tests if the source were not reset
    // here.
    TfmMain::SetTickSource(nullptr);
    ProbantTest::TearDown();
  }
  // Stored values as the previous run would have left them.
  void Store(std::initializer_list<std::pair<const char*, QVariant>> values) {
    // Keys are written exactly as given, so callers have to use the window's own spelling,
    // "MPHeigth" included.
    auto reg = qt::OpenRegistryKey();
    for (const auto& [name, value] : values) reg->setValue(name, value);
    reg->sync();
  }
  // Opens the settings anew for each read. A missing key gives an invalid QVariant whose toInt()
  // is 0, so an expected value other than 0 also proves that the key was written.
  QVariant Stored(const char* name) { return qt::OpenRegistryKey()->value(name); }
  // Gives section `section` (0-based) extra tabs of edit pages.
  static std::vector<TEditPage*> AddTabs(TfmMain& w, int section, int count) {
    std::vector<TEditPage*> pages;
    for (int i = 0; i < count; ++i) {
      auto* p = new TEditPage(&w);
      // Numbering restarts at 1 on every call, so pages added to a second window get the same
      // names as those in the first and find their stored values again.
      p->setObjectName(QString("fmEditPage%1").arg(i + 1));
      p->SetOwner(w.Pages());
      w.SectionPage(section)->AddSheet(p);
      pages.push_back(p);
    }
    return pages;
  }

  // A section with no tabs, so the test's own tabs are its only ones
  // whatever the catalogue holds by now: one whose pages are not built yet,
  // else the last section with its built pages taken off their tabs (they
  // stay in the window's list of pages).
  static int EmptySection(TfmMain& w) {
    // Starts at 1 because section 0 is the one shown by default; selecting the returned section is
    // therefore a real change of row.
    for (int i = 1; i < 12; ++i)
      if (w.SectionPage(i)->PageControl->count() == 0) return i;
    // removeTab() takes a page off the tab control without deleting it. Index 0 is removed each
    // time because the remaining tabs move down.
    QTabWidget* tabs = w.SectionPage(11)->PageControl;
    while (tabs->count() > 0) tabs->removeTab(0);
    return 11;
  }
};

// Pins the shape of the table. The twelve counts add up to 69, and the two spot checks follow from
// them: sections 1 and 2 hold 2 + 6 = 8 rows, so index 7 is the last row of section 2, and index
// 68 is the single row of section 12.
TEST_F(MainWindow, CatalogueTableHoldsTwelveSectionsAndSixtyNinePages) {
  const int perSection[12] = {2, 6, 7, 3, 1, 7, 7, 10, 11, 2, 12, 1};
  int counts[12] = {};
  // Section numbers in the table start at 1. Starting from 1 here also makes the order check stop
  // the test before p.Section - 1 could become a negative index.
  int lastSection = 1;
  for (const TCataloguePage& p : CataloguePages()) {
    ASSERT_GE(p.Section, lastSection) << p.ClassName << ": rows are in catalogue order";
    lastSection = p.Section;
    ++counts[p.Section - 1];
  }
  EXPECT_EQ(CataloguePages().size(), 69u);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(counts[i], perSection[i]) << "section " << i + 1;
  EXPECT_STREQ(CataloguePages()[7].ClassName, "TfmRNM");
  EXPECT_STREQ(CataloguePages()[68].ClassName, "TfmTallix");
}

TEST_F(MainWindow, ListsTwelveSectionsAndTheTabsOfBuiltPages) {
  TfmMain w;
  const QStringList expected = {
      "  01. Состояние",     "  02. ФН сервис",    "  03. ФН чеки (ФФД 1.05-1.2)", "  04. Чеки (ФФД 1.0)",
      "  05. Отчеты",        "  06. Печать текста", "  07. Печать графики",         "  08. Параметры устройства",
      "  09. Сервис",        "  10. БД чеков",     "  11. Прочее",                  "  12. Tallix"};
  ASSERT_EQ(w.ListBox->count(), 12);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(w.ListBox->item(i)->text(), expected[i]);
  // Every built page is a tab of its section, captioned with its own caption.
  for (const TCatalogueSection& s : CatalogueSections()) {
    // The expected list is derived from the table, so the check still holds when a further page
    // gets a factory. Rows with a null Factory have no tab, and comparing whole lists checks the
    // order of the tabs as well as their captions.
    QStringList tabs, built;
    TfmTabbedPage* section = w.SectionPage(s.Number - 1);
    for (int i = 0; i < section->PageControl->count(); ++i) tabs << section->PageControl->tabText(i);
    for (const TCataloguePage& p : CataloguePages())
      if (p.Section == s.Number && p.Factory) built << QString::fromStdU16String(p.Caption);
    EXPECT_EQ(tabs, built) << "section " << s.Number;
  }
  EXPECT_EQ(w.SectionPage(0)->PageControl->tabText(0), "Запросы");
  EXPECT_EQ(w.ShownPage(), w.SectionPage(0));
  EXPECT_EQ(errors, QStringList());
}

TEST_F(MainWindow, StoredPageIndexOutOfRangeShowsTheFirstSection) {
  // Valid rows are 0 to 11. The values -1 and 12 lie just outside on either side and fall back to
  // section 0, while 11 is the last one accepted.
  const struct {
    int stored;
    int shown;
  } cases[] = {{-1, 0}, {12, 0}, {100, 0}, {11, 11}, {4, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    // Has to run before each construction: the window of the preceding round stored its own
    // selection when it was destroyed, and this overwrites it.
    Store({{"PageIndex", c.stored}});
    TfmMain w;
    EXPECT_EQ(w.ListBox->currentRow(), c.shown);
    EXPECT_EQ(w.ShownPage(), w.SectionPage(c.shown));
    // The window is never shown here, so isVisible() would be false for every section.
    // isVisibleTo() asks whether the section would appear if the window did.
    EXPECT_TRUE(w.SectionPage(c.shown)->isVisibleTo(&w));
  }
}

TEST_F(MainWindow, TabIndexOutsideTheSectionKeepsTheActiveTab) {
  TfmMain w;
  const int s = EmptySection(w);
  auto pages = AddTabs(w, s, 2);
  w.ListBox->setCurrentRow(s);
  // Moves off tab 0 first, so that an index wrongly falling back to the first tab would be noticed
  // below.
  w.SetTab(1);
  ASSERT_EQ(w.SectionPage(s)->PageControl->currentIndex(), 1);
  // With two tabs the valid indexes are 0 and 1; 2 is the first one past the end.
  for (int index : {9, 2, -1}) {
    SCOPED_TRACE(index);
    w.SetTab(index);
    EXPECT_EQ(w.SectionPage(s)->PageControl->currentIndex(), 1);
  }
  w.SetTab(0);
  EXPECT_EQ(w.SectionPage(s)->PageControl->currentIndex(), 0);
  EXPECT_EQ(pages[0]->updates + pages[1]->updates, 1) << "SetTab refreshes nothing; showing the section did";
}

// Saves from one window and restores into another. The inner scope matters, because the values are
// written when the first window is destroyed.
TEST_F(MainWindow, GeometrySelectionAndFieldsRoundTripWithoutPasswords) {
  int s = 0;
  {
    TfmMain w;
    s = EmptySection(w);
    auto pages = AddTabs(w, s, 2);
    pages[1]->edtValue->setText("Значение 1");
    w.ListBox->setCurrentRow(s);
    w.SectionPage(s)->PageControl->setCurrentIndex(1);
    w.edtPassword->setText("30");
    w.resize(700, 480);
    w.move(30, 40);
  }
  EXPECT_EQ(Stored("PageIndex").toInt(), s);
  EXPECT_EQ(Stored("TabIndex").toInt(), 1);
  EXPECT_EQ(Stored("MPWidth").toInt(), 700);
  EXPECT_EQ(Stored("MPHeigth").toInt(), 480);
  EXPECT_EQ(Stored("MPTop").toInt(), 40);
  EXPECT_EQ(Stored("MPLeft").toInt(), 30);
  auto all = qt::OpenRegistryKey();
  // Without this check the loop over the keys would pass on an empty store and prove nothing.
  ASSERT_FALSE(all->allKeys().isEmpty());
  for (const QString& key : all->allKeys())
    EXPECT_FALSE(key.contains("Password", Qt::CaseInsensitive)) << key.toStdString();

  TfmMain w;
  auto pages = AddTabs(w, s, 2);
  // The constructor's own restore ran before the test's pages existed. Loading again after AddTabs
  // reaches their fields, whose keys match because section, tab order and object names are the
  // same as in the first window.
  w.LoadParams();
  EXPECT_EQ(pages[1]->edtValue->text(), "Значение 1");
  EXPECT_EQ(w.ListBox->currentRow(), s);
  EXPECT_EQ(w.SectionPage(s)->PageControl->currentIndex(), 1);
  EXPECT_EQ(w.size(), QSize(700, 480));
  EXPECT_EQ(w.pos(), QPoint(30, 40));
  EXPECT_EQ(w.edtPassword->text(), "30") << "the password comes from the driver";
}

TEST_F(MainWindow, LoadingSetsPlainComboBoxesToTheirFirstItem) {
  // Declared without Q_OBJECT, so its meta-object still gives the class name "QComboBox". Telling
  // the two boxes apart therefore takes the real C++ type, not the meta-object's name.
  class TOwnCombo : public QComboBox {
   public:
    using QComboBox::QComboBox;
  };
  TfmMain w;
  auto pages = AddTabs(w, 3, 1);
  auto* plain = new QComboBox(pages[0]);
  plain->setObjectName("cbPlain");
  auto* own = new TOwnCombo(pages[0]);
  own->setObjectName("cbOwn");
  for (QComboBox* cb : {plain, static_cast<QComboBox*>(own)}) {
    cb->addItems({"a", "b", "c"});
    // Index 2 differs from the expected reset value 0, so a box that was reset and one that was
    // left alone cannot be confused.
    cb->setCurrentIndex(2);
  }
  w.LoadParams();  // nothing stored for them
  EXPECT_EQ(plain->currentIndex(), 0);
  EXPECT_EQ(own->currentIndex(), 2) << "only combo boxes of exactly that class";
}

TEST_F(MainWindow, RestoredGeometryStaysOnTheAvailableScreen) {
  const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
  // Each value but the height breaks a limit: too wide, above the top edge and beyond the right
  // edge. The window has to be both shrunk and moved to fit.
  Store({{"MPWidth", avail.width() + 500}, {"MPHeigth", 400}, {"MPTop", -300}, {"MPLeft", avail.right() + 1000}});
  TfmMain w;
  EXPECT_LE(w.width(), avail.width());
  EXPECT_GE(w.x(), avail.left());
  EXPECT_GE(w.y(), avail.top());
  // Uses left() + width() because QRect::right() is one less: for left 0 and width 1920 it returns
  // 1919.
  EXPECT_LE(w.x() + w.frameGeometry().width(), avail.left() + avail.width());
}

// A request that returns an error code must still fill every field of the panel. The elapsed time
// is checked across the wrap of the 32-bit counter: 0x00000010 - 0xFFFFFFF0 is 0x20 in unsigned
// arithmetic, which gives the 32 ms expected below.
TEST_F(MainWindow, FailingRequestStillFillsTheResultPanelAcrossATickWrap) {
  Ctl().ScriptResults("GetECRStatus", {1});
  Ctl().ScriptOutput("GetECRStatus", "ResultCodeDescription", OleVariant::FromString(u"Неизвестная команда"));
  Ctl().ScriptOutput("GetECRStatus", "ECRInput", OleVariant::FromString(u"02 05 11 1E 00 00 00 0A"));
  Ctl().ScriptOutput("GetECRStatus", "ECROutput", OleVariant::FromString(u"06 02 03 11 01"));
  Ctl().SetInt("OperatorNumber", 30);
  TfmMain w;
  std::deque<uint32_t> ticks = {0xFFFFFFF0u, 0x00000010u};
  // Installed after the window is built, so start-up cannot use up the first reading.
  TfmMain::SetTickSource([&] {
    const uint32_t t = ticks.front();
    // The last value stays in the deque, so front() is valid however often the clock is read, and
    // extra reads after the end return the same time.
    if (ticks.size() > 1) ticks.pop_front();
    return t;
  });
  w.edtResult->setText("old");
  Click(&w, "btnEcrStatus");
  EXPECT_EQ(w.edtResult->text(), "(1) Неизвестная команда");
  EXPECT_EQ(w.edtTime->text(), "32 мс");
  EXPECT_EQ(w.edtOperator->text(), "30");
  EXPECT_EQ(w.edtInput->text(), "02 05 11 1E 00 00 00 0A");
  EXPECT_EQ(w.edtOutput->text(), "06 02 03 11 01");
  EXPECT_EQ(errors, QStringList());
}

TEST_F(MainWindow, SecondClickWaitingDuringARequestDoesNotRunInsideIt) {
  SetFNModel();
  TfmMain w;
  QPushButton* button = Button(&w, "btnEcrStatus");
  int runs = 0;
  Ctl().OnCall("GetECRStatus", [&](RecordingControl&, int) { ++runs; });
  // A click that waits in the queue while the first request starts; were
  // events processed at the start of the request, it would run inside it.
  QObject::connect(button, &QPushButton::pressed, &w, [&] {
    // pressed is emitted before clicked, so this second click is already queued when the first
    // request begins. The queued click presses the button too; the single-shot connection keeps it
    // from queueing a third one.
    QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection);
  }, Qt::SingleShotConnection);
  button->click();
  EXPECT_EQ(runs, 1);
  // Delivers the queued click. Until here nothing in the test has processed events, so a higher
  // count above could only come from the request itself.
  QCoreApplication::processEvents();
  EXPECT_EQ(runs, 2) << "the waiting click runs after the first request";
}

// Separates two kinds of failure: one while reading a value for the panel, which is not reported,
// and one while creating the driver, which is reported exactly once.
TEST_F(MainWindow, FailureInsideTheResultPanelIsSwallowed) {
  SetFNModel();
  TfmMain w;
  Ctl().ScriptFailure("ECRInput", VELMOR_E_FAIL, u"Сбой чтения");
  Click(&w, "btnShortEcrStatus");
  EXPECT_EQ(errors, QStringList());
  EXPECT_EQ(w.edtResult->text(), "");

  // A driver that cannot be created: the page's own handler reports it once.
  FreeDriver();
  // Takes effect only because the driver was released just before; the next request then has to
  // create a new one.
  factory.FailCreation();
  Click(&w, "btnEcrStatus");
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].startsWith("Ошибка создания объекта драйвера: ")) << errors[0].toStdString();
  // A failed request must leave its button usable for another try.
  EXPECT_TRUE(Button(&w, "btnEcrStatus")->isEnabled());
}

TEST_F(MainWindow, CaptionNamesTheConnection) {
  TfmMain w;
  const QString base = "Тест Tarvik " + QString::fromStdString(GetFileVersionInfoStr()) + " (64-bit)";
  EXPECT_EQ(w.DefaultCaption(), base);
  Ctl().SetInt("ComNumber", 3);
  Ctl().SetInt("BaudRate", 6);
  Ctl().SetStr("ComputerName", u"kassa-2");
  Ctl().SetStr("IPAddress", u"192.168.1.5");
  Ctl().SetInt("TCPPort", 7778);
  // ComNumber is shown as it is, but BaudRate is a code: 6 appears as 115200 here and 12 as 4800
  // further down. Types 1 and 2 share one form. The types without a suffix come after those with
  // one, so text left over from an earlier caption would show up.
  const struct {
    int type;
    const char* suffix;
  } cases[] = {{0, " [Serial: COM3 Baudrate 115200]"},
               {1, " [DCOM:kassa-2 COM3 Baudrate 115200]"},
               {2, " [DCOM:kassa-2 COM3 Baudrate 115200]"},
               {6, " [TCP: 192.168.1.5: 7778]"},
               {3, ""},
               {-1, ""}};
  for (const auto& c : cases) {
    Ctl().SetInt("ConnectionType", c.type);
    w.UpdateCaption();
    EXPECT_EQ(w.windowTitle(), base + c.suffix) << c.type;
  }
  // After every request too.
  Ctl().SetInt("ConnectionType", 0);
  Ctl().SetInt("BaudRate", 12);
  Click(&w, "btnDriverVersion");
  EXPECT_EQ(w.windowTitle(), base + " [Serial: COM3 Baudrate 4800]");
}

TEST_F(MainWindow, StartWithoutDriverReportsOnceAndFinishesStartUp) {
  // Set before the window exists, so the failure happens during start-up itself.
  factory.FailCreation();
  TfmMain w;
  ASSERT_EQ(errors.size(), 1) << errors.join("|").toStdString();
  EXPECT_TRUE(errors[0].startsWith("Ошибка создания объекта драйвера: "));
  EXPECT_EQ(w.windowTitle(), w.DefaultCaption());
  EXPECT_EQ(w.edtPassword->text(), "");
  // Taken from the current language instead of a fixed value, so the test holds whichever language
  // is active.
  const bool english = GetLanguage() == "EN";
  EXPECT_EQ(w.miEnglish->isChecked(), english);
  EXPECT_EQ(w.miRussian->isChecked(), !english);
  EXPECT_EQ(w.ListBox->count(), 12);
  EXPECT_EQ(w.ShownPage(), w.SectionPage(0));
  // The paste guard is in place.
  QGuiApplication::clipboard()->setText("1a");
  // "1a" is no number, so the paste is refused with one message and the field stays empty.
  // Together with the start-up failure that makes two errors.
  w.edtPassword->GuardedPaste();
  EXPECT_EQ(w.edtPassword->text(), "");
  EXPECT_EQ(errors.size(), 2);
}

TEST_F(MainWindow, PasswordFieldFiltersKeysConvertsAndGuardsPastes) {
  TfmMain w;
  ASSERT_EQ(w.edtPassword->text(), "30");
  // clear() is a change made by code and reports nothing, as the empty error list below confirms.
  // Emptying the field with the Delete key, as a later test does, counts as an edit and raises a
  // conversion error.
  w.edtPassword->clear();
  // The letter is dropped by the key filter, and the accepted digits reach the driver without the
  // field being left.
  QTest::keyClicks(w.edtPassword, "12a");
  EXPECT_EQ(w.edtPassword->text(), "12");
  EXPECT_EQ(Ctl().Value("Password").ToInteger(), 12);
  EXPECT_EQ(errors, QStringList());

  // The full stop is let through and fails the conversion; Password stays.
  QTest::keyClicks(w.edtPassword, ".");
  EXPECT_EQ(w.edtPassword->text(), "12.");
  EXPECT_EQ(errors.size(), 1);
  EXPECT_EQ(Ctl().Value("Password").ToInteger(), 12);
  // Leaving the field rewrites it from the driver.
  w.edtPasswordExit();
  EXPECT_EQ(w.edtPassword->text(), "12");

  errors.clear();
  // An empty error means that none is expected, "*" means exactly one of any wording, and other
  // text must match exactly. The order matters: both refused pastes leave "12" in place, and the
  // last one builds on it.
  const struct {
    QString clip;
    QString text;
    QString error;
  } pastes[] = {
      {"12a", "12", "*"},
      {QString(1025, u'1'), "12", "Некорректное значение в поле \"Password\""},
      {"45", "1245", ""},
  };
  for (const auto& p : pastes) {
    SCOPED_TRACE(p.clip.left(10).toStdString());
    errors.clear();
    QGuiApplication::clipboard()->setText(p.clip);
    w.edtPassword->setFocus();
    // Puts the cursor at the end with nothing selected, so "45" is appended to "12" and gives
    // "1245"; with the text selected it would replace it.
    w.edtPassword->end(false);
    QTest::keySequence(w.edtPassword, QKeySequence::Paste);
    EXPECT_EQ(w.edtPassword->text(), p.text);
    if (p.error.isEmpty())
      EXPECT_EQ(errors, QStringList());
    else if (p.error == "*")
      EXPECT_EQ(errors.size(), 1);
    else
      EXPECT_EQ(errors, QStringList{p.error});
  }
  EXPECT_EQ(Ctl().Value("Password").ToInteger(), 1245);
}

TEST_F(MainWindow, ResultPanelShowsTheStartOfLongTexts) {
  const QString text = QString("оплат меньше итога чека: ") + QString(175, u'x');
  Ctl().ScriptResults("GetECRStatus", {69});
  Ctl().ScriptOutput("GetECRStatus", "ResultCodeDescription", OleVariant::FromString(text.toStdU16String()));
  Ctl().ScriptOutput("GetECRStatus", "ECRInput", OleVariant::FromString(QString(300, u'F').toStdU16String()));
  TfmMain w;
  w.show();
  Click(&w, "btnEcrStatus");
  ASSERT_TRUE(w.edtResult->text().startsWith("(69) оплат меньше итога чека"));
  // QLineEdit::setText() leaves the cursor at the end, which scrolls a long text to its tail. The
  // panel has to move the cursor back to 0 for the result code to be seen.
  EXPECT_EQ(w.edtResult->cursorPosition(), 0) << "the code and the start of the text are in view";
  EXPECT_EQ(w.edtInput->cursorPosition(), 0);
}

// Losing the focus rewrites the field from the driver only when another control of the same window
// takes it. Otherwise a message box about a bad entry would wipe out the text the user is about to
// correct.
TEST_F(MainWindow, PasswordFieldIsRewrittenOnlyWhenTheFocusMovesWithinTheWindow) {
  TfmMain w;
  w.show();
  w.activateWindow();
  QCoreApplication::processEvents();
  w.edtPassword->setFocus();
  w.edtPassword->selectAll();
  QTest::keyClick(w.edtPassword, Qt::Key_Delete);
  ASSERT_EQ(w.edtPassword->text(), "");
  ASSERT_EQ(errors.size(), 1) << "an empty field is no number";

  // The conversion error's box takes the focus, OK gives it back.
  QMessageBox box(QMessageBox::Critical, "Probant", errors[0], QMessageBox::Ok, &w);
  box.show();
  box.activateWindow();
  // activateWindow() is only a request to the window system; this call makes Qt itself treat the
  // box as active.
  QApplication::setActiveWindow(&box);
  QCoreApplication::processEvents();
  // If the focus had not really moved to the box, the check for an unchanged field below would
  // prove nothing.
  ASSERT_FALSE(w.edtPassword->hasFocus());
  box.close();
  w.activateWindow();
  QApplication::setActiveWindow(&w);
  QCoreApplication::processEvents();
  // A menu's popup neither.
  QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
  // sendEvent() delivers the event at once and the focus does not really move, so only the
  // handler's reaction to the popup reason is tested.
  QCoreApplication::sendEvent(w.edtPassword, &popup);
  // The failed conversion left the driver's password at 30, so a rewrite by either focus change
  // would show "30" here.
  EXPECT_EQ(w.edtPassword->text(), "");

  w.edtPassword->setFocus();
  QTest::keyClicks(w.edtPassword, "5");
  EXPECT_EQ(Ctl().Value("Password").ToInteger(), 5);
  EXPECT_EQ(w.edtPassword->text(), "5");
  // Leaving for another control of the window rewrites it from the driver.
  Ctl().SetInt("Password", 29);
  w.btnClose->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(w.edtPassword->text(), "29");
}

// Sheet names in the stored keys come from a page's row in the catalogue, not from its tab
// position. A page that gets built later therefore must not shift the stored fields or the stored
// tab of the pages after it.
TEST_F(MainWindow, StoredFieldsAndTabFollowTheCatalogueRowWhateverJoinsBefore) {
  class TJoined : public TPage {
   public:
    explicit TJoined(QWidget* parent) : TPage(parent) {
      setObjectName("fmJoined");
      setWindowTitle("Joined");
    }
  };
  const int rnmSection = 1;
  // The row right before "РНМ" is left out of the first build and joins in
  // the next one.
  std::vector<TCataloguePage> before(CataloguePages().begin(), CataloguePages().end());
  auto rnm = std::find_if(before.begin(), before.end(),
                          [](const TCataloguePage& row) { return std::string_view(row.ClassName) == "TfmRNM"; });
  // Guards the std::prev() calls below, which need a row in front of the one found. It does not
  // catch a failed search, which would give end().
  ASSERT_NE(rnm, before.begin());
  const std::string joining = std::prev(rnm)->ClassName;
  // The row stays in the table and only loses its page. "РНМ" thus remains the sixth row of its
  // section while its tab index is one lower than in the next build.
  std::prev(rnm)->Factory = nullptr;
  {
    TfmMain w(before);
    TfmTabbedPage* section = w.SectionPage(rnmSection);
    const int tab = section->PageControl->count() - 1;
    ASSERT_EQ(section->PageControl->tabText(tab), "РНМ");
    section->SubPage(tab)->findChild<QLineEdit*>("edtINN")->setText("7701234567");
    w.ListBox->setCurrentRow(rnmSection);
    section->PageControl->setCurrentIndex(tab);
  }
  // The sheet is named by the sixth row of the section, and the page's own
  // layout adds nothing to the name of a field.
  EXPECT_EQ(Stored("fmMain.Client.pnlMain.Splitter.pnlSite.fmTabbedPage2.PageControl.TabSheet6.fmRNM.edtINN").toString(),
            "7701234567");
  EXPECT_TRUE(qt::OpenRegistryKey()->contains(
      "fmMain.Client.pnlMain.Splitter.pnlSite.fmTabbedPage2.PageControl.TabSheet1.fmFN.edtRequestType"));
  // The next build: a page joins the section before "РНМ".
  std::vector<TCataloguePage> catalogue = before;
  for (TCataloguePage& row : catalogue)
    if (row.ClassName == joining) row.Factory = &CreatePage<TJoined>;
  // Restores in the constructor, with the full set of pages already present. The stored tab must
  // lead to "РНМ" although its tab index has grown by one.
  TfmMain w(catalogue);
  TfmTabbedPage* section = w.SectionPage(rnmSection);
  const int tab = section->PageControl->currentIndex();
  EXPECT_EQ(section->PageControl->tabText(tab), "РНМ") << "the stored tab is the same page";
  EXPECT_EQ(section->SubPage(tab)->findChild<QLineEdit*>("edtINN")->text(), "7701234567");
  EXPECT_EQ(section->PageControl->tabText(tab - 1), "Joined");
}

TEST_F(MainWindow, LanguageMenuStoresTheChoiceAndAsksForARestartEveryTime) {
  TfmMain w;
  w.miEnglish->trigger();
  // The item is already checked by now; choosing it again must still store the choice and show the
  // message, hence two boxes.
  w.miEnglish->trigger();
  EXPECT_TRUE(w.miEnglish->isChecked());
  EXPECT_FALSE(w.miRussian->isChecked());
  EXPECT_EQ(ReadLanguageChoice(), "EN");
  ASSERT_EQ(dialogs.Boxes().size(), 2u);
  for (const auto& box : dialogs.Boxes()) {
    EXPECT_EQ(box.Parent, &w);
    EXPECT_EQ(box.Icon, QMessageBox::Information);
    EXPECT_EQ(box.Title, "Внимание");
    EXPECT_EQ(box.Text, "Для измения языка необходимо перезапустить приложение");
  }
  w.miRussian->trigger();
  EXPECT_TRUE(w.miRussian->isChecked());
  EXPECT_FALSE(w.miEnglish->isChecked());
  EXPECT_EQ(ReadLanguageChoice(), "RU");
}

TEST_F(MainWindow, PropertiesButtonRereadsPasswordAndRefreshesTheShownPage) {
  TfmMain w;
  const int s = EmptySection(w);
  auto pages = AddTabs(w, s, 1);
  w.ListBox->setCurrentRow(s);
  // Read after the section was selected, since showing it refreshes the page as well. Only the
  // refresh caused by the button is counted.
  const int before = pages[0]->updates;
  // The double changes Password as part of the ShowProperties call, as a user would in the dialog.
  // The call also returns -1, so the test shows that the password is reread and the page refreshed
  // even when the request fails.
  Ctl().ScriptOutput("ShowProperties", "Password", OleVariant::FromInteger(77));
  Ctl().ScriptResults("ShowProperties", {-1});
  Ctl().ScriptOutput("ShowProperties", "ResultCodeDescription", OleVariant::FromString(u"Диалог недоступен"));
  Click(&w, "btnProperties");
  EXPECT_EQ(w.edtPassword->text(), "77");
  EXPECT_EQ(w.edtResult->text(), "(-1) Диалог недоступен") << "the failure is shown like any request's";
  EXPECT_EQ(pages[0]->updates, before + 1);
  EXPECT_EQ(errors, QStringList());
  // Drops the button's call from the journal, so the comparison below sees only what the menu item
  // does.
  Ctl().ClearJournal();
  w.miShowProperties->trigger();
  EXPECT_EQ(Ctl().Calls(), std::vector<std::string>{"ShowProperties"});
}

TEST_F(MainWindow, EnglishCatalogueTranslatesSectionsButNotTheLastOne) {
  // Comes before the window is built, since the section names are put into the list at
  // construction. A count of 0 would mean that no catalogue was loaded and the English texts could
  // not appear.
  ASSERT_GT(qt::LoadTranslations(QCoreApplication::applicationDirPath() + "/locale", "en"), 0);
  {
    TfmMain w;
    EXPECT_EQ(w.ListBox->item(0)->text(), "  01. Status");
    EXPECT_EQ(w.ListBox->item(10)->text(), "  11. Other");
    EXPECT_EQ(w.ListBox->item(11)->text(), "  12. Tallix");
  }
  qt::UnloadTranslations();
}

TEST_F(MainWindow, AboutMenuShowsTheBoxAboveTheWindowWithTheDriversVersion) {
  Ctl().SetStr("DriverVersion", u"4.13.0.594");
  TfmMain w;
  QString driverVersion;
  QWidget* parent = nullptr;
  // Runs in place of the dialog's own event loop, so the test does not block. It reads the label
  // while the box is open, and the cast to a reference throws if some other dialog is shown.
  dialogs.OnExec = [&](QDialog& box) {
    parent = box.parentWidget();
    driverVersion = dynamic_cast<TfmAbout&>(box).lblVersionDrv2->text();
    return static_cast<int>(QDialog::Accepted);
  };
  w.miAbout->trigger();
  EXPECT_EQ(parent, &w);
  EXPECT_EQ(driverVersion, "4.13.0.594");
}

}  // namespace
}  // namespace velmor::test
