/*
 * Shows a memory dump in a read-only grid and lets the user save it or compare it with a file. The
 * dialog's model holds the bytes, and both buttons take them from there, so the grid, the saved
 * file and the comparison use the same data. ShowDumpDlg builds the dialog, places it over the
 * owner's window and runs it modally.
 */
#include "testprogram/fmuDump.h"

#include "common/qt/Dialogs.h"
#include "testprogram/PageSupport.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace velmor {

namespace {

QString AllFilesFilter() { return Res(u"Все файлы") + " (*)"; }

}  // namespace

TfmDump::TfmDump(QWidget* parent, std::string Dump, TDeviceRec Device)
    : QDialog(parent), TBaseForm(this), FDevice(std::move(Device)) {
  setObjectName("fmDump");
  setWindowTitle(Res(u"Дамп"));
  auto* layout = new QVBoxLayout(this);
  auto* panel = new QHBoxLayout;
  layout->addLayout(panel);
  btnSave = new QPushButton(Res(u"Сохранить"), this);
  btnSave->setObjectName("btnSave");
  btnCompare = new QPushButton(Res(u"Сравнить с эталоном"), this);
  btnCompare->setObjectName("btnCompare");
  connect(btnSave, &QPushButton::clicked, this, qt::Guarded(this, &TfmDump::btnSaveClick));
  connect(btnCompare, &QPushButton::clicked, this, qt::Guarded(this, &TfmDump::btnCompareClick));
  panel->addWidget(btnSave);
  panel->addWidget(btnCompare);
  panel->addStretch(1);

  Grid = new QTableView(this);
  Grid->setObjectName("Grid");
  // The headers get their sizes before the model, so that half a million
  // rows are laid out once, as one uniform run.
  Grid->verticalHeader()->hide();  // column 0 carries the offset
  Grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Lowered first so that the header's own minimum can't override the row height chosen next.
  Grid->verticalHeader()->setMinimumSectionSize(1);
  // A font 14 pixels high gives the minimum of 18, one 20 pixels high gives 22.
  Grid->verticalHeader()->setDefaultSectionSize(std::max(18, Grid->fontMetrics().height() + 2));
  Grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  Grid->horizontalHeader()->setMinimumSectionSize(1);
  const int byteWidth = std::max(20, Grid->fontMetrics().horizontalAdvance("DD") + 8);
  Grid->horizontalHeader()->setDefaultSectionSize(byteWidth);
  // The dump is moved, not copied again, so the parameter is empty from here on. The dialog owns
  // the model as its parent.
  FModel = new DumpModel(std::move(Dump), this);
  Grid->setModel(FModel);
  // Column 0 exists only once the model is set, so its width can't be chosen earlier.
  Grid->setColumnWidth(0, std::max(60, Grid->fontMetrics().horizontalAdvance("DDDDDD") + 8));
  Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  layout->addWidget(Grid, 1);
  // Wide enough for the offset and all 16 byte columns: with widths of 60 and 22 this is 60 + 352
  // + 48 = 460.
  resize(Grid->columnWidth(0) + 16 * byteWidth + 48, 480);
}

void TfmDump::btnSaveClick() {
  const QString name = qt::GetSaveFileName(this, QString(), QString(), AllFilesFilter());
  // An empty name means the user cancelled, and nothing is written.
  if (name.isEmpty()) return;
  writeBinaryFile(name, FModel->Dump());
}

void TfmDump::btnCompareClick() {
  const QString name = qt::GetOpenFileName(this, Res(u"Выбрать эталонный файл"), QString(), AllFilesFilter());
  if (name.isEmpty()) return;
  const bool equal = dumpEqualsFile(FModel->Dump(), name);
  qt::Dialogs().MessageBox(this, QMessageBox::Information, qt::ApplicationTitle(),
                           equal ? Res(u"Прошивка совпадает с эталонной.") : Res(u"Прошивка не совпадает с эталонной."),
                           QMessageBox::Ok, QMessageBox::NoButton);
}

void ShowDumpDlg(QWidget* Owner, const std::string& Dump, const TDeviceRec& Device) {
  // The dialog has a Qt parent, but the unique_ptr deletes it on return or on an exception, so
  // dialogs don't pile up under Owner.
  auto dialog = std::make_unique<TfmDump>(Owner, Dump, Device);
  if (QWidget* main = Owner ? Owner->window() : nullptr) {
    const QRect area = main->frameGeometry();
    // Subtracts half the dialog's size from the window's centre: centre (600, 400) and a 460 by
    // 480 dialog give (371, 161). Without an owner the position is left to Qt.
    dialog->move(area.center() - dialog->rect().center());
  }
  qt::ExecDialog(*dialog);
}

}  // namespace velmor
