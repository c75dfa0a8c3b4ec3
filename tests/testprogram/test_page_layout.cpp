// Every built page as the user meets it: at the design size and on a laptop
// screen no caption is cut, nothing needs scrolling sideways, report memos
// are wide enough to read, and the window never grows taller than a
// 1366 x 768 screen leaves. The walk takes every page of the catalogue that
// is built, so pages joining later are held to the same rules.
#include "testprogram/PageCatalogue.h"
#include "testprogram/fmuMain.h"
#include "tests/testprogram/ProbantTesting.h"

#include <QAbstractSpinBox>
#include <QCoreApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>

namespace velmor::test {
namespace {

// The laptop screen: 1366 x 768 with a desktop panel of 40 pixels and a
// title bar of at least 30.
constexpr int kLaptopWidth = 1366;
constexpr int kLaptopHeight = 768;
constexpr int kPanel = 40;
constexpr int kTitleBar = 30;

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

  // What the rules find wrong on the page shown, one line each.
  static QStringList Faults(TPage* page, QScrollArea* sheet) {
    QStringList faults;
    if (page->minimumSizeHint().width() > sheet->viewport()->width())
      faults << QString("needs %1 pixels of width, has %2")
                    .arg(page->minimumSizeHint().width())
                    .arg(sheet->viewport()->width());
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

  // Visits every built page in the window at its present size.
  void Walk(TfmMain& w, const char* size) {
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
        EXPECT_EQ(Faults(page, qobject_cast<QScrollArea*>(section->PageControl->widget(t))), QStringList())
            << size << ": " << page->objectName().toStdString();
      }
      // The window never asks for more height than the laptop leaves.
      const int frame = std::max(w.frameGeometry().height() - w.height(), kTitleBar);
      const int minimum = std::max(w.minimumSizeHint().height(), w.minimumHeight());
      EXPECT_LE(minimum + frame, kLaptopHeight - kPanel) << size << ": after section " << s + 1;
    }
    int built = 0;
    for (const TCataloguePage& p : CataloguePages()) built += p.Factory != nullptr;
    EXPECT_EQ(visited, built);
  }
};

TEST_F(PageLayout, EveryPageFitsTheDesignSizeAndTheLaptopScreen) {
  {
    TfmMain w;
    w.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(w.centralWidget()->height(), 510) << "the design size";
    ASSERT_EQ(w.width(), 745);
    Walk(w, "745 x 510");
    EXPECT_EQ(w.width(), 745) << "no page widens the window";
  }
  TfmMain w;
  w.resize(kLaptopWidth, kLaptopHeight - kPanel - kTitleBar);
  w.show();
  QCoreApplication::processEvents();
  Walk(w, "1366 x 768");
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
