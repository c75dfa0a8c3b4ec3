// What the CashControl page makes of the bytes that reach it: the first
// byte picks code page 866 and where the bytes are cut into two arrivals;
// the rest are the bytes, also read as a port text. Every byte keeps one
// character; the lines are those a line list finds; the memo shows no NUL
// and the same text however the bytes were cut.
#include "common/TextFile.h"
#include "driver/Exceptions.h"
#include "fuzz/FuzzSupport.h"
#include "testprogram/receipts/fmuCashControl.h"

#include <QByteArray>
#include <QString>

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size == 0) return 0;
  const bool cp866 = Data[0] & 1;
  const QByteArray bytes(reinterpret_cast<const char*>(Data + 1), static_cast<qsizetype>(Size - 1));
  const qsizetype cut = bytes.isEmpty() ? 0 : (Data[0] >> 1) % (bytes.size() + 1);

  const QString text = velmor::CashControlText(bytes, cp866);
  fuzz::Check(text.size() == bytes.size(), "one character per byte");
  const std::u16string units = text.toStdU16String();
  fuzz::Check(velmor::CashControlLineCount(text) == static_cast<qint64>(velmor::SplitLineViews(units).size()),
              "the lines a line list finds");

  velmor::CashControlDisplay whole;
  const QString shown = whole.Text(text);
  fuzz::Check(!shown.contains(QChar(0)) && !shown.contains(u'\r'), "no NUL and no CR in the memo");
  for (const QStringView line : QStringView(shown).split(u'\n'))
    fuzz::Check(line.size() <= velmor::CashControlDisplay::kLineLimit, "no memo line over the limit");
  velmor::CashControlDisplay pieces;
  QString cutShown = pieces.Text(velmor::CashControlText(bytes.left(cut), cp866));
  cutShown += pieces.Text(velmor::CashControlText(bytes.mid(cut), cp866));
  fuzz::Check(cutShown == shown && pieces.PendingCR() == whole.PendingCR(), "the memo does not depend on the cut");

  const QString port = QString::fromLatin1(bytes);
  try {
    const quint16 number = velmor::CashControlPort(port, cp866);
    const bool digits = !port.isEmpty() && port.size() <= 5 &&
                        std::all_of(port.begin(), port.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (digits) fuzz::Check(number == port.toUInt(), "a port number reads as written");
  } catch (const velmor::EConvertError&) {
  }
  return 0;
}
