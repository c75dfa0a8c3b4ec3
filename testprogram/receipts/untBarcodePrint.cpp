/*
 * Supplies the barcode pages with their common closing steps and their handling of data. Printing
 * sets driver properties, sends the command and checks its result, so a failure skips the steps
 * and pauses after it. Binary data is kept in strings as one CP1251 character a byte, and is
 * turned back into bytes when shown as hexadecimal.
 */
#include "testprogram/receipts/untBarcodePrint.h"

#include "common/Cp1251.h"
#include "common/FileUtils.h"
#include "common/qt/Dialogs.h"
#include "common/untUtil.h"
#include "driver/untDriver.h"
#include "testprogram/LongRun.h"
#include "testprogram/PageSupport.h"
#include "testprogram/receipts/untDotLine.h"
#include "testprogram/untPages.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>

#include <stdexcept>

namespace velmor::BarcodePrint {

namespace {

constexpr int kTestLineHeight = 10;
constexpr int kFeedLines = 10;

void Pause(int Ms) {
  if (Ms > 0) LongRun::Wait(Ms);
}

}  // namespace

void PrintMaxWidthLine(int PauseAfterMs) {
  const auto d = Driver();
  // The font has to be chosen before GetFontMetrics, and PrintWidth is read only after that call.
  d->set_FontType(1);
  TPage::Check(d->GetFontMetrics());
  // Eight dots make a byte and a remainder is dropped: a width of 380 dots gives 47 bytes, or 376
  // dots. A negative width counts as 0.
  const int bytes = std::max(0, d->PrintWidth() / 8);
  d->set_LineNumber(kTestLineHeight);
  d->set_LineData(DotLine::LineText(std::string(static_cast<size_t>(bytes), '\xFF')));
  TPage::Check(d->PrintLine());
  Pause(PauseAfterMs);
}

void FeedAndCut(int PauseBeforeMs, int PauseAfterMs) {
  Pause(PauseBeforeMs);
  const auto d = Driver();
  d->set_UseJournalRibbon(false);
  d->set_UseReceiptRibbon(true);
  d->set_UseSlipDocument(false);
  d->set_StringQuantity(kFeedLines);
  TPage::Check(d->FeedDocument());
  d->set_CutType(true);
  TPage::Check(d->CutCheck());
  Pause(PauseAfterMs);
}

QLineEdit* NewBarcodeEdit(QWidget* Page) {
  auto* edit = new QLineEdit(QStringLiteral("12345678901234567890"), Page);
  edit->setObjectName("edtBarcode");
  edit->setMaxLength(4096);
  return edit;
}

std::u16string HexWithBlanks(std::u16string_view Data) {
  // The text goes back to its bytes first, so "1A" gives "31 41 ". The result is plain ASCII,
  // which is why it can be widened character by character.
  const std::string hex = untUtil::StrToHex(Cp1251::FromUnicode(Data), true);
  return std::u16string(hex.begin(), hex.end());
}

void OpenDataFile(QWidget* Page, std::u16string& Data, QLineEdit* Status) {
  const QString name = qt::GetOpenFileName(Page, QString(), QCoreApplication::applicationDirPath());
  // A cancelled dialog leaves both the data and the status untouched.
  if (name.isEmpty()) return;
  auto refuse = [] { throw std::runtime_error(Res(u"Размер файла больше 16384 байт").toStdString()); };
  // The size is looked at first, so that a huge file is never read.
  if (QFileInfo(name).size() > kMaxDataSize) refuse();
  const std::string bytes = ReadFileData(name.toStdString());
  // Checked again on what was really read, because the file can grow after its size was queried.
  // Data is replaced only past this point.
  if (bytes.size() > static_cast<size_t>(kMaxDataSize)) refuse();
  Data = Cp1251::ToUnicode(bytes);
  Status->setText(QString::asprintf(Res(u"Файл открыт, длина %d байт").toUtf8().constData(), static_cast<int>(bytes.size())));
  // Shows the beginning of the message when the edit is too narrow for all of it.
  Status->setCursorPosition(0);
}

}  // namespace velmor::BarcodePrint
