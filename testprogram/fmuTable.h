// The page "Таблицы": single fields of the register's settings tables, their
// structure, the re-initialisation of every table, and every table saved to
// a file or loaded from one.
#pragma once

#include "testprogram/ReportLines.h"
#include "testprogram/untPages.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStringList>

#include <cstdint>

namespace velmor {

// What the driver tells of a table or a field, for the reports.
struct TTableInfo {
  QString Name;
  int32_t Rows = 0;
  int32_t Fields = 0;
};
struct TFieldInfo {
  QString Name;
  bool IsString = false;
  int32_t Size = 0;
  int32_t MinValue = 0;  // numbers only, read as unsigned 32-bit values
  int32_t MaxValue = 0;
};

QStringList TableReport(const TTableInfo& Table);
// After GetFieldStruct and ReadTable.
QStringList FieldReport(const TFieldInfo& Field);
// After WriteTable.
QStringList WriteReport(const TFieldInfo& Field);

class TfmTable : public TPage {
  Q_OBJECT

 public:
  explicit TfmTable(QWidget* parent = nullptr);

  QSpinBox* seTableNumber;
  QSpinBox* seRowNumber;
  QSpinBox* seFieldNumber;
  QLineEdit* edtValue;
  QPlainTextEdit* Memo;
  QLineEdit* edtFileName;
  QPushButton* btnGetTableStruct;
  QPushButton* btnGetFieldStruct;
  QPushButton* btnReadTable;
  QPushButton* btnWriteTable;
  QPushButton* btnShowTablesDlg;
  QPushButton* btnInitTable;
  QPushButton* btnOpenFile;
  QPushButton* btnExportTables;
  QPushButton* btnImportTables;

  void btnGetTableStructClick();
  void btnGetFieldStructClick();
  void btnReadTableClick();
  void btnWriteTableClick();
  void btnShowTablesDlgClick();
  void btnInitTableClick();
  void btnOpenFileClick();
  void btnExportTablesClick();
  void btnImportTablesClick();

 private:
  // Reads the field, or writes edtValue into it, and reports it.
  void ReadOrWrite(bool Write);
  void ShowReport(const QStringList& Lines);
  // The field value the driver holds, as the page shows it.
  void ShowValue(bool IsString);

  ReportLines FReport;
};

}  // namespace velmor
