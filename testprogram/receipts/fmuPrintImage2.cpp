/*
 * Lets the driver load a picture file by itself and then prints the stored lines. The page passes
 * only the file's name and options; the picture it displays is a preview that is never sent.
 * Loading returns the first and last line numbers, which are written into the two range fields,
 * and both print handlers take their range from there. The user can change the range between
 * loading and printing, so the fields, not the driver's last result, decide what is printed.
 */
#include "testprogram/receipts/fmuPrintImage2.h"

#include "common/qt/Dialogs.h"
#include "driver/untDriver.h"
#include "testprogram/FieldRows.h"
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

namespace velmor {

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
  // Has no parent here; the scroll area becomes its owner through setWidget.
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
  // Shares the row with the centring box, so the row counter moves on only here.
  grid->addWidget(chbShowProgress, row++, 1);
  // This field and the next hold 1 to 200 only until a load replaces them with the range reported
  // by the driver.
  seFirstLineNumber = NewSpinEdit(this, "seFirstLineNumber", kNoLowerLimit, kNoUpperLimit, 1);
  AddFieldRow(grid, row++, Res(u"Номер первой строки:"), seFirstLineNumber);
  seLastLineNumber = NewSpinEdit(this, "seLastLineNumber", kNoLowerLimit, kNoUpperLimit, 200);
  AddFieldRow(grid, row++, Res(u"Номер последней строки:"), seLastLineNumber);
  const TPictureTargets targets = AddPictureTargets(this, grid, row);
  chbUseReceiptRibbon = targets.UseReceiptRibbon;
  chbUseJournalRibbon = targets.UseJournalRibbon;
  chbUseSlipDocument = targets.UseSlipDocument;
  chkUseSlipCheck = targets.UseSlipCheck;
  chbDelayedPrint = targets.DelayedPrint;
  grid->setRowStretch(row + 3, 1);

  auto* buttons = new QHBoxLayout;
  layout->addLayout(buttons);
  buttons->addStretch(1);
  btnLoad = NewButton(this, "btnLoad", Res(u"Загрузить из файла"), &TfmPrintImage2::btnLoadClick);
  btnDraw = NewButton(this, "btnDraw", Res(u"Печать"), &TfmPrintImage2::btnDrawClick);
  btnDrawEx = NewButton(this, "btnDrawEx", Res(u"Расширенная печать"), &TfmPrintImage2::btnDrawExClick);
  for (QPushButton* b : {btnLoad, btnDraw, btnDrawEx}) buttons->addWidget(b);
}

void TfmPrintImage2::btnOpenClick() {
  // A relative name is resolved against the program's directory, while QDir::filePath returns an
  // absolute one unchanged, so the dialog is given the earlier choice as its starting point.
  const QString start = QDir(QCoreApplication::applicationDirPath()).filePath(edtFileName->text());
  const QString name = qt::GetOpenFileName(this, QString(), start, QStringLiteral("Bitmaps (*.bmp)"), "bmp");
  if (name.isEmpty()) return;
  // The preview is renewed only here; a name typed into the field by hand does not change it. A
  // file Qt cannot decode gives a null pixmap and leaves the label empty.
  Image->setPixmap(QPixmap(name));
  edtFileName->setText(name);
  // Setting the text puts the cursor at its end, which would scroll a long path to its tail;
  // moving it back shows the beginning.
  edtFileName->setCursorPosition(0);
}

// The properties set before LoadImage are its input, and the two read after it are its output, so
// the call must stay between them. The name comes from the field, which means a typed path works
// without the dialog.
void TfmPrintImage2::btnLoadClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  d->set_LineNumber(1);
  d->set_ShowProgress(chbShowProgress->isChecked());
  d->set_CenterImage(chbCenterImage->isChecked());
  d->set_FileName(U(edtFileName->text()));
  d->LoadImage();
  // Carries the driver's range into the fields from which the print handlers read it.
  seFirstLineNumber->setValue(d->FirstLineNumber());
  seLastLineNumber->setValue(d->LastLineNumber());
}

// Sends the range alone; the ribbon, slip and delay boxes count only for the extended print.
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
  // Matched by position, so the order of the boxes decides which flag each one sets. They must be
  // set before DrawEx.
  SetPictureTargets(*d, {chbUseReceiptRibbon, chbUseJournalRibbon, chbUseSlipDocument, chkUseSlipCheck, chbDelayedPrint});
  d->set_FirstLineNumber(seFirstLineNumber->value());
  d->set_LastLineNumber(seLastLineNumber->value());
  d->DrawEx();
}

}  // namespace velmor
