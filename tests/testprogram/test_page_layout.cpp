// Every built page as the user meets it: at the design size and on a laptop
// screen no caption is cut, nothing needs scrolling sideways, report memos
// are wide enough to read, and the window never grows taller than a
// 1366 x 768 screen leaves. The walk takes every page of the catalogue that
// is built, so pages joining later are held to the same rules.
#include "testprogram/PageCatalogue.h"
#include "testprogram/fmuDump.h"
#include "testprogram/fiscalstorage/fmuSelectFNDocumentRange.h"
#include "testprogram/fmuMain.h"
#include "tests/testprogram/ProbantTesting.h"

#include <QAbstractSpinBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QHeaderView>

#include <climits>
#include <string>

namespace velmor::test {
namespace {

// The laptop screen: 1366 x 768. Where the screen is not that one, a desktop
// panel of 40 pixels and a title bar of at least 30 are allowed for.
constexpr int kLaptopWidth = 1366;
constexpr int kLaptopHeight = 768;
constexpr int kPanel = 40;
constexpr int kTitleBar = 30;
// Set in the child process that runs on the laptop screen.
constexpr const char* kScreenVariable = "PROBANT_TEST_SCREEN";

class PageLayout : public ProbantTest {
 protected:
  void SetUp() override {
    ProbantTest::SetUp();
    Ctl().SetInt("Password", 30);
    SetFNModel();
  }

  static QString Name(const QWidget* w) {
    return QString("%1 %2 \"%3\"")
        .arg(w->metaObject()->className(), w->objectName(), w->property("text").toString().left(40));
  }

  // What the rules find wrong on the page (or dialog) shown with Width
  // pixels for it, one line each.
  static QStringList Faults(QWidget* page, int Width) {
    QStringList faults;
    if (page->minimumSizeHint().width() > Width)
      faults << QString("needs %1 pixels of width, has %2").arg(page->minimumSizeHint().width()).arg(Width);
    for (QWidget* c : page->findChildren<QWidget*>()) {
      if (!c->isVisibleTo(page)) continue;
      const bool captioned = qobject_cast<QPushButton*>(c) || qobject_cast<QLabel*>(c) ||
                             qobject_cast<QCheckBox*>(c) || qobject_cast<QComboBox*>(c);
      if (captioned && c->width() < c->sizeHint().width())
        faults << QString("%1 is %2 wide, needs %3").arg(Name(c)).arg(c->width()).arg(c->sizeHint().width());
    }
    // A report memo: half the page's width, or below every field.
    for (auto* memo : page->findChildren<QPlainTextEdit*>("Memo")) {
      if (2 * memo->width() >= page->width()) continue;
      const int top = memo->mapTo(page, QPoint(0, 0)).y();
      for (QWidget* f : page->findChildren<QWidget*>()) {
        const bool field = qobject_cast<QLineEdit*>(f) || qobject_cast<QComboBox*>(f) ||
                           qobject_cast<QCheckBox*>(f) || qobject_cast<QAbstractSpinBox*>(f);
        if (!field || !f->isVisibleTo(page) || f->parentWidget() == memo || memo->isAncestorOf(f) ||
            qobject_cast<QAbstractSpinBox*>(f->parentWidget()))
          continue;
        if (f->mapTo(page, QPoint(0, f->height())).y() > top)
          faults << QString("the memo (%1 of %2 pixels wide) has %3 beside it")
                        .arg(memo->width())
                        .arg(page->width())
                        .arg(Name(f));
      }
    }
    return faults;
  }

  // Visits every built page in the window at its present size; the window
  // with its frame must never need more height than Available.
  void Walk(TfmMain& w, const char* size, int Available) {
    int visited = 0;
    for (int s = 0; s < w.ListBox->count(); ++s) {
      w.ListBox->setCurrentRow(s);
      TfmTabbedPage* section = w.SectionPage(s);
      for (int t = 0; t < section->PageControl->count(); ++t) {
        section->PageControl->setCurrentIndex(t);
        QCoreApplication::processEvents();
        TPage* page = section->SubPage(t);
        ASSERT_NE(page, nullptr);
        ++visited;
        EXPECT_EQ(Faults(page, qobject_cast<QScrollArea*>(section->PageControl->widget(t))->viewport()->width()),
                  QStringList())
            << size << ": " << page->objectName().toStdString();
      }
      // The window never asks for more height than the laptop leaves.
      const int frame = std::max(w.frameGeometry().height() - w.height(), kTitleBar);
      const int minimum = std::max(w.minimumSizeHint().height(), w.minimumHeight());
      EXPECT_LE(minimum + frame, Available) << size << ": after section " << s + 1;
    }
    int built = 0;
    for (const TCataloguePage& p : CataloguePages()) built += p.Factory != nullptr;
    EXPECT_EQ(visited, built);
  }

  // The memory dump viewer of the dump pages, opened over the window as they
  // open it, with a dump of many rows: the same rules, the 16 bytes of a row
  // without scrolling sideways and none of its texts cut, and the whole
  // dialog on the screen.
  void ViewDump(TfmMain& w, const char* size, const QRect& Available) {
    bool shown = false;
    dialogs.OnExec = [&](QDialog& d) {
      shown = true;
      d.show();
      QCoreApplication::processEvents();
      auto& viewer = dynamic_cast<TfmDump&>(d);
      EXPECT_EQ(Faults(&viewer, viewer.width()), QStringList()) << size;
      EXPECT_EQ(viewer.Grid->horizontalScrollBar()->maximum(), 0) << size << ": a row needs scrolling sideways";
      const int frame = std::max(viewer.frameGeometry().height() - viewer.height(), kTitleBar);
      EXPECT_LE(viewer.height() + frame, Available.height()) << size;
      EXPECT_TRUE(Available.contains(viewer.geometry())) << size;
      auto* grid = static_cast<QAbstractItemView*>(viewer.Grid);
      for (int c = 0; c < viewer.Model()->columnCount(); ++c) {
        const int needed = std::max(grid->sizeHintForColumn(c), viewer.Grid->horizontalHeader()->sectionSizeHint(c));
        EXPECT_GE(viewer.Grid->columnWidth(c), needed) << size << ": column " << c << " cuts its texts";
      }
      return int(QDialog::Rejected);
    };
    ShowDumpDlg(&w, std::string(0x10000, '\x5A'), TDeviceRec{1, "FLASH"});
    EXPECT_TRUE(shown) << size;
    dialogs.OnExec = nullptr;
  }

  // The range dialog of the documents page, for the largest count a fiscal
  // storage can report: the same rules, and the whole dialog on the screen.
  void ViewDocumentRange(TfmMain& w, const char* size, const QRect& Available) {
    TfmSelectFNDocumentRange dialog(INT32_MAX, &w);
    dialog.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(Faults(&dialog, dialog.width()), QStringList()) << size;
    EXPECT_TRUE(Available.contains(dialog.geometry())) << size;
  }
};

TEST_F(PageLayout, EveryPageFitsTheDesignSize) {
  TfmMain w;
  w.show();
  QCoreApplication::processEvents();
  ASSERT_EQ(w.centralWidget()->height(), 510) << "the design size";
  ASSERT_EQ(w.width(), 745);
  Walk(w, "745 x 510", kLaptopHeight - kPanel);
  EXPECT_EQ(w.width(), 745) << "no page widens the window";
  ViewDump(w, "745 x 510", QRect(0, 0, kLaptopWidth, kLaptopHeight - kPanel));
  ViewDocumentRange(w, "745 x 510", QRect(0, 0, kLaptopWidth, kLaptopHeight - kPanel));
}

// The laptop screen in a child process of this program, on the offscreen
// platform configured with that screen.
TEST_F(PageLayout, EveryPageFitsALaptopScreen) {
  if (qEnvironmentVariableIsSet(kScreenVariable)) GTEST_SKIP() << "the child's own run";
  // A plain path: the platform reads its argument as Latin-1.
  QTemporaryDir dir(QDir::tempPath() + "/probant-layout-XXXXXX");
  const QString config = dir.filePath("laptop.json");
  QFile file(config);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QString("{\"screens\": [{\"name\": \"laptop\", \"x\": 0, \"y\": 0, \"width\": %1, \"height\": %2}]}")
                 .arg(kLaptopWidth)
                 .arg(kLaptopHeight)
                 .toUtf8());
  file.close();
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + config);
  env.insert(kScreenVariable, "1");
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=PageLayout.OnTheLaptopScreen"});
  ASSERT_TRUE(child.waitForFinished(60000));
  const QString output = QString::fromLocal8Bit(child.readAll());
  EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
  EXPECT_TRUE(output.contains("[  PASSED  ] 1 test.") && !output.contains("SKIPPED")) << output.toStdString();
}

TEST_F(PageLayout, OnTheLaptopScreen) {
  if (!qEnvironmentVariableIsSet(kScreenVariable)) GTEST_SKIP() << "run by EveryPageFitsALaptopScreen";
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  ASSERT_EQ(available.size(), QSize(kLaptopWidth, kLaptopHeight)) << "the platform did not take the screen";
  {
    // At the design size first, placed on this screen.
    TfmMain w;
    w.show();
    QCoreApplication::processEvents();
    Walk(w, "745 x 510 on 1366 x 768", available.height());
    ViewDump(w, "745 x 510 on 1366 x 768", available);
    ViewDocumentRange(w, "745 x 510 on 1366 x 768", available);
  }
  TfmMain w;
  w.showMaximized();
  QCoreApplication::processEvents();
  ASSERT_GE(w.width(), kLaptopWidth - 20) << "maximized";
  ASSERT_GE(w.height(), 600) << "maximized";
  Walk(w, "1366 x 768", available.height());
  ViewDump(w, "1366 x 768", available);
  ViewDocumentRange(w, "1366 x 768", available);
}

TEST_F(PageLayout, SectionListShowsEveryCaptionWhole) {
  TfmMain w;
  w.show();
  QCoreApplication::processEvents();
  const QFontMetrics metrics(w.ListBox->font());
  for (int i = 0; i < w.ListBox->count(); ++i) {
    const QRect item = w.ListBox->visualItemRect(w.ListBox->item(i));
    EXPECT_LE(metrics.horizontalAdvance(w.ListBox->item(i)->text()), item.width()) << i;
    EXPECT_LE(item.bottom(), w.ListBox->viewport()->height()) << i << ": every item in view";
  }
}

}  // namespace
}  // namespace velmor::test
