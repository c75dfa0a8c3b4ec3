/*
 * Covers the end of a registration: a preview, the registration itself, its result and the closing
 * page. The pages share Controller().RegParams: the first page adds the serial numbers and passes
 * it to RegisterKKT, and the second overwrites much of it with what the device reports. Both pages
 * lay out their text through WriteRegistrationSlip into a TSlip and show its lines in a memo.
 * Printing and saving as text take the memo's content, so they match what the user sees. The last
 * page leads back to the start.
 */
#include "wizard/fmuFiscalization.h"

#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QThread>
#include <QVBoxLayout>

#include "common/TextFile.h"
#include "common/qt/Dialogs.h"
#include "wizard/Controller.h"
#include "wizard/PageUtils.h"
#include "wizard/WizardDriver.h"
#include "wizard/WizardUi.h"
#include "wizard/ZarnixFiles.h"

namespace wizard {
namespace {

// Both pages need a fixed-pitch font without wrapping, because the slip aligns its columns by
// counting characters. The preview may scroll sideways; the result is laid out to the printer's
// width and has no horizontal bar.
QPlainTextEdit* MakeMemo(QWidget* Parent, bool BothScrollBars) {
  auto* memo = new QPlainTextEdit(Parent);
  memo->setObjectName(QStringLiteral("Memo"));
  memo->setReadOnly(true);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::Monospace);
  memo->setFont(font);
  memo->setHorizontalScrollBarPolicy(BothScrollBars ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  return memo;
}

QString Trimmed(const std::u16string& s) { return QString::fromStdU16String(s).trimmed(); }

}  // namespace

// ---------------------------------------------------------------------------

TfmFiscalizationBefore::TfmFiscalizationBefore(QWidget* Parent) : TParamPage(Parent) {
  setObjectName(QStringLiteral("fmFiscalizationBefore"));
  setWindowTitle(QStringLiteral("Регистрация ККТ"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 8, 16, 8);
  lbl1 = new QLabel(this);
  lbl1->setObjectName(QStringLiteral("lbl1"));
  layout->addWidget(lbl1);
  Memo = MakeMemo(this, true);
  layout->addWidget(Memo, 1);
}

// Completes the parameters with both serial numbers before laying out the slip, so the user sees
// which device and which FN will be registered.
void TfmFiscalizationBefore::FormShow() {
  TDisconnectGuard disconnect;
  TRegParams& p = Controller().RegParams;
  lbl1->setText(p.FirstTime ? QStringLiteral("Будет произведена регистрация ККТ со следующими параметрами:")
                            : QStringLiteral("Будет произведена перерегистрация ККТ со следующими параметрами:"));
  velmor::TVelmor& d = Drv();
  CheckDriverResult(d.ReadSerialNumber());
  // Both driver calls return their result in the same SerialNumber property, so this value must be
  // copied before FNGetSerial replaces it.
  p.KKTSerial = QString::fromStdU16String(d.SerialNumber());
  CheckDriverResult(d.FNGetSerial());
  p.FNSerial = QString::fromStdU16String(d.SerialNumber());
  // The preview is meant for the screen and has a fixed width of 80 characters, unlike the result
  // page, which asks the printer for its width.
  FSlip.FWidth = 80;
  FSlip.FWidth2 = 24;
  FSlip.FRightAligned = false;
  FSlip.Clear();
  WriteRegistrationSlip(FSlip, p, false);
  Memo->setPlainText(FSlip.Lines().join(QLatin1Char('\n')));
}

void TfmFiscalizationBefore::Next() {
  TController& c = Controller();
  // FRegisteredRun starts at -1 and afterwards holds the number of the last run that registered.
  // With run 3 registered, a second press in run 3 is refused and run 4 is allowed.
  if (FRegisteredRun == c.RunNumber)
    RaiseError(QStringLiteral("Регистрация уже выполнена.\r\n"
                              "Для новой регистрации вернитесь к выбору типа работы"));
  {
    // The inner block ends the guard as soon as the registration is over, before the wizard moves
    // on to a page that talks to the device itself.
    TDisconnectGuard disconnect;
    RegisterKKT(c.RegParams);
  }
  // Set after RegisterKKT has returned. A registration that raises leaves the old number, so the
  // user can correct the cause and try again in the same run.
  FRegisteredRun = c.RunNumber;
  c.NextPageClass = pc::TfmFiscalizationInfo;
}

// ---------------------------------------------------------------------------

TfmFiscalizationInfo::TfmFiscalizationInfo(QWidget* Parent) : TParamPage(Parent) {
  setObjectName(QStringLiteral("fmFiscalizationInfo"));
  setWindowTitle(QStringLiteral("Печать чека о фискализации"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 8, 16, 8);
  lbl1 = new QLabel(this);
  lbl1->setObjectName(QStringLiteral("lbl1"));
  layout->addWidget(lbl1);
  Memo = MakeMemo(this, false);
  layout->addWidget(Memo, 1);
  auto* buttons = new QHBoxLayout;
  btnPrintReceipt = new QPushButton(QStringLiteral("Распечатать чек для регистрации в ЛК ОФД"), this);
  btnPrintReceipt->setObjectName(QStringLiteral("btnPrintReceipt"));
  btnSave = new QPushButton(QStringLiteral("Сохранить..."), this);
  btnSave->setObjectName(QStringLiteral("btnSave"));
  btnSaveZarnix = new QPushButton(QStringLiteral("Сохранить в формате Zarnix..."), this);
  btnSaveZarnix->setObjectName(QStringLiteral("btnSaveZarnix"));
  buttons->addWidget(btnPrintReceipt);
  buttons->addWidget(btnSave);
  buttons->addWidget(btnSaveZarnix);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  auto* lblOFD = new QLabel(QStringLiteral("Необходимо зарегистрировать ККТ в личном кабинете ОФД"), this);
  lblOFD->setObjectName(QStringLiteral("lbl2"));
  layout->addWidget(lblOFD);
  auto* lblNext = new QLabel(QStringLiteral("Для продолжения нажмите \"Далее\""), this);
  lblNext->setObjectName(QStringLiteral("lbl3"));
  layout->addWidget(lblNext);

  // The handlers report failures by raising, and an exception must not pass through Qt's event
  // loop, so each click goes through RunGuarded.
  connect(btnPrintReceipt, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnPrintReceiptClick(); }); });
  connect(btnSave, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnSaveClick(); }); });
  connect(btnSaveZarnix, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnSaveZarnixClick(); }); });
}

void TfmFiscalizationInfo::FormShow() {
  btnSaveZarnix->setVisible(Controller().ZarnixMode);
  // The order matters: ReadResult fills RegParams from the device and ShowReport lays out those
  // values. If the reading raises, no report is built.
  ReadResult();
  ShowReport();
}

void TfmFiscalizationInfo::ReadResult() {
  TDisconnectGuard disconnect;
  TRegParams& p = Controller().RegParams;
  velmor::TVelmor& d = Drv();
  // The registration may still be printing when this page opens, so the queries wait until the
  // device has finished.
  CheckDriverResult(d.WaitForPrinting());
  CheckDriverResult(d.FNGetSerial());
  // Taken before the fiscalization result is requested, while SerialNumber still holds the answer
  // of FNGetSerial.
  p.FNSerial = QString::fromStdU16String(d.SerialNumber());
  CheckDriverResult(d.FNGetFiscalizationResult());
  p.DateTime = DeviceDateTime(d.Date(), d.Time());
  p.INN = Trimmed(d.INN());
  p.RNM = Trimmed(d.KKTRegistrationNumber());
  p.TaxSystem = static_cast<uint8_t>(d.TaxType());
  p.WorkMode = static_cast<uint8_t>(d.WorkMode());
  p.ReasonCode = d.RegistrationReasonCode();
  p.DocNumber = d.DocumentNumber();
  p.FiscalSign = QString::fromStdU16String(d.FiscalSignAsString());
  // The two arrays run in parallel: fields[i] receives the table value numbered numbers[i].
  // KKTSerial comes from 1, Cashier from 8 and User from 7. A new entry needs the same position in
  // both arrays and a larger count in the loop.
  QString* fields[7] = {&p.KKTSerial, &p.Cashier, &p.User, &p.Address, &p.OFDName, &p.OFDUrl, &p.OFDINN};
  const int numbers[7] = {1, 8, 7, 9, 10, 11, 12};
  for (int i = 0; i < 7; ++i) *fields[i] = ReadTableStr(18, 1, numbers[i]).trimmed();
  p.VersionKKT = QStringLiteral("001");
  // The driver results read above do not supply the document type, so it follows from the chosen
  // work: 1 for a first registration, 2 for a repeated one.
  p.DocType = p.FirstTime ? 1 : 2;
}

void TfmFiscalizationInfo::ShowReport() {
  TDisconnectGuard disconnect;
  const TRegParams& p = Controller().RegParams;
  FSlip.Clear();
  velmor::TVelmor& d = Drv();
  // The font must be chosen before its metrics are requested, since the slip width is worked out
  // from the print width and the character width of that font.
  d.set_FontType(1);
  CheckDriverResult(d.GetFontMetrics());
  FSlip.FWidth = TSlip::WidthFor(d.PrintWidth(), d.CharWidth());
  // Together with the printer's width this shapes the lines for paper, as btnPrintReceiptClick
  // sends them without wrapping them again.
  FSlip.FRightAligned = true;
  lbl1->setText(p.FirstTime ? QStringLiteral("Произведена фискализация ККТ со следующими параметрами:")
                            : QStringLiteral("Произведена перерегистрация ККТ со следующими параметрами:"));
  WriteRegistrationSlip(FSlip, p, true);
  Memo->setPlainText(FSlip.Lines().join(QLatin1Char('\n')));
}

void TfmFiscalizationInfo::btnPrintReceiptClick() {
  TDisconnectGuard disconnect;
  velmor::TVelmor& d = Drv();
  const QStringList lines = Memo->toPlainText().split(QLatin1Char('\n'));
  for (const QString& line : lines) {
    // Codes 80 and 75 are retried after a pause of 50 ms, with at most five attempts per line.
    // After that the loop goes on to the next line, so one line cannot block the receipt for good.
    for (int attempt = 0; attempt < 5; ++attempt) {
      d.set_StringForPrinting(line.toStdU16String());
      const int code = d.PrintString();
      if (code != 80 && code != 75) break;  // other failures drop the line
      QThread::msleep(50);
    }
  }
  d.set_StringQuantity(8);
  CheckDriverResult(d.FeedDocument());
  // The paper must be fed and the printing finished before a cut, or the cut could fall inside the
  // text.
  CheckDriverResult(d.WaitForPrinting());
  d.set_CutType(true);
  d.set_ModelParamNumber(35);
  CheckDriverResult(d.ReadModelParamValue());
  bool cut = false;
  try {
    // The cut is made only if the model parameter reads as true. A value that cannot be converted
    // throws, and cut then stays false.
    cut = d.ModelParamValue().ToBool();
  } catch (const std::exception&) {
  }
  if (cut) d.CutCheck();
}

void TfmFiscalizationInfo::btnSaveClick() {
  QString file = velmor::qt::GetSaveFileName(this, QStringLiteral("Сохранить..."), QString(),
                                             QStringLiteral("*.txt (*.txt);;*.* (*)"));
  // An empty name means that the user cancelled the dialog, which is not an error.
  if (file.isEmpty()) return;
  // A name typed without an extension gets "txt"; this must come before the lines are written
  // under the final name.
  file = WithDefaultSuffix(file, QStringLiteral("txt"));
  std::vector<std::u16string> lines;
  for (const QString& line : Memo->toPlainText().split(QLatin1Char('\n'))) lines.push_back(line.toStdU16String());
  // A failure raises the file helpers' own message (the file and the reason).
  velmor::SaveLinesToFile(QFile::encodeName(file).toStdString(), lines);
}

void TfmFiscalizationInfo::btnSaveZarnixClick() {
  // The chain's registration report of the registration just made.
  SaveZarnixRegistrationReport(this, Controller().RegParams);
}

void TfmFiscalizationInfo::Next() { Controller().NextPageClass = pc::TfmFinalMessage; }

// ---------------------------------------------------------------------------

TfmFinalMessage::TfmFinalMessage(QWidget* Parent) : TParamPage(Parent) {
  setObjectName(QStringLiteral("fmFinalMessage"));
  setWindowTitle(QStringLiteral("Завершение"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(40, 30, 40, 20);
  lblMessage = new QLabel(QStringLiteral("Все шаги выполнены. \r\nНажмите \"Далее\" для возврата в начало"), this);
  lblMessage->setObjectName(QStringLiteral("lblMessage"));
  lblMessage->setFont(BoldArial(16));
  layout->addWidget(lblMessage);
  layout->addStretch(1);
}

// Closes the circle: the wizard returns to its first page, where the driver is checked again if
// the page is shown anew.
void TfmFinalMessage::Next() { Controller().NextPageClass = pc::TfmConnectDevice; }

}  // namespace wizard
