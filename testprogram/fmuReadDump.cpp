/*
 * Reads a device's memory from the register through the driver in numbered blocks, by hand or in
 * one background run. By hand, a request yields the block count and each further click fetches a
 * block. The background run makes the same request, then a worker collects the bytes in FBuffer
 * while a timer shows its progress. On completion the buffer becomes FDump, which the viewer and
 * the save button use. The worker touches no widgets; only the atomic FBlockNumber is read while
 * it runs.
 */
#include "testprogram/fmuReadDump.h"

#include "common/Cp1251.h"
#include "common/qt/Dialogs.h"
#include "testprogram/DumpSupport.h"
#include "testprogram/PageSupport.h"
#include "testprogram/fmuDump.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmor {

namespace {

struct TDeviceItem {
  const char16_t* Text;
  int Code;
};
// The text shows the code in hexadecimal and the number repeats it in decimal: 0Ah is 10 and 86h
// is 134. Both must be changed together.
constexpr TDeviceItem kDevices[] = {
    {u"00h Стационарная проверка ФП", 0},
    {u"01h Накопитель ФП1", 1},
    {u"02h Накопитель ФП2", 2},
    {u"03h Часы", 3},
    {u"04h Энергонезависимая память", 4},
    {u"05h Процессор ФП / Память программ ФП", 5},
    {u"06h Память программ", 6},
    {u"07h Оперативная память", 7},
    {u"08h Образ файловой системы", 8},
    {u"09h Образ uLinux", 9},
    {u"0Ah Исполняемый файл ПО", 10},
    {u"86h Память программ КЯ", 134},
};

QLineEdit* ReadOnlyEdit(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setReadOnly(true);
  ShowChars(edit, 10);
  return edit;
}

}  // namespace

TfmReadDump::TfmReadDump(QWidget* parent) : TPage(parent) {
  setObjectName("fmReadDump");
  setWindowTitle(Res(u"Дамп"));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  layout->addLayout(top);
  top->addWidget(new QLabel(Res(u"Устройство:"), this));
  cbDeviceCode = new QComboBox(this);
  cbDeviceCode->setObjectName("cbDeviceCode");
  top->addWidget(cbDeviceCode);
  top->addStretch(1);

  auto* single = new QGroupBox(Res(u"Поблочный доступ"), this);
  layout->addWidget(single, 1);
  auto* grid = new QGridLayout(single);
  btnDampRequest = NewButton(this, "btnDampRequest", Res(u"Запрос дампа"), &TfmReadDump::btnDampRequestClick);
  edtBlockCount = ReadOnlyEdit(single, "edtBlockCount");
  btnGetData = NewButton(this, "btnGetData", Res(u"Получить данные"), &TfmReadDump::btnGetDataClick);
  edtBlockNumber = ReadOnlyEdit(single, "edtBlockNumber");
  btnInterruptDataStream = NewButton(this, "btnInterruptDataStream", Res(u"Прервать выдачу данных"),
                                     &TfmReadDump::btnInterruptDataStreamClick);
  grid->addWidget(btnDampRequest, 0, 0);
  grid->addWidget(new QLabel(Res(u"Количество блоков данных:"), single), 0, 1);
  grid->addWidget(edtBlockCount, 0, 2);
  grid->addWidget(btnGetData, 1, 0);
  grid->addWidget(new QLabel(Res(u"Номер блока данных:"), single), 1, 1);
  grid->addWidget(edtBlockNumber, 1, 2);
  grid->addWidget(btnInterruptDataStream, 2, 0);
  grid->addWidget(new QLabel(Res(u"Блок данных:"), single), 3, 0, 1, 4);
  Memo = new QPlainTextEdit(single);
  Memo->setObjectName("Memo");
  Memo->setReadOnly(true);
  Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo->setFont(FixedPitchFont(10));
  grid->addWidget(Memo, 4, 0, 1, 4);
  grid->setRowStretch(4, 1);
  grid->setColumnStretch(3, 1);

  auto* bulk = new QGroupBox(Res(u"Загрузка всех блоков"), this);
  layout->addWidget(bulk);
  auto* bulkLayout = new QVBoxLayout(bulk);
  auto* buttons = new QHBoxLayout;
  bulkLayout->addLayout(buttons);
  btnStart = NewButton(this, "btnStart", Res(u"Закачать данные"), &TfmReadDump::btnStartClick);
  btnStop = NewButton(this, "btnStop", Res(u"Прервать"), &TfmReadDump::btnStopClick);
  btnStop->setEnabled(false);
  btnViewData = NewButton(this, "btnViewData", Res(u"Посмотреть..."), &TfmReadDump::btnViewDataClick);
  btnSaveDump = NewButton(this, "btnSaveDump", Res(u"Сохранить"), &TfmReadDump::btnSaveDumpClick);
  for (QPushButton* b : {btnStart, btnStop, btnViewData, btnSaveDump}) buttons->addWidget(b);
  buttons->addStretch(1);
  auto* progress = new QHBoxLayout;
  bulkLayout->addLayout(progress);
  ProgressBar = new QProgressBar(bulk);
  ProgressBar->setObjectName("ProgressBar");
  ProgressBar->hide();
  lblCount = new QLabel(Res(u"Получено блоков:"), bulk);
  lblCount->setObjectName("lblCount");
  lblCount->hide();
  progress->addWidget(ProgressBar, 1);
  progress->addWidget(lblCount);

  // Polls every 500 ms, but only between btnStartClick and OnCompleted.
  Timer = NewTimer(this, 500, &TfmReadDump::UpdateProgress);
}

TfmReadDump::~TfmReadDump() = default;

// Clears the list first, so that a repeated call does not double the items.
void TfmReadDump::Initialize() {
  cbDeviceCode->clear();
  for (const TDeviceItem& d : kDevices) cbDeviceCode->addItem(Res(d.Text), d.Code);
  cbDeviceCode->setCurrentIndex(0);
}

// Takes the code stored with the item, not its row, because the two part ways at the end: the last
// row is 11 but its code is 134. With nothing selected the result is 0.
int TfmReadDump::SelectedCode() const { return cbDeviceCode->currentData().toInt(); }

// Keeps the stop button off when the buttons are enabled as a group and no download is running.
void TfmReadDump::AfterEnableButtons() {
  if (!FRun.running()) btnStop->setEnabled(false);
}

// After DampRequest the driver's DataBlockNumber holds how many blocks there are; after GetData
// the same property holds the number of the block just read. That is why both handlers read it
// into different fields. A failure empties the field, so no old count is left standing.
void TfmReadDump::btnDampRequestClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  d->set_DeviceCode(SelectedCode());
  if (d->DampRequest() == 0)
    edtBlockCount->setText(QString::number(d->DataBlockNumber()));
  else
    edtBlockCount->clear();
}

void TfmReadDump::btnGetDataClick() {
  TButtonBracket bracket(*this);
  Memo->clear();
  const auto d = Driver();
  if (d->GetData() == 0) {
    edtBlockNumber->setText(QString::number(d->DataBlockNumber()));
    // The driver delivers the block as text; converting it to CP1251 gives back one byte per
    // character for the hex lines.
    Memo->setPlainText(dumpHexLines(Cp1251::FromUnicode(d->DataBlock())).join(u'\n'));
  } else {
    edtBlockNumber->clear();
  }
}

void TfmReadDump::btnInterruptDataStreamClick() {
  TButtonBracket bracket(*this);
  Driver()->InterruptDataStream();
}

void TfmReadDump::btnStartClick() {
  if (FRun.running()) return;
  TDriverLease::CheckFree();
  EnableButtons(false);
  // Comes after the general disabling, so that stop is the button left usable during the run.
  btnStop->setEnabled(true);
  try {
    const bool started = FRun.start(
        this, windowTitle(), [this](qt::TNotifyThread& t, TDriver& d) { ThreadProc(t, d); },
        [this](std::exception_ptr fatal) { OnCompleted(fatal); },
        [this](TDriver& d) {
          d.set_DeviceCode(SelectedCode());
          // A refused request leaves before anything is cleared, so the previous dump can still be
          // viewed and saved.
          if (d.DampRequest() != 0) return false;
          FCount = d.DataBlockNumber();
          FDump.clear();
          FBuffer.clear();
          FResultCode = 0;
          FResultCodeDescription.clear();
          FWorkCode = 0;
          FWorkDescription.clear();
          FBlockNumber = 0;
          // A negative count is raised to 0 to keep the range valid. With a range of 0 to 0 Qt
          // shows a busy bar, and the worker's loop runs no turn.
          ProgressBar->setRange(0, std::max(FCount, 0));
          ProgressBar->setValue(0);
          ProgressBar->show();
          lblCount->setText(Res(u"Получено блоков: %1").arg(0));
          lblCount->show();
          return true;
        });
    if (!started) {
      // The progress widgets need no hiding here, unlike in the catch block: the preparation shows
      // them only on its way to returning true.
      EnableButtons(true);
      btnStop->setEnabled(false);
      return;
    }
  } catch (...) {
    ProgressBar->hide();
    lblCount->hide();
    EnableButtons(true);
    btnStop->setEnabled(false);
    throw;
  }
  Timer->start();
}

// Runs on the worker. If block 3 of 10 fails, FBuffer keeps blocks 1 and 2, FBlockNumber stays 2
// and FWorkCode carries the error to OnCompleted. A stop leaves FWorkCode at 0, so it counts as a
// success with a shorter dump.
void TfmReadDump::ThreadProc(qt::TNotifyThread& Thread, TDriver& Driver) {
  for (int i = 1; i <= FCount; ++i) {
    // Looked at only between blocks, so a GetData already under way is finished, and its bytes are
    // kept if it succeeds.
    if (Thread.Terminated()) break;
    FWorkCode = Driver.GetData();
    if (FWorkCode != 0) {
      // Fetched at once, before another driver call can replace the description.
      FWorkDescription = Driver.ResultCodeDescription();
      break;
    }
    FBuffer += Cp1251::FromUnicode(Driver.DataBlock());
    // Published after the bytes are appended, so the count shown never runs ahead of the buffer.
    FBlockNumber = i;
  }
  // After a failed block the stream is left: the next request restarts it.
  if (FWorkCode == 0) Driver.InterruptDataStream();
}

// Takes over the worker's results. The page is put back in order before the message box and before
// the rethrow, so neither can leave the timer running or the buttons disabled.
void TfmReadDump::OnCompleted(std::exception_ptr Fatal) {
  Timer->stop();
  FDump = std::move(FBuffer);
  // A moved-from string has an unspecified value, so it is emptied explicitly.
  FBuffer.clear();
  FResultCode = FWorkCode;
  FResultCodeDescription = Q(FWorkDescription);
  EnableButtons(true);
  btnStart->setEnabled(true);
  btnStop->setEnabled(false);
  ProgressBar->hide();
  lblCount->hide();
  if (FResultCode != 0)
    qt::Dialogs().MessageBox(this, QMessageBox::Warning, qt::ApplicationTitle(),
                             (Res(u"Ошибка %1: %2") + "\n\r").arg(FResultCode).arg(FResultCodeDescription),
                             QMessageBox::Ok, QMessageBox::NoButton);
  // A failure of the worker itself is no success with a short dump.
  if (Fatal) std::rethrow_exception(Fatal);
}

void TfmReadDump::UpdateProgress() {
  // Read once, so that the bar and the label show the same number even if the worker moves on in
  // between.
  const int n = FBlockNumber;
  ProgressBar->setValue(n);
  lblCount->setText(Res(u"Получено блоков: %1").arg(n));
}

void TfmReadDump::btnStopClick() {
  FRun.stop();
  btnStop->setEnabled(false);
}

void TfmReadDump::btnViewDataClick() {
  const auto d = Driver();
  ShowDumpDlg(this, FDump, {d->DeviceCode(), Q(d->DeviceCodeDescription())});
}

void TfmReadDump::btnSaveDumpClick() {
  const QString name = qt::GetSaveFileName(this, QString(), QString(), Res(u"Все файлы") + " (*)");
  // An empty name means the dialog was cancelled. Otherwise the raw bytes are written, also after
  // a partial download.
  if (name.isEmpty()) return;
  writeBinaryFile(name, FDump);
}

}  // namespace velmor
