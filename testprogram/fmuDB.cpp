/*
 * Looks up one document in the driver's database by its number and shows what was found. Both
 * buttons lead to FindDocument, which clears the old result, writes the number and the database
 * address into the driver, and then calls either the search or the search with printing.
 * TDBAddress supplies the two address fields, their transfer to the driver and the note below
 * them, and keeps no state beyond the two widget pointers.
 */
#include "testprogram/fmuDB.h"

#include "common/TextFile.h"
#include "driver/untDriver.h"
#include "testprogram/FieldRows.h"
#include "testprogram/PageSupport.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmor {

// Row is a copy, so the caller has to go on from the returned value: starting at 0, the fields
// take rows 0 and 1 and the result is 2.
int TDBAddress::Create(QWidget* Page, QGridLayout* Grid, int Row) {
  edtSerialNumber = NewFieldEdit(Page, "edtSerialNumber", false);
  ShowChars(edtSerialNumber, 16);
  edtDBFilePath = NewFieldEdit(Page, "edtDBFilePath", false);
  AddFieldRow(Grid, Row++, Res(u"ЗН ФН*:"), edtSerialNumber);
  AddFieldRow(Grid, Row++, Res(u"Путь к файлам БД*:"), edtDBFilePath);
  return Row;
}

// Empty fields are written too. They replace an address left from an earlier search and leave the
// choice to the defaults that the note describes.
void TDBAddress::Write(TDriver& Driver) const {
  Driver.set_DBFilePath(U(edtDBFilePath->text()));
  Driver.set_SerialNumber(U(edtSerialNumber->text()));
}

QLabel* TDBAddress::CreateNote(QWidget* Page) {
  auto* note = new QLabel(Res(u"* Если поле не заполнено, заводской номер ФН берется из подключенной ККТ, путь к "
                              u"файлам БД - из настроек драйвера"),
                          Page);
  note->setObjectName("lblNote");
  note->setWordWrap(true);
  return note;
}

TfmDB::TfmDB(QWidget* parent) : TPage(parent) {
  setObjectName("fmDB");
  setWindowTitle(Res(u"БД чеков"));
  auto* column = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  column->addLayout(grid);
  int row = Address.Create(this, grid, 0);
  edtDocumentNumber = NewFieldEdit(this, "edtDocumentNumber", false, "0");
  DigitsOnly(edtDocumentNumber);
  ShowChars(edtDocumentNumber, 10);
  AddFieldRow(grid, row++, Res(u"Номер ФД:"), edtDocumentNumber);
  edtFiscalSign = NewFieldEdit(this, "edtFiscalSign", true);
  edtDateTime = NewFieldEdit(this, "edtDateTime", true);
  edtSessionNumber = NewFieldEdit(this, "edtSessionNumber", true);
  edtSumm = NewFieldEdit(this, "edtSumm", true);
  ShowChars(edtFiscalSign, 10);
  ShowChars(edtDateTime, 19);
  AddFieldRow(grid, row++, Res(u"ФП документа:"), edtFiscalSign);
  AddFieldRow(grid, row++, Res(u"Дата и время ФД:"), edtDateTime);
  AddFieldRow(grid, row++, Res(u"Номер смены:"), edtSessionNumber);
  AddFieldRow(grid, row++, Res(u"Сумма чека:"), edtSumm);
  grid->setColumnStretch(1, 1);

  auto* buttons = new QHBoxLayout;
  btnDBFindDocument = NewButton(this, "btnDBFindDocument", Res(u"Найти документ"), &TfmDB::btnDBFindDocumentClick);
  btnDBFindDocumentDBPrintDocument =
      NewButton(this, "btnDBFindDocumentDBPrintDocument", Res(u"Найти и распечатать документ"),
                &TfmDB::btnDBFindDocumentDBPrintDocumentClick);
  buttons->addWidget(btnDBFindDocument);
  buttons->addWidget(btnDBFindDocumentDBPrintDocument);
  buttons->addStretch(1);
  column->addLayout(buttons);
  lblNote = TDBAddress::CreateNote(this);
  column->addWidget(lblNote);

  Memo = CreateReportMemo(this);
  auto* memoLabel = new QLabel(Res(u"Текст документа:"), this);
  memoLabel->setBuddy(Memo);
  column->addWidget(memoLabel);
  column->addWidget(Memo, 1);
}

void TfmDB::FindDocument(bool Print) {
  TButtonBracket bracket(*this);
  // Cleared before the number is parsed and the driver is called, so a failed search does not
  // leave the previous document on screen.
  for (QLineEdit* e : {edtFiscalSign, edtDateTime, edtSessionNumber, edtSumm}) e->clear();
  Memo->clear();
  // Parsed before the driver is asked for, so the text is converted before any property changes.
  const int number = StrToInt(U(edtDocumentNumber->text()));
  const auto d = Driver();
  d->set_DocumentNumber(number);
  Address.Write(*d);
  // The driver's properties describe the found document only after result 0; on another code the
  // fields stay empty.
  if ((Print ? d->DBPrintDocument() : d->DBFindDocument()) != 0) return;
  ShowText(edtFiscalSign, Q(d->FiscalSignAsString()));
  ShowText(edtDateTime, DateTimeText(d->Date(), d->Time()));
  // After printing, only the fiscal sign and the date are shown; the session, the sum and the text
  // stay cleared.
  if (Print) return;
  ShowText(edtSessionNumber, QString::number(d->SessionNumber()));
  ShowText(edtSumm, CurrencyText(d->Summ1()));
  QStringList lines;
  for (const auto& line : SplitLines(d->StringForPrinting())) lines << Q(line);
  Memo->setPlainText(lines.join(u'\n'));
}

void TfmDB::btnDBFindDocumentClick() { FindDocument(false); }

void TfmDB::btnDBFindDocumentDBPrintDocumentClick() { FindDocument(true); }

}  // namespace velmor
