/*
 * Copies a chosen file to the register's card block by block, with progress and a stop, and can
 * format the card. The buttons pick a file type and a file, and WriteFile does the rest: it asks
 * the register's status, plans the blocks from type, length and software version, then sends them
 * in order. FStopFlag carries the stop click into the loop, and FUploading tells
 * AfterEnableButtons whether stop may be used.
 */
#include "testprogram/fmuSDCard.h"

#include "common/Cp1251.h"
#include "common/FileUtils.h"
#include "common/qt/Dialogs.h"
#include "testprogram/LongRun.h"
#include "testprogram/PageSupport.h"
#include "testprogram/SDCardPlan.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace velmor {

namespace {

QString BinFileFilter() { return "*.bin (*.bin);;* (*)"; }

}  // namespace

TfmSDCard::TfmSDCard(QWidget* parent) : TPage(parent) {
  setObjectName("fmSDCard");
  setWindowTitle(Res(u"SD-карта"));
  auto* layout = new QVBoxLayout(this);
  auto* buttons = new QGridLayout;
  layout->addLayout(buttons);
  btnWriteLoader = NewButton(this, "btnWriteLoader", Res(u"Загрузить файл загрузчика на SD-карту..."),
                             &TfmSDCard::btnWriteLoaderClick);
  btnWriteFirmware = NewButton(this, "btnWriteFirmware", Res(u"Загрузить файл прошивки на SD-карту..."),
                               &TfmSDCard::btnWriteFirmwareClick);
  btnStop = NewButton(this, "btnStop", Res(u"Прервать"), &TfmSDCard::btnStopClick);
  btnStop->setEnabled(false);
  btnFormatSDCard = NewButton(this, "btnFormatSDCard", Res(u"Отформатировать SD-карту"),
                              &TfmSDCard::btnFormatSDCardClick);
  buttons->addWidget(btnWriteLoader, 0, 0);
  buttons->addWidget(btnWriteFirmware, 1, 0);
  buttons->addWidget(btnStop, 2, 0, Qt::AlignLeft);
  buttons->addWidget(btnFormatSDCard, 3, 0);
  buttons->setColumnStretch(1, 1);
  Progress = new QProgressBar(this);
  Progress->setObjectName("Progress");
  Progress->setRange(0, 100);
  Progress->setValue(0);
  Progress->setTextVisible(false);
  layout->addWidget(Progress);
  lblLoading = new QLabel(Res(u"Загрузка: 0%"), this);
  lblLoading->setObjectName("lblLoading");
  layout->addWidget(lblLoading);
  lblSuccess = new QLabel(Res(u"Запись прошла успешно"), this);
  lblSuccess->setObjectName("lblSuccess");
  lblSuccess->setWordWrap(true);
  lblSuccess->hide();
  layout->addWidget(lblSuccess);
  layout->addStretch(1);
}

void TfmSDCard::AfterEnableButtons() { btnStop->setEnabled(FUploading); }

// Only raises the flag; the loop in WriteFile acts on it after the current block.
void TfmSDCard::btnStopClick() { FStopFlag = true; }

void TfmSDCard::btnFormatSDCardClick() {
  TButtonBracket bracket(*this);
  // Sent as raw command bytes, and at once: no question is asked first.
  Check(Driver()->SendCommand({0xFE, 0x04, 0x00, 0x00, 0x00, 0x00}));
}

void TfmSDCard::SelectAndWrite(int FileType) {
  const QString name = qt::GetOpenFileName(this, QString(), QString(), BinFileFilter(), "bin");
  // A cancelled dialog gives an empty name, and then neither the buttons nor the driver are
  // touched.
  if (!name.isEmpty()) WriteFile(name, FileType);
}

void TfmSDCard::btnWriteLoaderClick() { SelectAndWrite(0); }

void TfmSDCard::btnWriteFirmwareClick() { SelectAndWrite(1); }

void TfmSDCard::WriteFile(const QString& FileName, int FileType) {
  TButtonBracket bracket(*this);
  // The bracket's closing part, before the buttons come back.
  struct TClosing {
    TfmSDCard& Page;
    ~TClosing() {
      // Must be false before the bracket closes, or AfterEnableButtons would switch stop on again.
      Page.FUploading = false;
      try {
        const auto d = Driver();
        // Runs on every way out. After a failed block the driver still holds the error, which
        // replaces the success text; after a cancel following a good block the code is 0 and the
        // label stays hidden.
        if (d->ResultCode() != 0) {
          Page.lblSuccess->setText(Res(u"Ошибка: ") + Q(d->ResultCodeDescription()));
          Page.lblSuccess->show();
        }
      } catch (...) {
        // An exception must not leave a destructor, least of all while another one is unwinding,
        // so it is shown here.
        ShowCurrentException();
      }
      Page.btnStop->setEnabled(false);
    }
  } closing{*this};
  LongRun run(this, FStopFlag);

  auto d = Driver();
  Check(d->GetECRStatus());
  // Versions such as "D.3" with anything after it match; a shorter string simply compares unequal.
  const bool isD3 = d->ECRSoftVersion().substr(0, 3) == u"D.3";
  lblLoading->setText(Res(u"Загрузка: 0%"));
  Progress->setValue(0);
  lblSuccess->hide();
  run.step();

  d = Driver();
  d->set_FileType(FileType);
  const std::string data = ReadFileData(FileName.toStdString());
  const int64_t length = static_cast<int64_t>(data.size());
  const TSDBlockPlan plan = sdBlockPlan(FileType, length, isD3);

  Progress->setRange(0, 100);
  Progress->setValue(1);
  FUploading = true;
  btnStop->setEnabled(true);
  // Keeps a stop from an earlier upload from cancelling this one after its first block.
  FStopFlag = false;
  d->set_BlockNumber(0);
  for (int64_t k = 0; k < plan.Blocks; ++k) {
    d = Driver();
    const size_t offset = static_cast<size_t>(k) * kSDBlockSize;
    // The last block may be short: 300 bytes give offsets 0, 128 and 256, the last with 44 bytes.
    // The planned count must not put an offset past the end, where substr throws.
    d->set_BlockData(Cp1251::ToUnicode(std::string_view(data).substr(offset, kSDBlockSize)));
    Check(d->LoadBlockOnSDCard());
    d->set_BlockNumber(d->BlockNumber() + 1);
    const int64_t percent = sdPercent((k + 1) * kSDBlockSize + 1, length);
    // The count passed above can exceed the length: the second block of a 256-byte file gives 257.
    // The clamp keeps the bar within its range.
    Progress->setValue(static_cast<int>(std::clamp<int64_t>(percent, 0, 100)));
    lblLoading->setText(Res(u"Загрузка: ") + QString::number(Progress->value()) + "%");
    if (FStopFlag) throw Exception(U(Res(u"Операция отменена")));
    run.step();
  }
  if (plan.EndMarker) {
    d = Driver();
    // The closing empty block goes out under the number following the last data block, as the loop
    // has already advanced it.
    d->set_BlockData(u"");
    Check(d->LoadBlockOnSDCard());
  }
  lblSuccess->setText(Res(u"Запись прошла успешно"));
  lblSuccess->show();
}

}  // namespace velmor
