/*
 * Turns a bitmap into rows of printer dots, sends them to the register's graphics memory and
 * prints ranges of stored lines. FImage is the shared picture: loading replaces it, the monochrome
 * methods change it in place, and the uploads read a 32-bit copy of it. The step-by-step uploads
 * run through RunUpload, which supplies the button bracket, the stop check and the progress bar,
 * while their loops decide what a failed command means. Printing never touches FImage; it names
 * only line numbers, so the wanted lines must have been uploaded before.
 */
#include "testprogram/receipts/fmuPrintImage.h"

#include "common/qt/Dialogs.h"
#include "driver/untDriver.h"
#include "testprogram/FieldRows.h"
#include "testprogram/LongRun.h"
#include "testprogram/PageSupport.h"
#include "testprogram/receipts/untDotLine.h"
#include "testprogram/receipts/untPrintTargets.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

#include <limits>
#include <stdexcept>

namespace velmor {

namespace {

// Cap for LoadRows only: of a picture 300 rows high it sends the first 200 and leaves the rest
// out.
constexpr int kClassicRows = 200;
// Bytes of a command besides its lines: the block load, the 512-dot load.
constexpr int kBlockOverhead = 10;
constexpr int kGraphics512Overhead = 12;

[[noreturn]] void RefuseLineLength() { throw std::runtime_error(Res(u"Неверная длина линии").toStdString()); }

}  // namespace

TfmPrintImage::TfmPrintImage(QWidget* parent) : TPage(parent) {
  setObjectName("fmPrintImage");
  setWindowTitle(Res(u"Изображение"));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  layout->addLayout(top, 1);

  auto* left = new QVBoxLayout;
  top->addLayout(left, 1);
  auto* panel = new QScrollArea(this);
  panel->setFrameShape(QFrame::Panel);
  panel->setFrameShadow(QFrame::Sunken);
  // Created without a parent because setWidget below hands its ownership to the scroll area.
  Image = new QLabel;
  Image->setObjectName("Image");
  Image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  panel->setWidget(Image);
  panel->setWidgetResizable(true);
  panel->setMinimumSize(120, 120);
  left->addWidget(panel, 1);
  auto* sizeRow = new QHBoxLayout;
  left->addLayout(sizeRow);
  sizeRow->addWidget(new QLabel(Res(u"Размер изображения:"), this));
  lblImageSize = new QLabel(this);
  lblImageSize->setObjectName("lblImageSize");
  sizeRow->addWidget(lblImageSize);
  sizeRow->addStretch(1);

  auto* grid = new QGridLayout;
  top->addLayout(grid);
  int row = 0;
  auto field = [&](std::u16string_view caption, QWidget* w) {
    grid->addWidget(new QLabel(Res(caption), this), row, 0);
    grid->addWidget(w, row++, 1);
  };
  cbGraphBufferType = new QComboBox(this);
  cbGraphBufferType->setObjectName("cbGraphBufferType");
  // The item's index is used directly as the buffer type in the dot-line conversion and in the 512
  // load command, so the order must stay as it is.
  cbGraphBufferType->addItems({Res(u"Буфер расшир. графики"), Res(u"Буфер графики 512")});
  cbGraphBufferType->setCurrentIndex(0);
  field(u"Графический буфер:", cbGraphBufferType);
  seFirstLineNumber = NewSpinEdit(this, "seFirstLineNumber", kNoLowerLimit, kNoUpperLimit, 1);
  field(u"№ первой строки:", seFirstLineNumber);
  seLastLineNumber = NewSpinEdit(this, "seLastLineNumber", kNoLowerLimit, kNoUpperLimit, 200);
  field(u"№ посл. строки:", seLastLineNumber);
  edtVertScale = NewSpinEdit(this, "edtVertScale", 1, 255, 1);
  field(u"Коэф. верт. масшт.:", edtVertScale);
  edtHorizScale = NewSpinEdit(this, "edtHorizScale", 1, 255, 1);
  field(u"Коэф. гориз. масшт.:", edtHorizScale);
  const TPictureTargets targets = AddPictureTargets(this, grid, row);
  chbUseReceiptRibbon = targets.UseReceiptRibbon;
  chbUseJournalRibbon = targets.UseJournalRibbon;
  chbUseSlipDocument = targets.UseSlipDocument;
  chkUseSlipCheck = targets.UseSlipCheck;
  chbDelayedPrint = targets.DelayedPrint;
  grid->setRowStretch(row + 3, 1);

  ProgressBar = new QProgressBar(this);
  ProgressBar->setObjectName("ProgressBar");
  ProgressBar->hide();
  layout->addWidget(ProgressBar);
  auto* buttons = new QGridLayout;
  layout->addLayout(buttons);
  int n = 0;
  auto add = [&](const char* name, std::u16string_view caption, void (TfmPrintImage::*handler)()) {
    QPushButton* b = NewButton(this, name, Res(caption), handler);
    buttons->addWidget(b, n / 3, n % 3);
    ++n;
    return b;
  };
  btnOpenPicture = add("btnOpenPicture", u"Открыть файл", &TfmPrintImage::btnOpenPictureClick);
  btnMonochrome1 = add("btnMonochrome1", u"Монохромизировать1", &TfmPrintImage::btnMonochrome1Click);
  btnMonochrome2 = add("btnMonochrome2", u"Монохромизировать2", &TfmPrintImage::btnMonochrome2Click);
  btnLoadImage = add("btnLoadImage", u"Загрузка изображения", &TfmPrintImage::btnLoadImageClick);
  btnLoadLineDataEx = add("btnLoadLineDataEx", u"Расширенная загрузка", &TfmPrintImage::btnLoadLineDataExClick);
  btnWideLoadLineData =
      add("btnWideLoadLineData", u"Загрузка одной командой", &TfmPrintImage::btnWideLoadLineDataClick);
  btnLoadGraphics512 = add("btnLoadGraphics512", u"Загрузка графики 512", &TfmPrintImage::btnLoadGraphics512Click);
  btnDraw = add("btnDraw", u"Печать изображения", &TfmPrintImage::btnDrawClick);
  btnDrawEx = add("btnDrawEx", u"Расширенная печать", &TfmPrintImage::btnDrawExClick);
  btnPrintScale = add("btnPrintScale", u"Печать с масштабир.", &TfmPrintImage::btnPrintScaleClick);
  btnPrintGraphics512 = add("btnPrintGraphics512", u"Печать графики 512", &TfmPrintImage::btnPrintGraphics512Click);
}

void TfmPrintImage::LoadPicture(const QString& FileName) {
  QImageReader reader(FileName);
  QImage picture;
  // The file is read into a local image, and FImage is assigned only after success. That is what
  // keeps the old picture when reading fails.
  if (!reader.read(&picture)) throw std::runtime_error(reader.errorString().toStdString());
  FImage = DotLine::Rgb32(picture);
  ShowPicture();
}

void TfmPrintImage::ShowPicture() {
  // The pixmap is a copy, so the label does not follow later changes to FImage; this method has to
  // be called again after each of them.
  Image->setPixmap(QPixmap::fromImage(FImage));
  lblImageSize->setText(QString("%1x%2").arg(FImage.width()).arg(FImage.height()));
}

void TfmPrintImage::btnOpenPictureClick() {
  TButtonBracket bracket(*this);
  const QString name = qt::GetOpenFileName(this, QString(), QCoreApplication::applicationDirPath(),
                                           QStringLiteral("Bitmaps (*.bmp)"), "bmp");
  if (name.isEmpty()) return;
  LoadPicture(name);
  const auto d = Driver();
  d->set_ModelParamNumber(27);
  // Without this parameter the picture stays loaded and the line number fields keep their values.
  if (d->ReadModelParamValue() != 0) return;
  const int first = d->ModelParamValue().ToInteger();
  seFirstLineNumber->setValue(first);
  seLastLineNumber->setValue(first + FImage.height() - 1);
}

// Reads the driver's current result, so it has to be called straight after the failed command,
// before another driver call can replace the code and text. QString::asprintf takes the format and
// the %s argument as UTF-8, which is why both are converted.
bool TfmPrintImage::ContinueExecution() {
  const auto d = Driver();
  const QString text = QString::asprintf(Res(u"Error %d: %s\n\rContinue?").toUtf8().constData(), d->ResultCode(),
                                         Q(d->ResultCodeDescription()).toUtf8().constData());
  return qt::AskYesNo(text);
}

void TfmPrintImage::Progress(int Done, int Total) {
  ProgressBar->setRange(0, Total);
  ProgressBar->setValue(Done);
}

void TfmPrintImage::RunUpload(int Total, const std::function<void(LongRun& Run)>& Upload) {
  TButtonBracket bracket(*this);
  LongRun run(this, FStop);
  Progress(0, Total);
  ProgressBar->show();
  // The destructor hides the bar on every way out, including an exception thrown by Upload. Being
  // the last local declared, it runs first, before the long run and the bracket are closed.
  struct Hide {
    QProgressBar* bar;
    ~Hide() { bar->hide(); }
  } hide{ProgressBar};
  // Called once and in place, so the lambdas may capture the caller's locals by reference.
  Upload(run);
}

void TfmPrintImage::Monochrome(bool (*Method)(QImage&, const std::function<bool(int, int)>&)) {
  if (FImage.isNull()) return;
  RunUpload(FImage.width(), [&](LongRun& run) {
    // The callback answers true to go on, the opposite of step(), which is true when the user
    // wants to stop; hence the negation. If the method returns false, the preview is not redrawn.
    if (Method(FImage, [&](int done, int total) {
          Progress(done, total);
          return !run.step();
        }))
      ShowPicture();
  });
}

void TfmPrintImage::btnMonochrome1Click() { Monochrome(DotLine::MonochromeImage); }
void TfmPrintImage::btnMonochrome2Click() { Monochrome(DotLine::MonochromeImage2); }

void TfmPrintImage::btnLoadImageClick() {
  if (FImage.isNull()) return;
  LoadRows();
}

void TfmPrintImage::LoadRows() {
  // After a monochrome method FImage holds one bit per pixel, so it is converted back to the
  // 32-bit form the row packing reads.
  const QImage picture = DotLine::Rgb32(FImage);
  const int rows = std::min(picture.height(), kClassicRows);
  const int type = cbGraphBufferType->currentIndex();
  RunUpload(rows, [&](LongRun& run) {
    for (int y = 0; y < rows;) {
      const auto d = Driver();
      d->set_LineNumber(y + 1);
      d->set_LineData(DotLine::LineText(DotLine::GetLineData(picture, y, type, false)));
      if (d->LoadLineData() != 0) {
        if (ContinueExecution()) continue;  // the same row again
        break;
      }
      Progress(++y, rows);
      if (run.step()) break;
    }
  });
}

void TfmPrintImage::btnLoadLineDataExClick() {
  if (FImage.isNull()) return;
  // The capability is read outside a button bracket, since the bracket is opened only later, in
  // RunUpload. The check therefore has to come before this first driver access.
  TDriverLease::CheckFree();
  if (Driver()->CapLoadBlockGraphics())
    LoadBlocks();
  else
    LoadRowsEx();
}

// Works like LoadRows but without the row cap, and places row 0 at the line chosen on the page.
// The type is fixed at 0, so the buffer list has no effect here.
void TfmPrintImage::LoadRowsEx() {
  const QImage picture = DotLine::Rgb32(FImage);
  const int rows = picture.height();
  const int first = seFirstLineNumber->value();
  RunUpload(rows, [&](LongRun& run) {
    for (int y = 0; y < rows;) {
      const auto d = Driver();
      d->set_LineNumber(y + first);
      d->set_LineData(DotLine::LineText(DotLine::GetLineData(picture, y, 0, false)));
      if (d->LoadLineDataEx() != 0) {
        if (ContinueExecution()) continue;  // the same row again
        break;
      }
      Progress(++y, rows);
      if (run.step()) break;
    }
  });
}

void TfmPrintImage::LoadBlocks() {
  const QImage picture = DotLine::Rgb32(FImage);
  const int rows = picture.height();
  RunUpload(rows, [&](LongRun& run) {
    const auto d0 = Driver();
    const int perBlock = DotLine::LinesPerBlock(d0->MaxCmdLength(), kBlockOverhead, DotLine::kExtendedBytes);
    // Zero means that not even one line fits into a command. Without this exit the inner loop
    // would add nothing, y would never move and the outer loop would not end.
    if (perBlock == 0) RefuseLineLength();
    // The start line comes from the driver here, not from the page's first-line field.
    const int first = d0->FirstDrawLine();
    for (int y = 0; y < rows;) {
      const auto d = Driver();
      // Set before the inner loop moves y, so it names the block's first line. With 20 rows, 6 per
      // block and a first line of 1, the blocks start at 1, 7, 13 and 19, the last holding two
      // rows.
      d->set_LineNumber(y + first);
      // The block is built by appending to this property, so what the previous block left must be
      // cleared first.
      d->set_LineData(u"");
      for (int i = 0; i < perBlock && y < rows; ++i, ++y)
        d->set_LineData(d->LineData() + DotLine::LineText(DotLine::GetLineData(picture, y, 0, false)));
      // After a failure Yes goes on with the next block.
      if (d->LoadLineDataEx() != 0 && !ContinueExecution()) break;
      // y was already moved while the block was being filled, so the bar also counts the rows of a
      // failed block that the user chose to pass over.
      Progress(y, rows);
      if (run.step()) break;
    }
  });
}

// Packs the whole picture into one string and sends it with a single command, so there is no
// progress bar, stop check or retry.
void TfmPrintImage::btnWideLoadLineDataClick() {
  if (FImage.isNull()) return;
  TButtonBracket bracket(*this);
  const QImage picture = DotLine::Rgb32(FImage);
  // Row y begins at y times kExtendedBytes. The cast to size_t comes before the multiplication, so
  // the product is not computed in int, where a large picture could overflow.
  std::string all(static_cast<size_t>(picture.height()) * DotLine::kExtendedBytes, '\0');
  for (int y = 0; y < picture.height(); ++y)
    DotLine::PackRow(reinterpret_cast<const uint32_t*>(picture.constScanLine(y)), picture.width(),
                     reinterpret_cast<uint8_t*>(all.data()) + static_cast<size_t>(y) * DotLine::kExtendedBytes,
                     DotLine::kExtendedBytes);
  const auto d = Driver();
  d->set_LineData(DotLine::LineText(all));
  d->set_LineNumber(seFirstLineNumber->value());
  d->WideLoadLineData();
}

void TfmPrintImage::btnLoadGraphics512Click() {
  if (FImage.isNull()) return;
  LoadGraphics512();
}

// Sends blocks of lines whose byte length depends on the picture's width and the chosen buffer
// type. row counts picture rows from 1 and moves only after a successful load, so a retry builds
// the same block again.
void TfmPrintImage::LoadGraphics512() {
  const QImage picture = DotLine::Rgb32(FImage);
  const int rows = picture.height();
  const int type = cbGraphBufferType->currentIndex();
  const int bytes = DotLine::LineBytes(picture.width(), type, true);
  const int first = seFirstLineNumber->value();
  RunUpload(rows, [&](LongRun& run) {
    const int perBlock = DotLine::LinesPerBlock(Driver()->MaxCmdLength(), kGraphics512Overhead, bytes);
    if (perBlock == 0) RefuseLineLength();
    int row = 1;
    for (;;) {
      const auto d = Driver();
      bool done = false;
      int count = 0;
      d->set_FirstLineNumber(row + first - 1);
      d->set_LineLength(bytes);
      d->set_LineData(DotLine::LineText(DotLine::GetBlockData(picture, type, row, perBlock, done, count)));
      if (d->LineData().empty()) break;
      // In this command LineNumber carries how many lines the block holds, not a position; the
      // position is in FirstLineNumber.
      d->set_LineNumber(count);
      d->set_GraphBufferType(type);
      if (d->LoadGraphics512() != 0) {
        if (ContinueExecution()) continue;
        break;
      }
      row += count;
      Progress(row - 1, rows);
      if (done || run.step()) break;
    }
  });
}

// Sets the properties shared by the extended, scaled and 512 prints. The callers fetch Driver()
// again afterwards and rely on these values still being set there.
void TfmPrintImage::SetDrawFlags() {
  const auto d = Driver();
  // The check boxes are matched by position, so their order must be kept; a swap would still
  // compile, as all have the same type.
  SetPictureTargets(*d, {chbUseReceiptRibbon, chbUseJournalRibbon, chbUseSlipDocument, chkUseSlipCheck, chbDelayedPrint});
  d->set_FirstLineNumber(seFirstLineNumber->value());
  d->set_LastLineNumber(seLastLineNumber->value());
}

// The plain print uses only the line range; the ribbon, slip and delay boxes are not passed on.
void TfmPrintImage::btnDrawClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  d->set_FirstLineNumber(seFirstLineNumber->value());
  d->set_LastLineNumber(seLastLineNumber->value());
  d->Draw();
}

void TfmPrintImage::btnDrawExClick() {
  TButtonBracket bracket(*this);
  SetDrawFlags();
  Driver()->DrawEx();
}

void TfmPrintImage::btnPrintScaleClick() {
  TButtonBracket bracket(*this);
  SetDrawFlags();
  const auto d = Driver();
  d->set_VertScale(edtVertScale->value());
  d->set_HorizScale(edtHorizScale->value());
  d->DrawScale();
}

// Differs from the scaled print only in the final command. The buffer type list is not consulted,
// as it matters for uploading alone.
void TfmPrintImage::btnPrintGraphics512Click() {
  TButtonBracket bracket(*this);
  SetDrawFlags();
  const auto d = Driver();
  d->set_VertScale(edtVertScale->value());
  d->set_HorizScale(edtHorizScale->value());
  d->PrintGraphics512();
}

}  // namespace velmor
