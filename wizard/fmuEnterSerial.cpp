/*
 * Lets the user give a serial number to a device that has none, by typing it or by scanning a
 * label into the edit. FormShow reads the device and sets FEntered, which decides whether the edit
 * is open. The event filter limits the typed characters and turns a scanned label into its serial
 * on Enter. Next reads the device again before writing, then continues to a page that depends on
 * ZarnixMode.
 */
#include "wizard/fmuEnterSerial.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "wizard/Controller.h"
#include "wizard/PageUtils.h"
#include "wizard/WizardDriver.h"
#include "wizard/WizardUi.h"

namespace wizard {

TfmEnterSerial::TfmEnterSerial(QWidget* Parent) : TParamPage(Parent) {
  setObjectName(QStringLiteral("fmEnterSerial"));
  setWindowTitle(QStringLiteral("Введите заводской номер"));
  QVBoxLayout* column = CentredColumn(this, 60);
  auto* row = new QHBoxLayout;
  column->addLayout(row);
  row->addWidget(new QLabel(QStringLiteral("Заводской номер:"), this));
  edtSerial = new QLineEdit(this);
  edtSerial->setObjectName(QStringLiteral("edtSerial"));
  edtSerial->setMaxLength(20);
  edtSerial->setMinimumWidth(220);
  // The filter sees the keys before the edit does, which lets it refuse characters and take Enter
  // for itself.
  edtSerial->installEventFilter(this);
  row->addWidget(edtSerial);
  column->addSpacing(12);
  lblSerialEntered = new QLabel(QStringLiteral("Заводской номер уже введен. Нажмите \"Далее\""), this);
  lblSerialEntered->setObjectName(QStringLiteral("lblSerialEntered"));
  KeepRoomWhenHidden(lblSerialEntered);
  lblSerialEntered->hide();
  column->addWidget(lblSerialEntered);
}

// One character other than '0' is enough: "0000" and an empty text give false, "0012" gives true.
bool TfmEnterSerial::IsSerialEntered(const QString& Serial) {
  for (QChar ch : Serial)
    if (ch != QLatin1Char('0')) return true;
  return false;
}

// Splits the text into items and returns the third. "A;B;123" gives "123", while "A;B" has two
// items and comes back whole, so a plainly typed serial passes unchanged. Blanks separate too: "A
// B 123" also gives "123".
QString TfmEnterSerial::ExtractSerial(const QString& Text) {
  // The list's delimited-text rule: ';' and blanks separate items, double
  // quotes group (a doubled quote inside stands for one).
  QStringList items;
  const qsizetype n = Text.length();
  qsizetype i = 0;
  auto isSpace = [](QChar ch) { return ch.unicode() >= 1 && ch.unicode() <= 32; };
  while (i < n && isSpace(Text.at(i))) ++i;
  while (i < n) {
    QString item;
    if (Text.at(i) == QLatin1Char('"')) {
      ++i;
      while (i < n) {
        if (Text.at(i) == QLatin1Char('"')) {
          // Two quotes in a row add one quote and stay inside the item. A single quote ends it,
          // and a missing closing quote lets the item run to the end of the text.
          if (i + 1 < n && Text.at(i + 1) == QLatin1Char('"')) {
            item += QLatin1Char('"');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        item += Text.at(i++);
      }
    } else {
      while (i < n && Text.at(i) != QLatin1Char(';') && !isSpace(Text.at(i))) item += Text.at(i++);
    }
    items.append(item);
    while (i < n && isSpace(Text.at(i))) ++i;
    if (i < n && Text.at(i) == QLatin1Char(';')) {
      ++i;
      while (i < n && isSpace(Text.at(i))) ++i;
      // A ';' at the very end still opens an empty item. "A;B;" therefore has three items and
      // gives an empty serial, not the whole text.
      if (i == n) items.append(QString());
    }
  }
  return items.size() > 2 ? items.at(2) : Text;
}

bool TfmEnterSerial::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == edtSerial && Event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(Event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      edtSerial->setText(ExtractSerial(edtSerial->text()));
      edtSerial->end(false);
      // Enter is consumed here, so the window's default button does not react to it. A scanner
      // that ends its input with Enter leaves the extracted serial in the edit for the user to
      // check.
      return true;
    }
    // Editing keys and Ctrl combinations must go through before the character test, because keys
    // such as Backspace carry a control character that the test would refuse.
    if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab ||
        key->key() == Qt::Key_Left || key->key() == Qt::Key_Right || key->key() == Qt::Key_Home ||
        key->key() == Qt::Key_End || key->key() == Qt::Key_Delete || key->text().isEmpty() ||
        (key->modifiers() & Qt::ControlModifier))
      return false;
    const QString text = key->text();
    for (QChar ch : text) {
      const char16_t c = ch.unicode();
      // Besides '-', ';', digits and Latin capitals, codes from 'a' to 255 pass. Blanks, double
      // quotes and Cyrillic letters, which lie above 255, are dropped, so they can get in by
      // pasting but not by typing.
      const bool allowed = c == u'-' || (c >= u'0' && c <= u'9') || c == u';' || (c >= u'A' && c <= u'Z') ||
                           (c >= u'a' && c <= 255);
      if (!allowed) return true;
    }
  }
  return TParamPage::eventFilter(Watched, Event);
}

QString TfmEnterSerial::ReadSerial(bool& Entered) {
  TDisconnectGuard disconnect;
  velmor::TVelmor& d = Drv();
  CheckDriverResult(d.ReadSerialNumber());
  const QString serial = QString::fromStdU16String(d.SerialNumber());
  // The reference is set after the driver call has succeeded. If CheckDriverResult raises, the
  // caller's flag keeps its old value.
  Entered = IsSerialEntered(serial);
  return serial;
}

void TfmEnterSerial::FormShow() {
  const QString serial = ReadSerial(FEntered);
  lblSerialEntered->setVisible(FEntered);
  // A device that already has a serial shows it in a locked edit. Otherwise the edit is opened and
  // its text is left as it was.
  SetEditEnabled(edtSerial, !FEntered);
  if (FEntered) edtSerial->setText(serial);
}

void TfmEnterSerial::Next() {
  TController& c = Controller();
  // An empty edit is accepted and skips the writing, so the user may go on without giving a
  // serial.
  if (!FEntered && !edtSerial->text().isEmpty()) {
    const QString s = ExtractSerial(edtSerial->text());
    bool entered = false;
    // The device is asked again because it may have been given a serial, or exchanged, since the
    // page was shown. A serial found now is not overwritten.
    ReadSerial(entered);
    // The same "entered" rule as the show: a device reporting zeros gets the
    // typed number too.
    if (!entered) {
      TDisconnectGuard disconnect;
      velmor::TVelmor& d = Drv();
      // The property only hands the value to the driver; SetSerialNumber then sends it to the
      // device.
      d.set_SerialNumber(s.toStdU16String());
      CheckDriverResult(d.SetSerialNumber());
      ShowMessage(QStringLiteral("Заводской номер успешно введен!\r\nПерезагрузите устройство"));
    }
  }
  c.NextPageClass = c.ZarnixMode ? pc::TfmKKTParamsZarnix : pc::TfmSelectClientType;
}

}  // namespace wizard
