/*
 * Exchanges raw bytes with the device and shows what comes back. Sending one typed command and
 * scanning the one-byte commands take the same path: BinaryConversion, then TransferBytes, then
 * ExchangeBytes. The scan runs inside a LongRun tied to FStopFlag and reports through a TMemoFeed,
 * so a long run can be ended between two commands. The ping uses separate driver properties and
 * fills its own two read-only fields.
 */
#include "testprogram/fmuCommand.h"

#include "testprogram/LongRun.h"
#include "testprogram/MemoSupport.h"
#include "testprogram/PageSupport.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStringList>
#include <QVBoxLayout>

namespace velmor {

namespace {

// The code a register answers for a command it does not have.
constexpr int kCommandNotSupported = 55;
// Never sent by the scan.
constexpr int kSkippedCommand = 0x16;
// How often the memo takes the lines found after the first.
constexpr int kFlushIntervalMs = 100;

}  // namespace

TfmCommand::TfmCommand(QWidget* parent) : TPage(parent) {
  setObjectName("fmCommand");
  setWindowTitle(QStringLiteral("Команда"));

  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  layout->addLayout(top);
  auto* grid = new QGridLayout;
  top->addLayout(grid, 1);
  auto* buttons = new QVBoxLayout;
  top->addLayout(buttons);

  int row = 0;
  // Puts a captioned field into the next grid row. The row counter is captured by reference, so
  // the order of the calls is the order on screen.
  auto edit = [&](const char* name, const QString& caption, bool readOnly) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    e->setReadOnly(readOnly);
    auto* label = new QLabel(caption, this);
    label->setBuddy(e);
    grid->addWidget(label, row, 0);
    grid->addWidget(e, row, 1);
    ++row;
    return e;
  };
  edtTxData = edit("edtTxData", QStringLiteral("Команда, HEX:"), false);
  edtTxData->setText(QStringLiteral("13 01 00 00 00"));
  edtRxData = edit("edtRxData", QStringLiteral("Ответ, HEX:"), false);
  edtURL = edit("edtURL", QStringLiteral("URL:"), false);
  edtPingResult = edit("edtPingResult", QStringLiteral("Результат пинга:"), true);
  edtPingTime = edit("edtPingTime", QStringLiteral("Время пинга, мс:"), true);
  grid->setColumnStretch(1, 1);

  auto add = [&](const char* name, const QString& caption, const QString& hint, void (TfmCommand::*handler)()) {
    QPushButton* b = NewButton(this, name, caption, handler);
    if (!hint.isEmpty()) b->setToolTip(hint);
    buttons->addWidget(b);
    return b;
  };
  btnSend = add("btnSend", QStringLiteral("Передать"), "TransferBytes", &TfmCommand::btnSendClick);
  btnSupportedCommands = add("btnSupportedCommands", QStringLiteral("Список неподдерживаемых команд"), QString(),
                             &TfmCommand::btnSupportedCommandsClick);
  TntBitBtn1 = add("TntBitBtn1", QStringLiteral("Пинг"), "Ping", &TfmCommand::TntBitBtn1Click);
  buttons->addStretch(1);

  memOut = CreateReportMemo(this);
  memOut->setObjectName("memOut");
  layout->addWidget(memOut, 1);
}

void TfmCommand::btnSendClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  // Set before each exchange, so the handler does not depend on a mode left in the driver by an
  // earlier operation.
  d->set_BinaryConversion(1);
  d->set_TransferBytes(U(edtTxData->text()));
  d->ExchangeBytes();
  // TransferBytes works both ways: it carried the command out and now holds the answer.
  edtRxData->setText(Q(d->TransferBytes()));
}

void TfmCommand::btnSupportedCommandsClick() {
  TButtonBracket bracket(*this);
  LongRun run(this, FStopFlag);
  // The memo holds the first line found at once and the later ones every
  // 100 ms: a line at a time would slow a scan down more than the commands.
  memOut->setPlainText(Res(u"Неподдерживаемые команды"));
  TMemoFeed found(memOut, kFlushIntervalMs);
  // The counter is an int because an 8-bit one would wrap from 255 to 0 and the loop would not
  // end.
  for (int command = 0; command <= 0xFF; ++command) {
    if (command == kSkippedCommand) continue;
    const auto d = Driver();
    d->set_BinaryConversion(1);
    // The command goes out as its bare code without parameters, for example 5 as "05".
    d->set_TransferBytes(U(Hex(static_cast<quint32>(command), 2)));
    const int result = d->ExchangeBytes();
    // A negative result ends the scan, while a positive one is an answer to this command and the
    // scan goes on. The cast shows the error as its 32-bit pattern: -1 becomes FFFFFFFF.
    if (result < 0) {
      found.Append("Error: " + Hex(static_cast<quint32>(result), 8));
      break;
    }
    if (result == kCommandNotSupported) found.Append(Hex(static_cast<quint32>(command), 2));
    if (run.step()) break;
  }
}

void TfmCommand::TntBitBtn1Click() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  d->set_URL(U(edtURL->text()));
  // The result goes through Check before the two result fields are filled.
  Check(d->Ping());
  edtPingResult->setText(QString::number(d->PingResult()));
  edtPingTime->setText(QString::number(static_cast<quint32>(d->PingTime())));
}

}  // namespace velmor
