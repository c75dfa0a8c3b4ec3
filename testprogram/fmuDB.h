// The page "БД чеков": one document of the driver's receipt database found by
// its number, shown or printed again.
#pragma once

#include "testprogram/untPages.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>

namespace velmor {

class TDriver;

// What both database pages share: the storage's serial number and the
// database folder (either may stay empty) and the note that says so.
struct TDBAddress {
  QLineEdit* edtSerialNumber = nullptr;
  QLineEdit* edtDBFilePath = nullptr;

  // Adds the two fields with their labels to the grid from Row on; returns
  // the next free row.
  int Create(QWidget* Page, QGridLayout* Grid, int Row);
  // DBFilePath, then SerialNumber.
  void Write(TDriver& Driver) const;
  static QLabel* CreateNote(QWidget* Page);
};

class TfmDB : public TPage {
  Q_OBJECT

 public:
  explicit TfmDB(QWidget* parent = nullptr);

  TDBAddress Address;
  QLineEdit* edtDocumentNumber;
  QLineEdit* edtFiscalSign;
  QLineEdit* edtDateTime;
  QLineEdit* edtSessionNumber;
  QLineEdit* edtSumm;
  QPlainTextEdit* Memo;
  QLabel* lblNote;
  QPushButton* btnDBFindDocument;
  QPushButton* btnDBFindDocumentDBPrintDocument;

  void btnDBFindDocumentClick();
  void btnDBFindDocumentDBPrintDocumentClick();

 private:
  void FindDocument(bool Print);
};

}  // namespace velmor
