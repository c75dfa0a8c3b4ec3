/*
 * Turns the numbers and text entered on the page into driver properties, runs one driver call per
 * click and shows what the driver then holds. The driver object carries inputs and results alike,
 * so properties are set before the call and read back only after it returned 0. Structure, read
 * and write clicks clear the report first and fill it on success; the free report functions format
 * plain structs and touch neither widgets nor driver. Export and import share one file name edit,
 * which a file dialog can fill.
 */
#include "testprogram/fmuTable.h"

#include "common/qt/Dialogs.h"
#include "testprogram/PageSupport.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <limits>

namespace velmor {

namespace {

QString Line(std::u16string_view Name, const QString& Value) { return QString("%1: %2").arg(Res(Name), Value); }

QString TypeLine(bool IsString) { return IsString ? Res(u"Тип поля: строка") : Res(u"Тип поля: число"); }

// Adds nothing for a string field, whose limits have no meaning; the callers therefore need no
// check of their own.
void AddRange(QStringList& Lines, const TFieldInfo& Field) {
  if (Field.IsString) return;
  // The limits arrive as signed 32-bit values but stand for unsigned ones: a stored -1 is shown as
  // 4294967295.
  Lines << Line(u"Мин. значение", QString::number(static_cast<quint32>(Field.MinValue)))
        << Line(u"Макс. значение", QString::number(static_cast<quint32>(Field.MaxValue)));
}

// Takes over what the last driver call left behind, so it belongs after a successful structure,
// read or write call. The values are matched to TFieldInfo by position; reordering its members
// means reordering them here.
TFieldInfo FieldInfo(TDriver& d) {
  return {Q(d.FieldName()), d.FieldType(), d.FieldSize(), d.MINValueOfField(), d.MAXValueOfField()};
}

}  // namespace

QStringList TableReport(const TTableInfo& Table) {
  return {Line(u"Название таблицы", Table.Name), Line(u"Количество рядов", QString::number(Table.Rows)),
          Line(u"Количество полей", QString::number(Table.Fields))};
}

QStringList FieldReport(const TFieldInfo& Field) {
  QStringList lines{Line(u"Название поля", Field.Name), TypeLine(Field.IsString),
                    Line(u"Размер поля", QString::number(Field.Size))};
  AddRange(lines, Field);
  return lines;
}

// Has the same facts as FieldReport, under a heading and with name and size indented by four
// spaces; the type and the limits are not indented.
QStringList WriteReport(const TFieldInfo& Field) {
  QStringList lines{Res(u"Структура поля") + ":", "    " + Line(u"Название поля", Field.Name),
                    TypeLine(Field.IsString), "    " + Line(u"Размер поля", QString::number(Field.Size))};
  AddRange(lines, Field);
  return lines;
}

// FReport is built on Memo, so Memo has to stay declared before it in the class: members are
// initialised in declaration order, not in the order of this list.
TfmTable::TfmTable(QWidget* parent)
    : TPage(parent), Memo(CreateReportMemo(this)), FReport(Memo, {0, 0, 0}, ReportLines::TMode::SetOnce) {
  setObjectName("fmTable");
  setWindowTitle(Res(u"Таблицы"));
  auto* layout = new QHBoxLayout(this);
  auto* left = new QWidget(this);
  auto* column = new QVBoxLayout(left);
  column->setContentsMargins(0, 0, 0, 0);
  auto* grid = new QGridLayout;
  column->addLayout(grid);
  int row = 0;
  // Puts a caption and its field into the next grid row. The row counter is captured by reference,
  // so the order of the calls is the order on screen; after the three spin boxes and the value,
  // the file name lands in row 4.
  auto place = [&](std::u16string_view caption, QWidget* field) {
    auto* label = new QLabel(Res(caption), left);
    label->setBuddy(field);
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
    ++row;
  };
  auto spin = [&](const char* name, std::u16string_view caption) {
    auto* e = new QSpinBox(left);
    e->setObjectName(name);
    // A new QSpinBox accepts only 0 to 99. The full int range lets any number through to the
    // driver, since the page itself judges none.
    e->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    e->setValue(1);
    place(caption, e);
    return e;
  };
  seTableNumber = spin("seTableNumber", u"Номер таблицы:");
  seRowNumber = spin("seRowNumber", u"Номер ряда:");
  seFieldNumber = spin("seFieldNumber", u"Номер поля:");
  edtValue = new QLineEdit("0123456789012345678901234567890123456789", left);
  edtValue->setObjectName("edtValue");
  place(u"Значение:", edtValue);
  edtFileName = new QLineEdit(left);
  edtFileName->setObjectName("edtFileName");
  btnOpenFile = NewButton(this, "btnOpenFile", "...", &TfmTable::btnOpenFileClick);
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(edtFileName, 1);
  fileRow->addWidget(btnOpenFile);
  // Built by hand because place() takes a single widget, while this cell holds an edit and a
  // button in a layout of their own.
  auto* fileLabel = new QLabel(Res(u"Имя файла:"), left);
  fileLabel->setBuddy(edtFileName);
  grid->addWidget(fileLabel, row, 0);
  // fileRow has no parent widget until it joins the grid; at this point Qt moves its edit and
  // button under the left column, so they scroll with it.
  grid->addLayout(fileRow, row, 1);
  grid->setColumnStretch(1, 1);

  // Buttons stack in the column in call order, below the grid that was added first.
  auto add = [&](const char* name, std::u16string_view caption, void (TfmTable::*handler)()) {
    QPushButton* b = NewButton(this, name, Res(caption), handler);
    column->addWidget(b);
    return b;
  };
  btnGetTableStruct = add("btnGetTableStruct", u"Получить структуру таблицы", &TfmTable::btnGetTableStructClick);
  btnGetFieldStruct = add("btnGetFieldStruct", u"Получить структуру поля", &TfmTable::btnGetFieldStructClick);
  btnReadTable = add("btnReadTable", u"Прочитать таблицу", &TfmTable::btnReadTableClick);
  btnWriteTable = add("btnWriteTable", u"Записать таблицу", &TfmTable::btnWriteTableClick);
  btnShowTablesDlg = add("btnShowTablesDlg", u"Редактирование таблиц...", &TfmTable::btnShowTablesDlgClick);
  btnInitTable = add("btnInitTable", u"Инициализировать таблицы", &TfmTable::btnInitTableClick);
  btnExportTables = add("btnExportTables", u"Сохранить таблицы в файл", &TfmTable::btnExportTablesClick);
  btnImportTables = add("btnImportTables", u"Загрузить таблицы из файла", &TfmTable::btnImportTablesClick);
  // The stretch takes up spare height, which keeps fields and buttons together at the top.
  column->addStretch(1);
  layout->addWidget(VerticalScroller(left));
  layout->addWidget(Memo, 1);
}

void TfmTable::ShowReport(const QStringList& Lines) {
  // Declared ahead of the loop so that it spans every added line and is closed even if adding one
  // throws.
  TReportScope scope(FReport);
  for (const QString& line : Lines) FReport.AddDirect(line);
}

// Reads the driver's string or integer property by the field's type, so the flag must come from
// the same call as the value. Integers are shown unsigned: -2 appears as 4294967294. The cursor
// goes to the start so that a long text shows its beginning.
void TfmTable::ShowValue(bool IsString) {
  const auto d = Driver();
  edtValue->setText(IsString ? Q(d->ValueOfFieldString()) : QString::number(static_cast<quint32>(d->ValueOfFieldInteger())));
  edtValue->setCursorPosition(0);
}

void TfmTable::btnGetTableStructClick() {
  TButtonBracket bracket(*this);
  FReport.Clear();
  const auto d = Driver();
  d->set_TableNumber(seTableNumber->value());
  // A non-zero code ends the click with the report already cleared, so an older table's structure
  // is not left as if it were the answer.
  if (d->GetTableStruct() != 0) return;
  ShowReport(TableReport({Q(d->TableName()), d->RowNumber(), d->FieldNumber()}));
}

void TfmTable::btnGetFieldStructClick() {
  TButtonBracket bracket(*this);
  FReport.Clear();
  const auto d = Driver();
  // Table and field are enough here; the row number is not sent, as the structure is the same for
  // all rows.
  d->set_TableNumber(seTableNumber->value());
  d->set_FieldNumber(seFieldNumber->value());
  if (d->GetFieldStruct() != 0) return;
  ShowReport(FieldReport(FieldInfo(*d)));
}

void TfmTable::btnReadTableClick() { ReadOrWrite(false); }

void TfmTable::btnWriteTableClick() { ReadOrWrite(true); }

// The common path of both clicks: address the field, run the call, report the field, refresh the
// value edit.
void TfmTable::ReadOrWrite(bool Write) {
  TButtonBracket bracket(*this);
  FReport.Clear();
  const auto d = Driver();
  d->set_TableNumber(seTableNumber->value());
  d->set_FieldNumber(seFieldNumber->value());
  d->set_RowNumber(seRowNumber->value());
  // The value always travels as text, also for a number.
  if (Write) d->set_ValueOfFieldString(U(edtValue->text()));
  // Returning here leaves edtValue untouched, so after a failed write the typed text is still
  // there for another try.
  if ((Write ? d->WriteTable() : d->ReadTable()) != 0) return;
  const TFieldInfo field = FieldInfo(*d);
  ShowReport(Write ? WriteReport(field) : FieldReport(field));
  // Runs after a write too, replacing the typed text with the value as the driver holds it.
  ShowValue(field.IsString);
}

void TfmTable::btnShowTablesDlgClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  // The top-level window's id: asking the page itself would make it a
  // native window.
  d->set_ParentWnd(static_cast<int32_t>(static_cast<quint32>(window()->winId())));
  d->ShowTablesDlg();
}

// Any answer but Yes returns before the driver is asked to do anything.
void TfmTable::btnInitTableClick() {
  TButtonBracket bracket(*this);
  // No is the default: Enter must not wipe the tables.
  if (qt::Dialogs().MessageBox(this, QMessageBox::Warning, Res(u"Инициализировать таблицы"), Res(u"Вы уверены?"),
                               QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
    return;
  Driver()->InitTable();
}

// Only fills the edit and calls no driver method, hence no bracket. An empty name means that
// nothing was chosen, and the earlier name stays.
void TfmTable::btnOpenFileClick() {
  const QString name = qt::GetSaveFileName(this, QString(), edtFileName->text(),
                                           QStringLiteral("CSV (*.csv);;ALL (*)"), QStringLiteral("csv"));
  if (name.isEmpty()) return;
  edtFileName->setText(name);
  edtFileName->setCursorPosition(0);
}

// The name comes from the edit, not from the dialog, so a typed one works as well.
void TfmTable::btnExportTablesClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  d->set_FileName(U(edtFileName->text()));
  d->ExportTables();
}

// Reads the same edit as the export, so a file just saved can be loaded back without choosing it
// again.
void TfmTable::btnImportTablesClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  d->set_FileName(U(edtFileName->text()));
  d->ImportTables();
}

}  // namespace velmor
