/*
 * Builds and shows the about box, with its emblem drawn in code and no image file needed. The
 * constructor creates the fixed texts and the layout; the version fields stay empty until the
 * showing function fills them just before the dialog runs. A click on the address goes from the
 * label through a callback to the dialog, which uses the replaceable opener if one is set and the
 * desktop's browser otherwise. That opener is shared by the whole program.
 */
#include "testprogram/fmuAbout.h"

#include "common/qt/Dialogs.h"
#include "testprogram/PageSupport.h"

#include <QDesktopServices>
#include <QFrame>
#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include <memory>

namespace velmor {

namespace {

// The static inside the function is created on first use, so an opener can be set at any time,
// even during the start-up of other static objects.
TUrlOpener& Opener() {
  static TUrlOpener opener;
  return opener;
}

// A label that reports clicks, for the web address.
class TLinkLabel : public QLabel {
 public:
  using QLabel::QLabel;
  std::function<void()> onClick;

 protected:
  // Acts on release of the left button, and only if a handler is set. The base class is called
  // afterwards, so the handler must not delete the label.
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && onClick) onClick();
    QLabel::mouseReleaseEvent(e);
  }
};

QPixmap Emblem() {
  QPixmap pm(96, 96);
  // A new pixmap has undefined contents; without this fill the corners outside the rounded plate
  // could show garbage.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor(0, 124, 176));
  p.setPen(Qt::NoPen);
  p.drawRoundedRect(4, 4, 88, 88, 16, 16);
  // The plate is drawn without a pen to have no outline, but drawText paints with the pen, so one
  // must be set again before the letter.
  p.setPen(Qt::white);
  QFont f("Arial", 40, QFont::Bold);
  p.setFont(f);
  p.drawText(pm.rect(), Qt::AlignCenter, "T");
  return pm;
}

}  // namespace

void SetUrlOpener(TUrlOpener opener) { Opener() = std::move(opener); }

TfmAbout::TfmAbout(QWidget* parent) : QDialog(parent), TBaseForm(this) {
  setObjectName("fmAbout");
  setWindowTitle(QStringLiteral("О программе"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setMinimumWidth(368);
  setMaximumWidth(703);
  setFixedHeight(616);
  // Both numbers lie below the limits set above, so the box is held to 368 by 616. The user can
  // widen it up to 703, while the height stays fixed.
  resize(352, 577);

  auto* layout = new QVBoxLayout(this);
  Image1 = new QLabel(this);
  Image1->setObjectName("Image1");
  Image1->setPixmap(Emblem());
  Image1->setAlignment(Qt::AlignCenter);
  // Stretch 1 gives the spare height to the picture, as the other rows have none.
  layout->addWidget(Image1, 1);

  NameLabel = new QLabel(QStringLiteral("Tarvik"), this);
  NameLabel->setObjectName("NameLabel");
  NameLabel->setAlignment(Qt::AlignCenter);
  QFont nameFont("Arial", 14, QFont::Bold);
  NameLabel->setFont(nameFont);
  NameLabel->setStyleSheet("color: navy;");
  layout->addWidget(NameLabel);

  lblFirmName = new QLabel(this);
  lblFirmName->setObjectName("lblFirmName");
  lblFirmName->setAlignment(Qt::AlignCenter);
  QFont bold = lblFirmName->font();
  bold.setBold(true);
  lblFirmName->setFont(bold);
  layout->addWidget(lblFirmName);

  auto* line = new QFrame(this);
  line->setObjectName("Bevel1");
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  layout->addWidget(line);

  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  lblVersionDrv = new QLabel(QStringLiteral("Версия драйвера:"), this);
  lblVersionDrv->setObjectName("lblVersionDrv");
  lblVersionDrv2 = new QLabel(this);
  lblVersionDrv2->setObjectName("lblVersionDrv2");
  lblVersionTest = new QLabel(QStringLiteral("Версия теста драйвера:"), this);
  lblVersionTest->setObjectName("lblVersionTest");
  lblVersionTest2 = new QLabel(this);
  lblVersionTest2->setObjectName("lblVersionTest2");
  Label1 = new QLabel(QStringLiteral("Web-сайт: "), this);
  Label1->setObjectName("Label1");
  auto* link = new TLinkLabel(QString::fromLatin1(kProjectUrl), this);
  lblURL = link;
  lblURL->setObjectName("lblURL");
  lblURL->setStyleSheet("color: blue;");
  lblURL->setCursor(Qt::PointingHandCursor);
  // Set through link because lblURL is a plain QLabel pointer without onClick. Capturing this is
  // sound since the label is the dialog's child and doesn't outlive it.
  link->onClick = [this] { lblURLClick(); };
  grid->addWidget(lblVersionDrv, 0, 0);
  grid->addWidget(lblVersionDrv2, 0, 1);
  grid->addWidget(lblVersionTest, 1, 0);
  grid->addWidget(lblVersionTest2, 1, 1);
  grid->addWidget(Label1, 2, 0);
  grid->addWidget(lblURL, 2, 1);

  btnOK = new QPushButton(QStringLiteral("OK"), this);
  btnOK->setObjectName("btnOK");
  btnOK->setDefault(true);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(btnOK, 0, Qt::AlignHCenter);
}

// Takes the address from the label's text, so what is shown and what is opened can't differ.
void TfmAbout::lblURLClick() {
  const QUrl url(lblURL->text());
  if (Opener())
    Opener()(url);
  else
    QDesktopServices::openUrl(url);
}

void ShowAboutBox(QWidget* parent, const QString& Caption, const QStringList& Lines) {
  (void)Caption;
  (void)Lines;
  // The box is deleted on leaving the function, even by an exception, instead of staying with
  // parent until that is destroyed.
  auto box = std::make_unique<TfmAbout>(parent);
  box->lblVersionDrv2->setText(DriverExists() ? Q(Driver()->DriverVersion()) : QString());
  box->lblVersionTest2->setText(ModuleVersionText());
  qt::ExecDialog(*box);
}

}  // namespace velmor
