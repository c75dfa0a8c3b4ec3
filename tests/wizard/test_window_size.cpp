// The main window's size on a given screen: the design size grown to the
// largest page, never beyond the screen's free area, and no page, caption or
// button squeezed below what it needs. Each screen runs in a child process of
// this program on the offscreen platform configured with that screen.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>

#include "QtPrint.h"
#include "wizard/fmuMain.h"

namespace wizard::test {
namespace {

constexpr const char* kScreenVariable = "WIZARD_TEST_SCREEN";

std::string Text(const QSize& Size) { return std::to_string(Size.width()) + "x" + std::to_string(Size.height()); }

// Widgets of Root that a layout places and that are on show (or keep their
// room while hidden) must have at least the room they ask for.
void ExpectNothingSqueezed(QWidget* Root, const std::string& Where) {
  const auto placed = [Root](QWidget* W) {
    for (QWidget* p = W; p && p != Root; p = p->parentWidget())
      if (p->isHidden() && !p->sizePolicy().retainSizeWhenHidden()) return false;
    return true;
  };
  for (QAbstractButton* b : Root->findChildren<QAbstractButton*>()) {
    if (!placed(b) || b->text().isEmpty()) continue;
    EXPECT_GE(b->width(), b->sizeHint().width()) << Where << ": button \"" << b->text().toStdString() << "\" clipped";
    EXPECT_GE(b->height(), b->minimumSizeHint().height()) << Where << ": button \"" << b->text().toStdString() << "\"";
  }
  for (QLabel* l : Root->findChildren<QLabel*>()) {
    if (!placed(l) || l->text().isEmpty() || l->wordWrap()) continue;
    EXPECT_GE(l->width(), l->minimumSizeHint().width()) << Where << ": label \"" << l->text().toStdString() << "\" clipped";
  }
}

// The child's part: runs only when the parent names the screen.
TEST(WindowOnScreen, FitsTheScreenAndEveryPage) {
  const QByteArray expected = qgetenv(kScreenVariable);
  if (expected.isEmpty()) GTEST_SKIP() << "run by WindowSize.OnCommonScreens";
  const QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_TRUE(screen);
  const QSize available = screen->availableGeometry().size();
  ASSERT_EQ(Text(available), expected.toStdString()) << "the offscreen platform did not take the screen";

  TfmMain window;
  const QSize initial = window.size();
  // As constructed: within the screen, at least the design size, and large
  // enough for the largest page with the header and the button bar.
  EXPECT_LE(initial.width(), available.width());
  EXPECT_LE(initial.height(), available.height());
  EXPECT_GE(initial.width(), TfmMain::DesignSize().width());
  EXPECT_GE(initial.height(), TfmMain::DesignSize().height());
  EXPECT_TRUE(window.minimumSizeHint().boundedTo(initial) == window.minimumSizeHint())
      << "the window needs " << Text(window.minimumSizeHint()) << ", has " << Text(initial);
  // Grown once, not page by page: no wider or taller than what is needed.
  EXPECT_LE(initial.width(), std::max(TfmMain::DesignSize().width(), window.sizeHint().width()));
  EXPECT_LE(initial.height(), std::max(TfmMain::DesignSize().height(), window.sizeHint().height()));

  window.show();
  EXPECT_TRUE(window.size() == initial) << "showing changed the size to " << Text(window.size());
  auto* site = window.findChild<QWidget*>(QStringLiteral("pnlSite"));
  ASSERT_TRUE(site);
  ExpectNothingSqueezed(window.findChild<QWidget*>(QStringLiteral("pnlBottom")), "button bar");
  for (int i = 0; i < window.Pages().Count(); ++i) {
    TParamPage* page = window.Pages().Items(i);
    const std::string name = std::to_string(i) + " " + page->objectName().toStdString();
    const QSize need = page->minimumSizeHint();
    EXPECT_LE(need.width(), site->width()) << name;
    EXPECT_LE(need.height(), site->height()) << name;
    // Laid out as the page area would hold it.
    page->setGeometry(site->rect());
    ASSERT_TRUE(page->layout()) << name << " places its widgets by hand";
    page->layout()->setGeometry(page->rect());
    // A hidden page gets no resize events: its inner layouts run by hand,
    // outer ones first.
    for (QWidget* w : page->findChildren<QWidget*>())
      if (w->layout()) w->layout()->setGeometry(w->rect());
    ExpectNothingSqueezed(page, name);
  }
}

TEST(WindowSize, OnCommonScreens) {
  if (!qEnvironmentVariableIsEmpty(kScreenVariable)) GTEST_SKIP() << "the child's run";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const QSize screen : {QSize(1366, 768), QSize(1280, 1024), QSize(1024, 768)}) {
    SCOPED_TRACE(Text(screen));
    const QString config = dir.filePath(QString::fromStdString(Text(screen)) + QStringLiteral(".json"));
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("{\"screens\": [{\"name\": \"screen\", \"x\": 0, \"y\": 0, \"width\": %1, \"height\": %2}]}")
                   .arg(screen.width())
                   .arg(screen.height())
                   .toUtf8());
    file.close();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
    env.insert(QLatin1String(kScreenVariable), QString::fromStdString(Text(screen)));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=WindowOnScreen.*")});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test.")) && !output.contains(QStringLiteral("SKIPPED")))
        << output.toStdString();
  }
}

}  // namespace
}  // namespace wizard::test
