#include "testprogram/receipts/fmuPrintImage2.h"

#include "common/qt/Dialogs.h"
#include "driver/untDriver.h"
#include "testprogram/PageSupport.h"
#include "testprogram/receipts/untPrintTargets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

#include <limits>

namespace velmor {

namespace {

QSpinBox* NewLineSpin(QWidget* parent, const char* name, int value) {
  auto* s = new QSpinBox(parent);
  s->setObjectName(name);
  s->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  s->setValue(value);
  return s;
}

}  // namespace

TfmPrintImage2::TfmPrintImage2(QWidget* parent) : TPage(parent) {
  setObjectName("fmPrintImage2");
  setWindowTitle(Res(u"Изображение из файла"));
  auto* layout = new QVBoxLayout(this);

  auto* fileRow = new QHBoxLayout;
  layout->addLayout(fileRow);
  fileRow->addWidget(new QLabel(Res(u"Файл:"), this));
  edtFileName = new QLineEdit(this);
  edtFileName->setObjectName("edtFileName");
  edtFileName->setMaxLength(4096);
  fileRow->addWidget(edtFileName, 1);
  btnOpen = NewButton(this, "btnOpen", Res(u"Открыть"), &TfmPrintImage2::btnOpenClick);
  fileRow->addWidget(btnOpen);

  auto* middle = new QHBoxLayout;
  layout->addLayout(middle, 1);
  auto* panel = new QScrollArea(this);
  panel->setFrameShape(QFrame::Panel);
  panel->setFrameShadow(QFrame::Sunken);
  panel->setAlignment(Qt::AlignCenter);
  Image = new QLabel;
  Image->setObjectName("Image");
  Image->setAlignment(Qt::AlignCenter);
  panel->setWidget(Image);
  panel->setWidgetResizable(true);
  panel->setMinimumSize(120, 120);
  middle->addWidget(panel, 1);

  auto* grid = new QGridLayout;
  middle->addLayout(grid);
  int row = 0;
  chbCenterImage = NewPrintFlag(this, "chbCenterImage", Res(u"Центрировать"), true);
  chbShowProgress = NewPrintFlag(this, "chbShowProgress", Res(u"Прогресс"), false);
  grid->addWidget(chbCenterImage, row, 0);
  grid->addWidget(chbShowProgress, row++, 1);
  seFirstLineNumber = NewLineSpin(this, "seFirstLineNumber", 1);
  grid->addWidget(new QLabel(Res(u"Номер первой строки:"), this), row, 0);
  grid->addWidget(seFirstLineNumber, row++, 1);
  seLastLineNumber = NewLineSpin(this, "seLastLineNumber", 200);
  grid->addWidget(new QLabel(Res(u"Номер последней строки:"), this), row, 0);
  grid->addWidget(seLastLineNumber, row++, 1);
  chbUseReceiptRibbon = NewPrintFlag(this, "chbUseReceiptRibbon", Res(u"Чековая лента"), true);
  chbUseJournalRibbon = NewPrintFlag(this, "chbUseJournalRibbon", Res(u"Контрольная лента"), true);
  chbUseSlipDocument = NewPrintFlag(this, "chbUseSlipDocument", Res(u"ПД"), true);
  chkUseSlipCheck = NewPrintFlag(this, "chkUseSlipCheck", Res(u"Слип-чек"), false);
  chbDelayedPrint = NewPrintFlag(this, "chbDelayedPrint", Res(u"Отложенная печать"), false);
  int n = 0;
  for (QCheckBox* b : {chbUseReceiptRibbon, chbUseJournalRibbon, chbUseSlipDocument, chkUseSlipCheck, chbDelayedPrint}) {
    grid->addWidget(b, row + n / 2, n % 2);
    ++n;
  }
  grid->setRowStretch(row + (n + 1) / 2, 1);

  auto* buttons = new QHBoxLayout;
  layout->addLayout(buttons);
  buttons->addStretch(1);
  btnLoad = NewButton(this, "btnLoad", Res(u"Загрузить из файла"), &TfmPrintImage2::btnLoadClick);
  btnDraw = NewButton(this, "btnDraw", Res(u"Печать"), &TfmPrintImage2::btnDrawClick);
  btnDrawEx = NewButton(this, "btnDrawEx", Res(u"Расширенная печать"), &TfmPrintImage2::btnDrawExClick);
  for (QPushButton* b : {btnLoad, btnDraw, btnDrawEx}) buttons->addWidget(b);
}

void TfmPrintImage2::btnOpenClick() {
  const QString start = QDir(QCoreApplication::applicationDirPath()).filePath(edtFileName->text());
  const QString name = qt::GetOpenFileName(this, QString(), start, QStringLiteral("Bitmaps (*.bmp)"), "bmp");
  if (name.isEmpty()) return;
  Image->setPixmap(QPixmap(name));
  edtFileName->setText(name);
  edtFileName->setCursorPosition(0);
}

void TfmPrintImage2::btnLoadClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  d->set_LineNumber(1);
  d->set_ShowProgress(chbShowProgress->isChecked());
  d->set_CenterImage(chbCenterImage->isChecked());
  d->set_FileName(U(edtFileName->text()));
  d->LoadImage();
  seFirstLineNumber->setValue(d->FirstLineNumber());
  seLastLineNumber->setValue(d->LastLineNumber());
}

void TfmPrintImage2::btnDrawClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  d->set_FirstLineNumber(seFirstLineNumber->value());
  d->set_LastLineNumber(seLastLineNumber->value());
  d->Draw();
}

void TfmPrintImage2::btnDrawExClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  SetPrintFlags(*d, {{chbUseReceiptRibbon, &TVelmor::set_UseReceiptRibbon},
                     {chbUseJournalRibbon, &TVelmor::set_UseJournalRibbon},
                     {chbUseSlipDocument, &TVelmor::set_UseSlipDocument},
                     {chbDelayedPrint, &TVelmor::set_DelayedPrint},
                     {chkUseSlipCheck, &TVelmor::set_UseSlipCheck}});
  d->set_FirstLineNumber(seFirstLineNumber->value());
  d->set_LastLineNumber(seLastLineNumber->value());
  d->DrawEx();
}

}  // namespace velmor
