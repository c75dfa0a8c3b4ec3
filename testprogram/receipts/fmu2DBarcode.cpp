/*
 * Builds the page for two-dimensional barcodes and passes its settings to the driver. There are
 * two ways to print. A file is opened into FData, uploaded block by block and then printed by its
 * length and start block, in that order of buttons; a text is handed over and printed with one
 * button. Both ways share SetBarcodeParams, which copies the widgets into driver properties before
 * the print command, and CutPaper, which follows it.
 */
#include "testprogram/receipts/fmu2DBarcode.h"

#include "driver/untDriver.h"
#include "testprogram/FieldRows.h"
#include "testprogram/LongRun.h"
#include "testprogram/PageSupport.h"
#include "testprogram/receipts/untBarcodePrint.h"
#include "testprogram/receipts/untPrintTargets.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <array>

namespace velmor {

namespace {

// One entry of the type list: Value is the number sent to the driver, and Parameters are the
// captions for the five parameter fields.
struct TBarcodeKind {
  std::u16string_view Text;
  int Value;
  std::array<std::u16string_view, 5> Parameters;
};

constexpr std::u16string_view kQRParameters[] = {u"Версия, 0=авто:", u"Маска, 0=авто:", u"Размер точки, 3-8:",
                                                 u"Не используется", u"Ур. коррекц. ошибок, 0-3:"};

// The order is that of the combo box, and UpdateParameterCaptions uses the selected position as an
// index here. Value is separate from the position: the last entry stands at position 4 but sends
// 131.
constexpr TBarcodeKind kKinds[] = {
    {u"PDF 417",
     0,
     {u"Количество столбцов:", u"Количество рядов:", u"Ширина:", u"Высота:", u"Ур. коррекц. ошибок:"}},
    {u"DATAMATRIX",
     1,
     {u"Схема кодирования:", u"Поворот:", u"Размер точки:", u"Размер символа:", u"Не используется"}},
    {u"AZTEC",
     2,
     {u"Схема кодирования:", u"Не используется", u"Размер точки:", u"Размер символа:", u"Ур. коррекц. ошибок:"}},
    {u"QR Code", 3, {kQRParameters[0], kQRParameters[1], kQRParameters[2], kQRParameters[3], kQRParameters[4]}},
    {u"ЕГАИС", 131, {kQRParameters[0], kQRParameters[1], kQRParameters[2], kQRParameters[3], kQRParameters[4]}}};

// Set once when the page is built; choosing another type changes the captions but leaves the
// numbers as they are.
constexpr int kParameterDefaults[5] = {0, 0, 6, 0, 2};

}  // namespace

Tfm2DBarcode::Tfm2DBarcode(QWidget* parent) : TPage(parent) {
  setObjectName("fm2DBarcode");
  setWindowTitle(Res(u"2D штрихкод"));
  auto* layout = new QVBoxLayout(this);

  // The type and its parameters.
  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  cbBarcodeType = new QComboBox(this);
  cbBarcodeType->setObjectName("cbBarcodeType");
  // Value travels as the item's data, so SetBarcodeParams can read it back without knowing the
  // position.
  for (const TBarcodeKind& k : kKinds) cbBarcodeType->addItem(Res(k.Text), k.Value);
  cbBarcodeType->setCurrentIndex(0);
  grid->addWidget(new QLabel(Res(u"Тип штрихкода:"), this), 0, 0);
  grid->addWidget(cbBarcodeType, 0, 1);
  for (int i = 0; i < 5; ++i) {
    // These captions are placeholders until showEvent puts in those of the selected type.
    lblBarcodeParameter[i] = new QLabel(Res(u"Параметр %1:").arg(i + 1), this);
    lblBarcodeParameter[i]->setObjectName(QString("lblBarcodeParameter%1").arg(i + 1));
    seBarcodeParameter[i] = NewSpinEdit(this, nullptr, 0, 255, kParameterDefaults[i]);
    seBarcodeParameter[i]->setObjectName(QString("seBarcodeParameter%1").arg(i + 1));
    grid->addWidget(lblBarcodeParameter[i], i + 1, 0);
    grid->addWidget(seBarcodeParameter[i], i + 1, 1);
  }
  cbBarcodeAlignment = new QComboBox(this);
  cbBarcodeAlignment->setObjectName("cbBarcodeAlignment");
  // The position in this list is the number sent as the alignment: 0 for centre, 1 for left, 2 for
  // right. Reordering the items would change what is printed.
  cbBarcodeAlignment->addItems({Res(u"по центру"), Res(u"влево"), Res(u"вправо")});
  cbBarcodeAlignment->setCurrentIndex(0);
  // Row 6, because the type takes row 0 and the five parameters rows 1 to 5.
  grid->addWidget(new QLabel(Res(u"Выравнивание:"), this), 6, 0);
  grid->addWidget(cbBarcodeAlignment, 6, 1);
  grid->setColumnStretch(2, 1);
  chkDelayedPrint = NewPrintFlag(this, "chkDelayedPrint", Res(u"Отложенная печать"), false);
  chbCutPaper = NewPrintFlag(this, "chbCutPaper", Res(u"Выполнять отрезку"), false);
  auto* boxes = new QHBoxLayout;
  layout->addLayout(boxes);
  boxes->addWidget(chkDelayedPrint);
  boxes->addWidget(chbCutPaper);
  boxes->addStretch(1);

  // Printing from a file: open, upload, print by reference.
  auto* fileGroup = new QGroupBox(Res(u"Файл"), this);
  fileGroup->setObjectName("gbFile");
  layout->addWidget(fileGroup);
  auto* fileGrid = new QGridLayout(fileGroup);
  edtStatus = new QLineEdit(Res(u"Файл не открыт"), fileGroup);
  edtStatus->setObjectName("edtStatus");
  edtStatus->setReadOnly(true);
  btnOpenFile = NewButton(this, "btnOpenFile", Res(u"Открыть файл"), &Tfm2DBarcode::btnOpenFileClick);
  btnLoadBlockData = NewButton(this, "btnLoadBlockData", Res(u"Загрузить данные"), &Tfm2DBarcode::btnLoadBlockDataClick);
  btnPrint2DBarcode = NewButton(this, "btnPrint2DBarcode", Res(u"Распечатать ШК"), &Tfm2DBarcode::btnPrint2DBarcodeClick);
  fileGrid->addWidget(edtStatus, 0, 0, 1, 3);
  // The button calls a method of the page, but adding it to this layout makes the group box its
  // parent widget.
  fileGrid->addWidget(btnOpenFile, 0, 3);
  seBarcodeDataLength = NewSpinEdit(fileGroup, "seBarcodeDataLength", 0, 65535, 0);
  seStartBlockNumber = NewSpinEdit(fileGroup, "seStartBlockNumber", 0, 255, 0);
  fileGrid->addWidget(new QLabel(Res(u"Длина данных:"), fileGroup), 1, 0);
  fileGrid->addWidget(seBarcodeDataLength, 1, 1);
  fileGrid->addWidget(btnLoadBlockData, 1, 3);
  fileGrid->addWidget(new QLabel(Res(u"Начальный блок:"), fileGroup), 2, 0);
  fileGrid->addWidget(seStartBlockNumber, 2, 1);
  fileGrid->addWidget(btnPrint2DBarcode, 2, 3);
  fileGrid->setColumnStretch(2, 1);

  // Printing a text in one call.
  auto* textGroup = new QGroupBox(Res(u"Текст"), this);
  textGroup->setObjectName("gbText");
  layout->addWidget(textGroup);
  auto* textRow = new QHBoxLayout(textGroup);
  edtBarcode = new QLineEdit(textGroup);
  edtBarcode->setObjectName("edtBarcode");
  btnLoadAndPrint = NewButton(this, "btnLoadAndPrint", Res(u"Распечатать ШК"), &Tfm2DBarcode::btnLoadAndPrintClick);
  textRow->addWidget(new QLabel(Res(u"Штрихкод:"), textGroup));
  textRow->addWidget(edtBarcode, 1);
  textRow->addWidget(btnLoadAndPrint);
  layout->addStretch(1);

  // Connected last: adding the first item already changes the current index, and at that moment
  // the parameter labels do not exist yet.
  connect(cbBarcodeType, &QComboBox::currentIndexChanged, this,
          qt::Guarded(this, &Tfm2DBarcode::UpdateParameterCaptions));
}

// The initial selection was made before the signal was connected, so the first real captions come
// from here.
void Tfm2DBarcode::showEvent(QShowEvent* event) {
  TPage::showEvent(event);
  UpdateParameterCaptions();
}

void Tfm2DBarcode::UpdateParameterCaptions() {
  const int position = cbBarcodeType->currentIndex();
  // The index is -1 when nothing is selected; the upper check keeps it inside kKinds.
  if (position < 0 || position >= static_cast<int>(std::size(kKinds))) return;
  for (int i = 0; i < 5; ++i) lblBarcodeParameter[i]->setText(Res(kKinds[position].Parameters[i]));
}

// Sets properties and starts no printing; the caller gives the command afterwards. All five
// parameters are sent, also those captioned as not used for the selected type.
void Tfm2DBarcode::SetBarcodeParams() {
  const auto d = Driver();
  d->set_BarcodeType(cbBarcodeType->currentData().toInt());
  d->set_BarcodeStartBlockNumber(seStartBlockNumber->value());
  d->set_BarcodeParameter1(seBarcodeParameter[0]->value());
  d->set_BarcodeParameter2(seBarcodeParameter[1]->value());
  d->set_BarcodeParameter3(seBarcodeParameter[2]->value());
  d->set_BarcodeParameter4(seBarcodeParameter[3]->value());
  d->set_BarcodeParameter5(seBarcodeParameter[4]->value());
  d->set_BarcodeAlignment(cbBarcodeAlignment->currentIndex());
  d->set_DelayedPrint(chkDelayedPrint->isChecked());
}

// To be called after the print command, so that the cut follows the barcode.
void Tfm2DBarcode::CutPaper() {
  if (chbCutPaper->isChecked()) BarcodePrint::FeedAndCut(0, 0);
}

void Tfm2DBarcode::btnOpenFileClick() { BarcodePrint::OpenDataFile(this, FData, edtStatus); }

// Uploads FData in numbered blocks and then fills in the length and start block that
// btnPrint2DBarcodeClick reads. With no data the loop does not run and both fields become 0.
void Tfm2DBarcode::btnLoadBlockDataClick() {
  TButtonBracket bracket(*this);
  LongRun run(this, FStop);
  const size_t size = FData.size();
  // Rounds up so that a partial last block counts: with blocks of 64 bytes, 130 bytes give (130 +
  // 63) / 64 = 3 blocks of 64, 64 and 2.
  const size_t blocks = (size + BarcodePrint::kBlockSize - 1) / BarcodePrint::kBlockSize;
  for (size_t i = 0; i < blocks; ++i) {
    // The window paints and may be closed between the blocks.
    if (run.step()) return;
    const auto d = Driver();
    d->set_BlockType(0);
    d->set_BlockNumber(static_cast<int>(i));
    // FData holds one character a byte, so offsets in characters are offsets in bytes. substr
    // shortens the last piece by itself.
    d->set_BlockDataHex(BarcodePrint::HexWithBlanks(
        std::u16string_view(FData).substr(i * BarcodePrint::kBlockSize, BarcodePrint::kBlockSize)));
    Check(d->LoadBlockData());
  }
  // The numbering above starts at 0, so the barcode begins at block 0.
  seStartBlockNumber->setValue(0);
  seBarcodeDataLength->setValue(static_cast<int>(size));
}

// Sends no data of its own: it refers to blocks uploaded before, by the length and start block in
// the fields, which the user may have changed since the upload.
void Tfm2DBarcode::btnPrint2DBarcodeClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  d->set_BarcodeType(cbBarcodeType->currentData().toInt());
  d->set_BarcodeDataLength(seBarcodeDataLength->value());
  SetBarcodeParams();
  Check(d->Print2DBarcode());
  CutPaper();
}

void Tfm2DBarcode::btnLoadAndPrintClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  // The text itself goes to the driver, so neither FData nor the length field plays a part here.
  d->set_BarCode(U(edtBarcode->text()));
  SetBarcodeParams();
  d->LoadAndPrint2DBarcode();
  CutPaper();
}

}  // namespace velmor
