// The dialog "Дамп": a whole memory dump as a grid of 16 bytes a row, saved
// to a file or compared with a reference file.
#pragma once

#include "testprogram/BaseForm.h"
#include "testprogram/DumpSupport.h"

#include <QDialog>
#include <QPushButton>
#include <QTableView>

#include <string>

namespace velmor {

struct TDeviceRec {
  int Code = 0;
  QString Description;
};

class TfmDump : public QDialog, public TBaseForm {
  Q_OBJECT

 public:
  TfmDump(QWidget* parent, std::string Dump, TDeviceRec Device);

  QPushButton* btnSave;
  QPushButton* btnCompare;
  QTableView* Grid;

  void btnSaveClick();
  void btnCompareClick();

  const TDeviceRec& Device() const { return FDevice; }
  DumpModel* Model() const { return FModel; }

 private:
  DumpModel* FModel;
  TDeviceRec FDevice;
};

// Shows the dump modally, centred on the main window; the dialog is freed
// when it closes.
void ShowDumpDlg(QWidget* Owner, const std::string& Dump, const TDeviceRec& Device);

}  // namespace velmor
