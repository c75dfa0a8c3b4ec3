/*
 * Lists a range of fiscal documents and shows, prints, reads or sends the data of single ones. The
 * update button asks for the range on the main thread and then starts a reader thread, which fills
 * FDocuments and posts its progress over the event bus; the tree is filled from FDocuments once
 * the reading has ended. While FInReadingState is set, that same button stops the reading and the
 * page's other buttons are held disabled. Selecting a row puts its number into the edit and reads
 * the document into Memo. The edit and Memo are the state the other buttons share.
 */
#include "testprogram/fiscalstorage/fmuFNData.h"

#include "common/BinUtils.h"
#include "common/Cp1251.h"
#include "common/StringUtils.h"
#include "common/qt/DigitFilter.h"
#include "common/qt/Dialogs.h"
#include "common/qt/untUtilQt.h"
#include "driver/Exceptions.h"
#include "testprogram/PageSupport.h"
#include "testprogram/fiscalstorage/fmuSelectFNDocumentRange.h"
#include "testprogram/fiscalstorage/untFNReport.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace velmor {

namespace {

// Decides three things that must agree: whether the type text names the operation, whether
// ReadDocument takes the sum, and whether the row shows it or "-".
bool HasSum(int32_t DocType) { return DocType == 3 || DocType == 4 || DocType == 31 || DocType == 41; }

// The document number typed: up to 4294967295, as the fiscal storage counts.
int32_t EditInt(const QLineEdit* Edit) {
  // Parsed unsigned first, since numbers above 2147483647 do not fit int32_t. They are carried in
  // the same 32 bits: 3000000000 is returned as -1294967296, and PrintDocument's caller casts it
  // back. Text that is no such number is left to StrToInt.
  bool ok = false;
  const uint32_t value = Edit->text().trimmed().toUInt(&ok);
  return ok ? static_cast<int32_t>(value) : StrToInt(U(Edit->text()));
}

}  // namespace

// Up to three parts are joined: the type, the operation for types with a sum, and the session
// number for an opened or closed session. Type 31 with operation 2 gives "чек корр. возвр.
// прихода", type 5 in session 12 gives "закр. смены №12". An unknown operation adds nothing.
QString FNDocumentTypeToStr(const TDocumentRec& Rec) {
  QString s;
  switch (Rec.DocType) {
    case 1: s = Res(u"регистрация ФН"); break;
    case 2: s = Res(u"откр. смены"); break;
    case 3: s = Res(u"чек"); break;
    case 4: s = Res(u"БСО"); break;
    case 5: s = Res(u"закр. смены"); break;
    case 6: s = Res(u"закр. фн"); break;
    case 7: s = Res(u"подтв. оператора"); break;
    case 11: s = Res(u"изм. парам. регистрации"); break;
    case 21: s = Res(u"отч. о тек. сост. расч."); break;
    case 31: s = Res(u"чек корр."); break;
    case 41: s = Res(u"БСО корр."); break;
    default: s = Res(u"неизв."); break;
  }
  if (HasSum(Rec.DocType)) {
    switch (Rec.CheckType) {
      case 1: s += Res(u" прихода"); break;
      case 2: s += Res(u" возвр. прихода"); break;
      case 3: s += Res(u" расхода"); break;
      case 4: s += Res(u" возвр. расхода"); break;
      default: break;
    }
  }
  if (Rec.DocType == 2 || Rec.DocType == 5) s += Q(u" \u2116") + QString::number(Rec.SessionNumber);
  return s;
}

TfmFNData::TfmFNData(QWidget* parent, qt::EventBus& Bus)
    : TPage(parent), FBus(Bus), FThread(std::make_unique<WorkerRun>()) {
  setObjectName("fmFNData");
  setWindowTitle(Res(u"Данные"));

  auto* page = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  page->addLayout(top);
  lblDocs = new QLabel(Res(u"Документы ФН:"), this);
  lblDocs->setObjectName("lblDocs");
  // As wide as its longest text from the start: the progress changes its
  // text for every document, and a label of fixed size asks for no new
  // layout of the page each time.
  lblDocs->setFixedSize(
      std::max(lblDocs->sizeHint().width(),
               lblDocs->fontMetrics().horizontalAdvance(Res(u"Чтение ") + "4294967295/4294967295") + 4),
      lblDocs->sizeHint().height());
  top->addWidget(lblDocs);
  top->addStretch(1);
  btnUpdateDocuments = NewButton(this, "btnUpdateDocuments", Res(u"Обновить список"),
                                 &TfmFNData::btnUpdateDocumentsClick);
  // Wide enough for both of its captions.
  btnUpdateDocuments->setMinimumWidth(
      std::max(btnUpdateDocuments->sizeHint().width(),
               btnUpdateDocuments->fontMetrics().horizontalAdvance(Res(u"Прервать")) + 24));
  top->addWidget(btnUpdateDocuments);

  lvDocuments = new QTreeWidget(this);
  lvDocuments->setObjectName("lvDocuments");
  lvDocuments->setRootIsDecorated(false);
  lvDocuments->setSelectionMode(QAbstractItemView::SingleSelection);
  lvDocuments->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvDocuments->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvDocuments->setAllColumnsShowFocus(true);
  lvDocuments->setUniformRowHeights(true);
  lvDocuments->setHeaderLabels({Res(u"№"), Res(u"Дата"), Res(u"Тип"), Res(u"Сумма"), Res(u"ФП")});
  const QFontMetrics fm = lvDocuments->fontMetrics();
  // The column widths are measured from sample texts in the list's own font, so they follow the
  // font. Ten digits are enough for the largest 32-bit document number.
  lvDocuments->setColumnWidth(0, fm.horizontalAdvance("0000000000") + 12);
  lvDocuments->setColumnWidth(1, fm.horizontalAdvance("00.00.0000 00:00:00") + 16);
  lvDocuments->setColumnWidth(2, fm.horizontalAdvance(Res(u"чек корр. возвр. прихода")) + 16);
  lvDocuments->setColumnWidth(3, fm.horizontalAdvance("0000000,00") + 12);
  page->addWidget(lvDocuments, 3);
  connect(lvDocuments, &QTreeWidget::itemSelectionChanged, this,
          qt::Guarded(this, &TfmFNData::lvDocumentsSelect));

  auto* bottom = new QHBoxLayout;
  page->addLayout(bottom, 2);
  auto* memoColumn = new QVBoxLayout;
  bottom->addLayout(memoColumn, 1);
  memoColumn->addWidget(new QLabel(Res(u"Данные TLV (HEX):"), this));
  Memo = new QPlainTextEdit(this);
  Memo->setObjectName("Memo");
  Memo->setFont(FixedPitchFont(10));
  Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memoColumn->addWidget(Memo, 1);

  auto* column = new QWidget;
  auto* side = new QVBoxLayout(column);
  side->setContentsMargins(0, 0, 0, 0);
  auto* number = new QHBoxLayout;
  side->addLayout(number);
  number->addWidget(new QLabel(Res(u"№Док."), column));
  edtDocumentNumber = new QLineEdit("0", column);
  edtDocumentNumber->setObjectName("edtDocumentNumber");
  DigitsOnly(edtDocumentNumber);
  ShowChars(edtDocumentNumber, 10);
  number->addWidget(edtDocumentNumber, 1);
  chbShowTag = new QCheckBox(Res(u"Показ. номера тегов"), column);
  chbShowTag->setObjectName("chbShowTag");
  chbShowTag->setChecked(true);
  side->addWidget(chbShowTag);
  // NewButton gets the page because the handlers are its members; the button is then moved into
  // the column, so that it scrolls with the other controls there.
  auto add = [&](const char* name, std::u16string_view caption, void (TfmFNData::*handler)()) {
    QPushButton* b = NewButton(this, name, Res(caption), handler);
    b->setParent(column);
    side->addWidget(b);
    return b;
  };
  btnReadTLVDoc = add("btnReadTLVDoc", u"Прочитать фиск. документ", &TfmFNData::btnReadTLVDocClick);
  btnReadLastDocument =
      add("btnReadLastDocument", u"Прочитать последний документ", &TfmFNData::btnReadLastDocumentClick);
  btnPrintText = add("btnPrintText", u"Прочитать и распечатать ФД", &TfmFNData::btnPrintTextClick);
  btnReadAndPrintLastDocument = add("btnReadAndPrintLastDocument", u"Распечатать последний документ",
                                    &TfmFNData::btnReadAndPrintLastDocumentClick);
  btnFNRequestFiscalDocumentTLV = add("btnFNRequestFiscalDocumentTLV", u"Запросить фиск. документ в TLV ",
                                      &TfmFNData::btnFNRequestFiscalDocumentTLVClick);
  btnReadFiscalDocumentTLV = add("btnReadFiscalDocumentTLV", u"Прочитать весь фиск. док. в TLV",
                                 &TfmFNData::btnReadFiscalDocumentTLVClick);
  btnFNSendTLV = add("btnFNSendTLV", u"Передать данные TLV", &TfmFNData::btnFNSendTLVClick);
  btnFNSendTLVOperation =
      add("btnFNSendTLVOperation", u"ПередатьTLV прив. к операции", &TfmFNData::btnFNSendTLVOperationClick);
  btnSave = add("btnSave", u"Сохранить в файл...", &TfmFNData::btnSaveClick);
  side->addStretch(1);
  bottom->addWidget(VerticalScroller(column));

  // Subscribed under this page as the owner, which is what the destructor's unsubscribe refers to.
  FBus.subscribe(kReadEventChannel, this, [this](const QString& Msg) { OnReadEvent(Msg); });
}

TfmFNData::~TfmFNData() {
  // The reader reads the stop flag before each document; the join waits for
  // the one it is reading, and what it queued for this page goes with it.
  FStopFlag = true;
  FThread.reset();
  // Only after the join: until then the reader may still post to the channel, and its code uses
  // this page.
  FBus.unsubscribe(this);
}

// Called on the reader thread, so it must not touch the widgets. FNFindDocument leaves its answer
// in the driver's properties, which have to be copied before the next document is looked up.
TDocumentRec TfmFNData::ReadDocument(TDriver& Driver, uint32_t Number) {
  Driver.set_DocumentNumber(static_cast<int32_t>(Number));
  Check(Driver.FNFindDocument());
  TDocumentRec r;
  r.DocNumber = Number;
  // The date counts whole days and the time is a fraction of a day, so their sum holds both;
  // RowTexts splits it again.
  r.DocDate = Driver.Date() + Driver.Time();
  r.DocType = Driver.DocumentType();
  r.CheckType = Driver.OperationType();
  if (HasSum(r.DocType)) r.DocSum = Driver.Summ1();
  r.SessionNumber = Driver.SessionNumber();
  r.DocFS = Driver.FiscalSignAsString();
  r.HasOFDTicket = Driver.OFDTicketReceived();
  return r;
}

void TfmFNData::ReadTLVDoc(TDriver& Driver) {
  // Cleared before the number is parsed, so that an error on the way leaves the memo empty and not
  // showing the previous document.
  Memo->clear();
  Driver.set_RequestDocumentType(0);
  Driver.set_ShowTagNumber(chbShowTag->isChecked());
  Driver.set_DocumentNumber(EditInt(edtDocumentNumber));
  Driver.FNGetDocumentAsString();
  Memo->setPlainText(Q(Driver.StringForPrinting()));
}

// The texts depend on FInReadingState, so callers change the flag first. With message "17" and
// last number 250 the label reads "Чтение 17/250"; Msg is not used when no reading is on.
void TfmFNData::UpdateReadingState(const QString& Msg) {
  if (FInReadingState) {
    btnUpdateDocuments->setText(Res(u"Прервать"));
    lblDocs->setText(Res(u"Чтение ") + Msg + "/" + QString::number(FLastDocumentNumber));
  } else {
    btnUpdateDocuments->setText(Res(u"Обновить список"));
    lblDocs->setText(Res(u"Документы ФН:"));
  }
}

void TfmFNData::OnReadEvent(const QString& Msg) { UpdateReadingState(Msg); }

// A button bracket that ends during the reading would otherwise leave the page's buttons enabled;
// they are held again here.
void TfmFNData::AfterEnableButtons() {
  if (FInReadingState) ShowReadingButtons();
}

void TfmFNData::ShowReadingButtons() {
  TBaseForm::ForEachButton(this, [this](QPushButton* b) {
    if (b == btnUpdateDocuments) {
      b->setEnabled(true);
    } else if (b->isEnabled()) {
      // Only buttons that are enabled now are remembered, so the end of the reading does not
      // enable one that was off for another reason. A button enabled in between and held again is
      // listed twice, which merely enables it twice. The QPointer turns null if the button is
      // destroyed meanwhile.
      b->setEnabled(false);
      FHeldButtons.emplace_back(b);
    }
  });
}

void TfmFNData::btnUpdateDocumentsClick() {
  if (FInReadingState) {
    // This only asks for the stop: the reader looks at the flag before the next document, so the
    // one being read is still finished, and what was read so far is shown.
    FStopFlag = true;
    return;
  }
  {
    TButtonBracket bracket(*this);
    const auto d = Driver();
    Check(d->FNGetStatus());
    int32_t first = 1;
    // The number of the last document, taken from the status just read, is the proposed end of the
    // range; the dialog may change both bounds.
    int32_t last = d->DocumentNumber();
    const bool confirmed = QuerySelectFNDocumentRange(first, last);
    FFirstDocumentNumber = static_cast<uint32_t>(first);
    FLastDocumentNumber = static_cast<uint32_t>(last);
    if (!confirmed) return;
    // The old list goes only after the range is confirmed, so cancelling the dialog keeps it on
    // the page.
    lvDocuments->clear();
    FDocuments.clear();
  }
  // The bracket's end has shown the driver's answer in the main window; the
  // reader starts only now, so that the main thread waits on none of its
  // calls.
  FStopFlag = false;
  try {
    FThread->start(
        this, windowTitle(), [this](qt::TNotifyThread&, TDriver& Driver) { ReadDocuments(Driver); },
        [this](std::exception_ptr Fatal) { ReadingFinished(Fatal); },
        [this](TDriver&) {
          // The lease is held: from here on the finishing procedure runs.
          FInReadingState = true;
          UpdateReadingState(QString());
          ShowReadingButtons();
          return true;
        });
  } catch (...) {
    // Undoes what the start callback may have done before the failure. If it never ran, no buttons
    // are held and the captions are simply set again. The exception then goes on to the caller.
    FInReadingState = false;
    UpdateReadingState(QString());
    for (const QPointer<QPushButton>& b : FHeldButtons)
      if (b) b->setEnabled(true);
    FHeldButtons.clear();
    throw;
  }
}

void TfmFNData::ReadDocuments(TDriver& Driver) {
  // Both bounds are included: 5 to 7 reads three documents. A range starting at 0, or with the
  // first number above the last, reads nothing.
  for (uint32_t i = FFirstDocumentNumber; i <= FLastDocumentNumber && i != 0; ++i) {
    if (FStopFlag) break;
    // The page does not read the vector during the reading: the progress message carries only the
    // number, and the tree is filled after the end. If a document fails, those already added stay
    // and are shown.
    FDocuments.push_back(ReadDocument(Driver, i));
    FBus.post(kReadEventChannel, QString::number(i));
    // Incrementing 4294967295 wraps to 0, which is again below any upper bound. This break and the
    // test for 0 in the loop's condition keep the reading from starting over.
    if (i == UINT32_MAX) break;
  }
}

void TfmFNData::ReadingFinished(std::exception_ptr Fatal) {
  // The reader's last progress messages come before the end.
  FBus.deliver();
  FInReadingState = false;
  FStopFlag = false;
  UpdateReadingState(QString());
  UpdateDocumentsView();
  for (const QPointer<QPushButton>& b : FHeldButtons)
    if (b) b->setEnabled(true);
  FHeldButtons.clear();
  // The first row is shown once the lease has gone with the reader.
  if (lvDocuments->topLevelItemCount() > 0)
    QTimer::singleShot(0, this, [this] {
      qt::RunGuarded([this] {
        // Checked again because a new reading may have started, or the list been emptied, before
        // the timer fired. Setting the current item selects the row, which makes lvDocumentsSelect
        // read that document through the driver.
        if (!FInReadingState && lvDocuments->topLevelItemCount() > 0)
          lvDocuments->setCurrentItem(lvDocuments->topLevelItem(0));
      });
    });
  // A failing document (the silent abort) only ends the reading; anything
  // else is shown.
  if (Fatal) std::rethrow_exception(Fatal);
}

// The texts must keep the order of the header labels set in the constructor. A date that cannot be
// split leaves its cell empty.
QStringList TfmFNData::RowTexts(const TDocumentRec& Rec) {
  const auto date = qt::DateAndTimeOf(Rec.DocDate);
  QString when;
  if (date) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d:%02d", date->Date.day(), date->Date.month(),
                  date->Date.year(), date->Time.hour(), date->Time.minute(), date->Time.second());
    when = QString::fromLatin1(text);
  }
  return {QString::number(Rec.DocNumber), when,
          FNDocumentTypeToStr(Rec), HasSum(Rec.DocType) ? AmountText(Rec.DocSum) : QStringLiteral("-"),
          Q(Rec.DocFS)};
}

void TfmFNData::UpdateDocumentsView() {
  // The items are built detached and added in one call while repainting is off, so a long list is
  // drawn once and not row by row.
  lvDocuments->setUpdatesEnabled(false);
  lvDocuments->clear();
  QList<QTreeWidgetItem*> items;
  items.reserve(static_cast<qsizetype>(FDocuments.size()));
  for (const TDocumentRec& r : FDocuments) {
    auto* item = new QTreeWidgetItem(RowTexts(r));
    // The number is also kept as a value, so the selection handler does not have to parse the
    // cell's text.
    item->setData(0, Qt::UserRole, QVariant::fromValue<quint32>(r.DocNumber));
    items.append(item);
  }
  lvDocuments->addTopLevelItems(items);
  lvDocuments->setUpdatesEnabled(true);
}

void TfmFNData::lvDocumentsSelect() {
  const QList<QTreeWidgetItem*> selected = lvDocuments->selectedItems();
  // The signal also comes when a selection is removed. The edit then keeps its number and the
  // driver is not called.
  if (selected.isEmpty()) return;
  edtDocumentNumber->setText(QString::number(selected.front()->data(0, Qt::UserRole).value<quint32>()));
  TButtonBracket bracket(*this);
  ReadTLVDoc(*Driver());
}

void TfmFNData::btnReadTLVDocClick() {
  TButtonBracket bracket(*this);
  ReadTLVDoc(*Driver());
}

void TfmFNData::btnReadLastDocumentClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  Check(d->FNGetStatus());
  // The driver returns the number as a signed value; written unsigned, it is read back by EditInt
  // as the same 32 bits when ReadTLVDoc takes it from the edit.
  edtDocumentNumber->setText(UnsignedText(d->DocumentNumber()));
  ReadTLVDoc(*d);
}

// The number is a parameter, so printing the last document leaves the number edit as it is. When
// the driver returns anything but 0, the memo stays empty, as both callers cleared it.
void TfmFNData::PrintDocument(TDriver& Driver, uint32_t Number) {
  Driver.set_RequestDocumentType(0);
  Driver.set_ShowTagNumber(chbShowTag->isChecked());
  Driver.set_DocumentNumber(static_cast<int32_t>(Number));
  if (Driver.FNPrintDocument() == 0) Memo->setPlainText(Q(Driver.StringForPrinting()));
}

void TfmFNData::btnPrintTextClick() {
  TButtonBracket bracket(*this);
  Memo->clear();
  PrintDocument(*Driver(), static_cast<uint32_t>(EditInt(edtDocumentNumber)));
}

void TfmFNData::btnReadAndPrintLastDocumentClick() {
  TButtonBracket bracket(*this);
  Memo->clear();
  const auto d = Driver();
  Check(d->FNGetStatus());
  PrintDocument(*d, static_cast<uint32_t>(d->DocumentNumber()));
}

void TfmFNData::btnFNRequestFiscalDocumentTLVClick() {
  TButtonBracket bracket(*this);
  Memo->clear();
  const auto d = Driver();
  d->set_DocumentNumber(EditInt(edtDocumentNumber));
  // Gives only the type and the length of the document; its content is read by
  // btnReadFiscalDocumentTLVClick.
  Check(d->FNRequestFiscalDocumentTLV());
  Memo->appendPlainText(QString("%1: %2").arg(Res(u"Тип документа")).arg(d->DocumentType()));
  Memo->appendPlainText(QString("%1: %2").arg(Res(u"Длина док-та")).arg(d->DataLength()));
}

void TfmFNData::btnReadFiscalDocumentTLVClick() {
  TButtonBracket bracket(*this);
  Memo->clear();
  const auto d = Driver();
  d->set_DocumentNumber(EditInt(edtDocumentNumber));
  QString text;
  // Each call brings the next block, until result 8 or an empty block ends the loop; without the
  // second test a result of 0 with no data would repeat forever. The memo is updated after each
  // block, so what was read stays visible if a later call fails.
  for (;;) {
    const int32_t r = d->FNReadFiscalDocumentTLV();
    if (r == 8) break;  // the end of the document
    Check(r);
    // The driver hands over bytes as text in code page 1251, and this turns them back: the letter
    // "А" becomes byte C0.
    const std::string block = Cp1251::FromUnicode(d->TLVData());
    if (block.empty()) break;
    text += QString::fromStdString(StringUtils::StrToHex(block)) + " ";
    Memo->setPlainText(text);
  }
}

// The member pointer chooses between sending to the receipt and to the operation; the checking of
// the text is the same for both.
void TfmFNData::SendTLV(int32_t (TDriver::*Operation)()) {
  TButtonBracket bracket(*this);
  // A typing error refuses the whole text: nothing truncated is sent.
  const BinUtils::THexStrict read = BinUtils::HexToStrStrict(Cp1251::FromUnicode(U(Memo->toPlainText())));
  if (!read.Ok)
    throw Exception(U(Res(u"Некорректное значение в поле") + "\r\n\"" + Res(u"Данные TLV (HEX)") + "\"\r\n" +
                      Res(u"Неверная группа %1 в позиции %2").arg(read.BadGroup).arg(read.BadPos)));
  const auto d = Driver();
  // The reverse of the conversion in the reading handler: each byte becomes its code page 1251
  // character.
  d->set_TLVData(Cp1251::ToUnicode(read.Bytes));
  Check(((*d).*Operation)());
}

void TfmFNData::btnFNSendTLVClick() { SendTLV(&TDriver::FNSendTLV); }

void TfmFNData::btnFNSendTLVOperationClick() { SendTLV(&TDriver::FNSendTLVOperation); }

void TfmFNData::btnSaveClick() {
  // Number 15 proposes "Doc15.hex". The number is the one in the edit now, whatever the memo
  // holds.
  const QString proposed = "Doc" + edtDocumentNumber->text() + ".hex";
  const QString name = qt::GetSaveFileName(this, QString(), proposed,
                                           "Hex files (*.hex);;" + Res(u"Все файлы") + " (*)", QStringLiteral("hex"));
  // An empty name means that the dialog was cancelled.
  if (!name.isEmpty()) SaveMemoToFile(Memo, name);
}

}  // namespace velmor
