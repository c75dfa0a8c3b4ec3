/*
 * Runs the Tallix payment page: each request button copies the edit fields it needs into the
 * driver, makes one driver call through Check, then reads the results back into the fields and the
 * log. DrawQr turns a text into a bitmap for the paint box and remembers that text in FQRCode,
 * which the print button later sends to the register. The driver holds the state between calls, so
 * results have to be read before another operation overwrites them. UpdatePage and UpdateObject
 * carry the payment link between its field and the driver.
 */
#include "testprogram/receipts/fmuTallix.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "common/qt/Tag.h"
#include "common/qt/untUtilQt.h"
#include "testprogram/PageSupport.h"
#include "testprogram/receipts/QrEncoder.h"
#include "testprogram/receipts/Sbp.Client.h"
#include "testprogram/receipts/Sbp.Types.h"

namespace velmor {

// ------------------------------------------------------------ paint box

TQrPaintBox::TQrPaintBox(QWidget* parent) : QWidget(parent) {
  setMinimumSize(120, 120);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// The repaint is only scheduled here; paintEvent draws the new image when Qt next delivers the
// event.
void TQrPaintBox::SetBitmap(QImage Bitmap) {
  FBitmap = std::move(Bitmap);
  update();
}

// The shorter side of the box sets the scale, which suits the square matrix of a QR code. A 25 by
// 25 image in a box of 200 by 300 gets scale 8 and the rectangle 200 by 200 at the origin. The
// null and zero-size test also keeps the division from meeting a zero.
QRect TQrPaintBox::CodeRect() const {
  if (FBitmap.isNull() || FBitmap.width() == 0 || FBitmap.height() == 0) return {};
  const double scale = width() < height() ? static_cast<double>(width()) / FBitmap.width()
                                          : static_cast<double>(height()) / FBitmap.height();
  return {0, 0, static_cast<int>(scale * FBitmap.width()), static_cast<int>(scale * FBitmap.height())};
}

void TQrPaintBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The white fill comes first, so with a null image the box ends up blank and no earlier code
  // stays visible.
  painter.fillRect(rect(), Qt::white);
  const QRect target = CodeRect();
  if (target.isEmpty()) return;
  // Smoothing would blend neighbouring modules into grey edges when the small bitmap is enlarged,
  // making the code harder to scan.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(target, FBitmap);
}

// ----------------------------------------------------------------- page

TfmTallix::TfmTallix(QWidget* parent) : TPage(parent), FClient(std::make_unique<TTallixClient>()) {
  setObjectName("fmTallix");
  setWindowTitle(QStringLiteral("Tallix"));

  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  layout->addLayout(top);
  auto* fields = new QGridLayout;
  top->addLayout(fields, 1);
  int row = 0;
  // Each call takes the next grid row, so the order of the calls is the order on the screen.
  auto edit = [&](const char* name, std::u16string_view label, const QString& text) {
    fields->addWidget(new QLabel(Res(label), this), row, 0);
    auto* e = new QLineEdit(text, this);
    e->setObjectName(name);
    fields->addWidget(e, row++, 1);
    return e;
  };
  edtSum = edit("edtSum", u"Сумма, руб:", QStringLiteral("10.50"));
  edtServerPaymentID = edit("edtServerPaymentID", u"ID платежа на сервере:", {});
  edtClientPaymentID = edit("edtClientPaymentID", u"ID платежа Клиента:", {});
  edtCashRegisterCode = edit("edtCashRegisterCode", u"Кассовая ссылка:", {});
  // The link is kept by the driver and travels through UpdatePage and UpdateObject, hence the
  // separate tag for this field.
  qt::SetTag(edtCashRegisterCode, qt::kTagNotStored);

  auto* buttons = new QGridLayout;
  fields->addLayout(buttons, row++, 0, 1, 2);
  int index = 0;
  auto button = [&](const char* name, std::u16string_view caption, void (TfmTallix::*handler)()) {
    QPushButton* b = NewButton(this, name, Res(caption), handler);
    // Fills two columns row by row: the sixth button has index 5 and lands in row 2, column 1.
    buttons->addWidget(b, index / 2, index % 2);
    ++index;
    return b;
  };
  btnCreatePayData = button("btnCreatePayData", u"Создать оплату", &TfmTallix::btnCreatePayDataClick);
  btnCreatePayDataByLink =
      button("btnCreatePayDataByLink", u"Создать оплату по ссылке", &TfmTallix::btnCreatePayDataByLinkClick);
  btnCreateCashRegisterCode =
      button("btnCreateCashRegisterCode", u"Создать кассовую ссылку", &TfmTallix::btnCreateCashRegisterCodeClick);
  btnShowLink = button("btnShowLink", u"Показать кассовую ссылку", &TfmTallix::btnShowLinkClick);
  btnCheckStatus = button("btnCheckStatus", u"Проверить статус", &TfmTallix::btnCheckStatusClick);
  btnCancel = button("btnCancel", u"Отмена операции", &TfmTallix::btnCancelClick);
  btnRefund = button("btnRefund", u"Возврат", &TfmTallix::btnRefundClick);
  btnPrintQR = button("btnPrintQR", u"Распечатать QR на ККТ", &TfmTallix::btnPrintQRClick);
  fields->setRowStretch(row, 1);

  pbQr = new TQrPaintBox(this);
  pbQr->setObjectName("pbQr");
  top->addWidget(pbQr, 0);

  memResult = new QPlainTextEdit(this);
  memResult->setObjectName("memResult");
  memResult->setReadOnly(true);
  memResult->setLineWrapMode(QPlainTextEdit::NoWrap);
  memResult->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memResult->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  layout->addWidget(memResult, 1);
}

// Defined here because the header only forward-declares TTallixClient, and unique_ptr needs the
// complete type to delete it.
TfmTallix::~TfmTallix() = default;

void TfmTallix::UpdatePage() { edtCashRegisterCode->setText(Q(Driver()->TallixCashRegisterCode())); }

void TfmTallix::UpdateObject() { Driver()->set_TallixCashRegisterCode(U(edtCashRegisterCode->text())); }

void TfmTallix::Log(const QString& Text) { memResult->appendPlainText(Text); }

QString TfmTallix::StatusCodeToStr(int Status) {
  const std::string_view text = PayStatusText(Status);
  // The length is passed along because a string_view need not end in a null character.
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void TfmTallix::LogProcessingResponse() {
  Log(QStringLiteral("Processing response: ") + Q(Driver()->TallixProcessingResponse()));
}

void TfmTallix::LogPayStatus() {
  const int status = Driver()->TallixPayStatus();
  Log(QStringLiteral("Pay status:") + QString::number(status) + " [" + StatusCodeToStr(status) + "]");
}

void TfmTallix::DrawQr(const QString& Data) {
  if (Data.isEmpty()) return;
  TQrEncoder encoder;
  // The text goes to the encoder as UTF-8.
  encoder.SetData(Data.toStdString());  // raises before anything changes
  QImage bitmap(encoder.Columns(), encoder.Rows(), QImage::Format_RGB32);
  for (int r = 0; r < encoder.Rows(); ++r) {
    // Format_RGB32 stores one 32-bit QRgb per pixel, which is what allows the scan line to be
    // written as an array.
    auto* line = reinterpret_cast<QRgb*>(bitmap.scanLine(r));
    for (int c = 0; c < encoder.Columns(); ++c) line[c] = encoder.GetIsBlack(r, c) ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
  }
  // Set only after encoding succeeded, so the text that btnPrintQRClick prints matches the code on
  // the screen.
  FQRCode = Data;
  pbQr->SetBitmap(std::move(bitmap));
}

void TfmTallix::btnCreatePayDataClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  Log(QStringLiteral("CREATE PAY DATA"));
  // The identifiers are cleared before the request, so a failed one cannot leave those of the
  // previous payment in the fields.
  edtServerPaymentID->clear();
  edtClientPaymentID->clear();
  d->set_Summ1(qt::GetSumm(edtSum->text(), QStringLiteral("Summ1")));
  Check(d->TallixCreatePayData());
  edtServerPaymentID->setText(Q(d->TallixServerPaymentID()));
  edtClientPaymentID->setText(Q(d->TallixClientPaymentID()));
  // After a successful call the driver's BarCode holds the text to encode for this payment.
  DrawQr(Q(d->BarCode()));
  LogProcessingResponse();
}

void TfmTallix::btnCreatePayDataByLinkClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  Log(QStringLiteral("CREATE PAY DATA BY CODE"));
  edtServerPaymentID->clear();
  edtClientPaymentID->clear();
  d->set_TallixCashRegisterCode(U(edtCashRegisterCode->text()));
  // The code shown is the link itself, drawn before the request. A link that does not encode
  // therefore stops the handler before any payment is created, while a failed request still leaves
  // the link's code on display.
  DrawQr(edtCashRegisterCode->text());
  d->set_Summ1(qt::GetSumm(edtSum->text(), QStringLiteral("Summ1")));
  Check(d->TallixCreatePayDataByCode());
  edtServerPaymentID->setText(Q(d->TallixServerPaymentID()));
  edtClientPaymentID->setText(Q(d->TallixClientPaymentID()));
  LogProcessingResponse();
}

void TfmTallix::btnCreateCashRegisterCodeClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  edtCashRegisterCode->clear();
  Check(d->TallixCreateCashRegisterCode());
  const QString link = Q(d->TallixCashRegisterCode());
  // Drawing precedes the field and SaveParams, so a link that cannot be encoded is neither shown
  // in the field nor saved from here.
  DrawQr(link);
  edtCashRegisterCode->setText(link);
  d->SaveParams();
  LogProcessingResponse();
}

void TfmTallix::btnShowLinkClick() { DrawQr(edtCashRegisterCode->text()); }

void TfmTallix::btnCheckStatusClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  Log(QStringLiteral("STATUS"));
  Check(d->TallixGetPayStatus());
  LogPayStatus();
  Log(QStringLiteral("Is status final: ") + (d->TallixIsStatusFinal() ? "True" : "False"));
  LogProcessingResponse();
}

void TfmTallix::btnCancelClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  Log(QStringLiteral("CANCEL"));
  Check(d->TallixCancel());
  LogPayStatus();
  Log(QStringLiteral("Processing respnose: ") + Q(d->TallixProcessingResponse()));
}

void TfmTallix::btnRefundClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  Log(QStringLiteral("REFUND"));
  // The payment is named by the field and not by the last driver result, so an identifier typed in
  // by hand can be refunded too.
  d->set_TallixServerPaymentID(U(edtServerPaymentID->text()));
  d->set_Summ1(qt::GetSumm(edtSum->text(), QStringLiteral("Summ1")));
  Check(d->TallixRefund());
  LogPayStatus();
  LogProcessingResponse();
}

int TfmTallix::GetPrintWidth() {
  const auto d = Driver();
  // The font number selects whose metrics are read, and it stays set in the driver after the
  // return.
  d->set_FontType(1);
  if (d->GetFontMetrics() != 0) return 40;
  const int charWidth = d->CharWidth();
  // Whole characters only: a print width of 432 with characters 12 wide gives 36. A zero character
  // width takes the fallback instead of dividing by it.
  return charWidth == 0 ? 40 : d->PrintWidth() / charWidth;
}

QString TfmTallix::GetCenterAlignedString(const QString& S, int Width) {
  if (Width < S.size()) return S;
  // Pads on the left only: 24 characters in a width of 40 get 8 spaces. An odd remainder is
  // dropped, and a text longer than the width comes back unchanged.
  return QString(static_cast<qsizetype>((Width - S.size()) / 2), u' ') + S;
}

void TfmTallix::btnPrintQRClick() {
  if (FQRCode.isEmpty()) return;
  TButtonBracket bracket(*this);
  const auto d = Driver();
  const std::u16string saved = d->BarCode();
  // Runs on both the normal and the exception path, because BarCode is borrowed here for the
  // printout and its former value belongs to the driver's other users.
  auto restore = [&] {
    d->set_BarCode(saved);
    EnableButtons(true);
  };
  try {
    d->set_BarCode(U(FQRCode));
    d->set_BarcodeType(3);
    d->set_BarcodeStartBlockNumber(0);
    d->set_BarcodeParameter1(0);
    d->set_BarcodeParameter2(0);
    d->set_BarcodeParameter3(7);
    d->set_BarcodeParameter4(0);
    d->set_BarcodeParameter5(1);
    d->set_BarcodeAlignment(0);
    Check(d->LoadAndPrint2DBarcode());
    // Each printing step is followed by a wait, so the next command is not sent while the register
    // is still printing.
    Check(d->WaitForPrinting());
    d->set_StringForPrinting(u" ");
    Check(d->PrintString());
    Check(d->WaitForPrinting());
    // GetPrintWidth is evaluated before PrintString and switches the driver to font 1, the font
    // the centering is calculated for.
    d->set_StringForPrinting(
        U(GetCenterAlignedString(QStringLiteral("Сумма к оплате: ") + edtSum->text() + QStringLiteral("руб."), GetPrintWidth())));
    Check(d->PrintString());
    Check(d->WaitForPrinting());
    d->set_StringQuantity(14);
    Check(d->FeedDocument());
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

}  // namespace velmor
