#include "testprogram/fmuDB.h"

#include "common/TextFile.h"
#include "driver/untDriver.h"
#include "testprogram/PageSupport.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmor {

namespace {

QLineEdit* NewEdit(QWidget* Page, const char* Name, bool ReadOnly, const QString& Text = {}) {
  auto* e = new QLineEdit(Text, Page);
  e->setObjectName(Name);
  e->setReadOnly(ReadOnly);
  return e;
}

void AddRow(QGridLayout* Grid, int Row, const QString& Label, QWidget* Field) {
  auto* label = new QLabel(Label, Field->parentWidget());
  label->setBuddy(Field);
  Grid->addWidget(label, Row, 0);
  Grid->addWidget(Field, Row, 1);
}

void Show(QLineEdit* Edit, const QString& Text) {
  Edit->setText(Text);
  Edit->setCursorPosition(0);
}

}  // namespace

int TDBAddress::Create(QWidget* Page, QGridLayout* Grid, int Row) {
  edtSerialNumber = NewEdit(Page, "edtSerialNumber", false);
  ShowChars(edtSerialNumber, 16);
  edtDBFilePath = NewEdit(Page, "edtDBFilePath", false);
  AddRow(Grid, Row++, Res(u"ЗН ФН*:"), edtSerialNumber);
  AddRow(Grid, Row++, Res(u"Путь к файлам БД*:"), edtDBFilePath);
  return Row;
}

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
  edtDocumentNumber = NewEdit(this, "edtDocumentNumber", false, "0");
  DigitsOnly(edtDocumentNumber);
  ShowChars(edtDocumentNumber, 10);
  AddRow(grid, row++, Res(u"Номер ФД:"), edtDocumentNumber);
  edtFiscalSign = NewEdit(this, "edtFiscalSign", true);
  edtDateTime = NewEdit(this, "edtDateTime", true);
  edtSessionNumber = NewEdit(this, "edtSessionNumber", true);
  edtSumm = NewEdit(this, "edtSumm", true);
  ShowChars(edtFiscalSign, 10);
  ShowChars(edtDateTime, 19);
  AddRow(grid, row++, Res(u"ФП документа:"), edtFiscalSign);
  AddRow(grid, row++, Res(u"Дата и время ФД:"), edtDateTime);
  AddRow(grid, row++, Res(u"Номер смены:"), edtSessionNumber);
  AddRow(grid, row++, Res(u"Сумма чека:"), edtSumm);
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
  for (QLineEdit* e : {edtFiscalSign, edtDateTime, edtSessionNumber, edtSumm}) e->clear();
  Memo->clear();
  const int number = StrToInt(U(edtDocumentNumber->text()));
  const auto d = Driver();
  d->set_DocumentNumber(number);
  Address.Write(*d);
  if ((Print ? d->DBPrintDocument() : d->DBFindDocument()) != 0) return;
  Show(edtFiscalSign, Q(d->FiscalSignAsString()));
  Show(edtDateTime, DateTimeText(d->Date(), d->Time()));
  if (Print) return;
  Show(edtSessionNumber, QString::number(d->SessionNumber()));
  Show(edtSumm, CurrencyText(d->Summ1()));
  QStringList lines;
  for (const auto& line : SplitLines(d->StringForPrinting())) lines << Q(line);
  Memo->setPlainText(lines.join(u'\n'));
}

void TfmDB::btnDBFindDocumentClick() { FindDocument(false); }

void TfmDB::btnDBFindDocumentDBPrintDocumentClick() { FindDocument(true); }

}  // namespace velmor
