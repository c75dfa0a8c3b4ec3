/*
 * Builds reports as lists of "name: value" lines, saves them as text files, and reads registration
 * parameters from lines of the same form. Each report has a function that returns its lines;
 * SaveZarnixFileAs asks for a file name and SaveZarnixFile writes them. In the other direction
 * LoadZarnixRegParams splits a file into lines and ReadZarnixRegParams looks up every value by
 * name through ZarnixAttribute. The attribute names are therefore the format itself: the order of
 * lines does not matter to the reader, but a changed or absent name makes it raise.
 */
#include "wizard/ZarnixFiles.h"

#include <QFile>
#include <QLocale>

#include <memory>

#include "common/TextFile.h"
#include "common/qt/Dialogs.h"
#include "common/qt/untUtilQt.h"
#include "wizard/NumberText.h"
#include "wizard/PageUtils.h"
#include "wizard/WizardUi.h"

namespace wizard {
namespace {

QString Flag(bool Value) { return Value ? QStringLiteral("1") : QStringLiteral("0"); }
QString Bit(uint8_t Value, int B) { return Flag(TRegParams::TestBit(Value, B)); }
QString DateTimeLine(const QDateTime& Value) { return Value.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")); }

// Replaces control characters and those Windows forbids in file names, one for one: "12/34"
// becomes "12_34". Without this a slash in a serial number would be taken as a directory.
QString SafeFileNamePart(const QString& Text) {
  QString out = Text;
  for (QChar& ch : out)
    if (ch.unicode() < 0x20 || QStringLiteral("\\/:*?\"<>|").contains(ch)) ch = QLatin1Char('_');
  return out;
}

// Only "1", with or without blanks around it, is true; "0", an empty value and any other text are
// false, without an error.
bool FlagValue(const QString& Value) { return Value.trimmed() == QLatin1String("1"); }

int NumberValue(const QString& Name, const QString& Value) {
  const std::optional<int> number = ParseInteger(Value);
  // The message carries both the attribute and its value, so the user can find the line in the
  // file.
  if (!number) RaiseError(QStringLiteral("Некорректное значение атрибута файла\"") + Name + QStringLiteral("\": ") + Value);
  return *number;
}

}  // namespace

QString ZarnixSenderEmail() {
  std::unique_ptr<QSettings> reg = velmor::qt::OpenRegistryKey(QStringLiteral("\\SOFTWARE\\Quorell\\Tests\\Regalis\\Zarnix"));
  // Read anew on each call, so a changed setting shows in the next report. A missing and an empty
  // value both give the default.
  const QString value = reg->value(QStringLiteral("SenderEmail")).toString();
  return value.isEmpty() ? QString::fromUtf16(kDefaultZarnixSenderEmail) : value;
}

// The document type is padded to two digits, so 3 becomes "03". The two texts go into one arg
// call, which fills both places in a single pass; in separate calls a "%4" inside the factory code
// would be taken for a place marker.
QString GetZarnixFileName(int DocType, const QString& KKTSerial, const QDateTime& Date, const QString& FactoryCode) {
  return QStringLiteral("%1_%2_%3_%4.txt")
      .arg(Date.toString(QStringLiteral("yyyyMMdd")))
      .arg(DocType, 2, 10, QLatin1Char('0'))
      .arg(SafeFileNamePart(FactoryCode), SafeFileNamePart(KKTSerial));
}

QStringList ZarnixKKTParamsLines(const TZarnixKKTParamsRec& R) {
  return {QStringLiteral("Параметры ФР"),
          QString(36, QLatin1Char('=')),
          QStringLiteral("Код завода: ") + R.FactoryCode,
          QStringLiteral("зав. номер ККТ: ") + R.KKTSerial,
          QStringLiteral("Модель ККТ: ") + R.KKTModel,
          QStringLiteral("зав. номер ФН: ") + R.FNSerial,
          QStringLiteral("Модель ФН: ") + R.FNModel,
          QStringLiteral("Версия модели: ") + R.KKTModelNumber,
          QStringLiteral("Номер автомата: ") + R.AutomatNumber,
          QStringLiteral("Производитель: Norvane")};
}

// The document type is fixed at 3 here. Empty fields still get their line, with nothing after the
// colon and blank.
QStringList ZarnixCloseFNLines(const TZarnixCloseFNRec& R) {
  return {QStringLiteral("Отчёт о закрытии архива"),
          QString(37, QLatin1Char('=')),
          QStringLiteral("Тип документа: 3"),
          QStringLiteral("наименование пользователя: ") + R.UserName,
          QStringLiteral("адрес: ") + R.Address,
          QStringLiteral("место расчетов: ") + R.PayPlace,
          QStringLiteral("ИНН пользователя: ") + R.INN,
          QStringLiteral("рег. номер ККТ: ") + R.RNM,
          QStringLiteral("зав. номер ККТ: ") + R.KKTSerial,
          QStringLiteral("версия ФФД: ") + QString::number(R.FFD),
          QStringLiteral("номер смены: ") + QString::number(R.SessionNumber),
          QStringLiteral("кассир: ") + R.Cashier,
          QStringLiteral("ИНН кассира: ") + R.CashierINN,
          QStringLiteral("зав. номер ФН: ") + R.FNSerial,
          QStringLiteral("дата, время: ") + DateTimeLine(R.DateTime),
          QStringLiteral("порядковый номер ФД: ") + QString::number(R.DocNumber),
          QStringLiteral("ФП документа: ") + R.FiscalSign};
}

QStringList ZarnixRegistrationLines(const TRegParams& P) {
  QString tax;
  // The file has room for one tax system, so the lowest set bit wins: a TaxSystem of 36 has bits 2
  // and 5 and is written as 2. With none of bits 0 to 5 set the value stays empty.
  for (int b = 0; b <= 5; ++b)
    if (TRegParams::TestBit(P.TaxSystem, b)) {
      tax = QString::number(b);
      break;
    }
  QStringList lines = {
      QStringLiteral("Отчёт о регистрации"),
      QString(36, QLatin1Char('=')),
      QStringLiteral("наименование пользователя: ") + P.User,
      QStringLiteral("адрес: ") + P.Address,
      QStringLiteral("ИНН пользователя: ") + P.INN,
      QStringLiteral("рег. номер ККТ: ") + P.RNM,
      QStringLiteral("зав. номер ККТ: ") + P.KKTSerial,
      QStringLiteral("системы налогообложения: ") + tax,
      QStringLiteral("признак лотереи: ") + Flag(P.LotterySign),
      QStringLiteral("признак проведения игр: ") + Flag(P.GameSign),
      QStringLiteral("признак банковского агента: ") + Bit(P.Agent, 0),
      QStringLiteral("признак банковского субагента: ") + Bit(P.Agent, 1),
      QStringLiteral("признак платежного агента: ") + Bit(P.Agent, 2),
      QStringLiteral("признак платежного субагента: ") + Bit(P.Agent, 3),
      QStringLiteral("признак развозной торговли: ") + Flag(P.DeliveryTradeSign),
      QStringLiteral("признак платежный терминал: ") + Flag(P.PayTerminalSign),
      QStringLiteral("признак продажи подакцизных товаров: ") + Flag(P.ExciseSign),
      QStringLiteral("Тип документа: ") + QString::number(P.DocType),
      QStringLiteral("автономный режим: ") + Bit(P.WorkMode, wmAutonomous),
      QStringLiteral("признак услуги: ") + Bit(P.WorkMode, wmServices),
      QStringLiteral("признак шифрования: ") + Bit(P.WorkMode, wmEncryption),
      QStringLiteral("признак расчетов в интернете: ") + Bit(P.WorkMode, wmInternet),
      QStringLiteral("автоматический режим: ") + Bit(P.WorkMode, wmAutomatic),
      QStringLiteral("номер автомата: ") + P.AutomatNumber,
      QStringLiteral("ИНН ОФД: ") + P.OFDINN,
  };
  // A first registration without a new FN has no reason to state, so the line is left out.
  // ReadZarnixRegParams does not ask for it.
  if (P.NewFN || !P.FirstTime)
    lines << QStringLiteral("Код причины перерегистрации: ") + QString::number(P.ReasonCode);
  // The tax office address and the sender's address come from the wizard's defaults and settings,
  // not from P. The FFD version goes out under two names with the same value.
  lines << QStringLiteral("признак установки принтера в автомате: ") + Flag(P.PrinterInAutomat)
        << QStringLiteral("признак АС БСО: ") + Bit(P.WorkMode, wmBSO)
        << QStringLiteral("место расчетов: ") + P.PayPlace
        << QStringLiteral("адрес сайта ФНС: ") + DefaultTaxOfficeURL()
        << QStringLiteral("адрес электронной почты отправителя чека: ") + ZarnixSenderEmail()
        << QStringLiteral("наименование ОФД: ") + P.OFDName
        << QStringLiteral("версия ККТ: ") + P.VersionKKT
        << QStringLiteral("версия ФФД ККТ: ") + QString::number(P.FFD)
        << QStringLiteral("версия ФФД: ") + QString::number(P.FFD)
        << QStringLiteral("зав. номер ФН: ") + P.FNSerial
        << QStringLiteral("дата, время: ") + DateTimeLine(P.DateTime)
        << QStringLiteral("порядковый номер ФД: ") + QString::number(P.DocNumber)
        << QStringLiteral("ФП документа: ") + P.FiscalSign
        << QStringLiteral("кассир: ") + P.Cashier;
  return lines;
}

void SaveZarnixFile(const QString& FileName, const QStringList& Lines) {
  std::vector<std::u16string> lines;
  lines.reserve(Lines.size());
  for (const QString& line : Lines) lines.push_back(line.toStdU16String());
  // encodeName turns the name into the bytes the system expects for file names, so names with
  // Cyrillic letters survive the step to std::string.
  velmor::SaveLinesToFile(QFile::encodeName(FileName).toStdString(), lines);
}

QString DecodeZarnixText(const QByteArray& Bytes) {
  // The length is passed explicitly, so a zero byte, as in UTF-16 text, does not cut the data
  // short.
  return QString::fromStdU16String(velmor::DecodeTextBytes(std::string_view(Bytes.constData(), Bytes.size())));
}

QString ZarnixAttribute(const QStringList& Lines, const QString& Name) {
  // The colon belongs to the key: without it "Адрес" would also match the line "адрес сайта ФНС:
  // ...". Both sides are put in upper case, so letter case does not matter, and the first matching
  // line wins.
  const QString key = Name.toUpper() + QLatin1Char(':');
  for (const QString& line : Lines) {
    if (!line.toUpper().startsWith(key)) continue;
    // Splits at the first colon only, so a value with colons of its own, such as a time or a URL,
    // stays whole.
    QString value = line.mid(line.indexOf(QLatin1Char(':')) + 1);
    // Removes just the one blank the writers put after the colon; further blanks belong to the
    // value.
    if (value.startsWith(QLatin1Char(' '))) value.remove(0, 1);
    return value;
  }
  // RaiseError does not return, so no value is needed here. An attribute that is present but empty
  // is no error and gives an empty text.
  RaiseError(QStringLiteral("Не найден атрибут файла: ") + Name);
}

void ReadZarnixRegParams(const QStringList& Lines, TRegParams& Params) {
  // Works on a copy that is stored only at the end, so a missing or malformed attribute leaves
  // Params as it was. Fields not read here, such as the cashier or the FFD version, keep the
  // caller's values.
  TRegParams p = Params;
  auto text = [&](const char* name) { return ZarnixAttribute(Lines, QString::fromUtf8(name)); };
  auto flag = [&](const char* name) { return FlagValue(text(name)); };
  auto number = [&](const char* name) { return NumberValue(QString::fromUtf8(name), text(name)); };

  p.User = text("наименование пользователя");
  p.Address = text("Адрес");
  p.INN = text("ИНН пользователя");
  p.RNM = text("рег. номер ККТ");
  const int tax = number("системы налогообложения");
  // The range keeps the shift below within the byte: system 2 gives 1 << 2 = 4, and 5 gives 32.
  if (tax < 0 || tax > 5) RaiseError(QStringLiteral("Некорректная система налогообложения: ") + QString::number(tax));
  p.TaxSystem = static_cast<uint8_t>(1u << tax);
  // Starts from zero so that no agent bit of the caller's earlier parameters survives; the work
  // modes below are treated the same way.
  p.Agent = 0;
  TRegParams::SetBit(p.Agent, agBankPayAgent, flag("Признак банковского агента"));
  TRegParams::SetBit(p.Agent, agBankPaySubagent, flag("Признак банковского субагента"));
  TRegParams::SetBit(p.Agent, agPayAgent, flag("признак платежного агента"));
  TRegParams::SetBit(p.Agent, agPaySubagent, flag("Признак платежного субагента"));
  p.WorkMode = 0;
  TRegParams::SetBit(p.WorkMode, wmAutonomous, flag("автономный режим"));
  TRegParams::SetBit(p.WorkMode, wmBSO, flag("признак АС БСО"));
  TRegParams::SetBit(p.WorkMode, wmEncryption, flag("признак шифрования"));
  TRegParams::SetBit(p.WorkMode, wmAutomatic, flag("автоматический режим"));
  TRegParams::SetBit(p.WorkMode, wmServices, flag("признак услуги"));
  TRegParams::SetBit(p.WorkMode, wmInternet, flag("признак расчетов в интернете"));
  p.LotterySign = flag("признак лотереи");
  p.DeliveryTradeSign = flag("признак развозной торговли");
  p.ExciseSign = flag("признак продажи подакцизных товаров");
  p.GameSign = flag("признак проведения игр");
  p.PayTerminalSign = flag("признак платежный терминал");
  p.PrinterInAutomat = flag("признак установки принтера в автомате");
  p.PayPlace = text("место расчетов");
  p.OFDName = text("наименование ОФД");
  p.OFDINN = text("ИНН ОФД");
  p.OFDServer = text("Сервер ОФД");
  p.OFDPort = number("Порт");

  // The extended work modes the file names; a chain register works at most
  // with FFD 1.1, so the bits of FFD 1.2 stay clear.
  p.WorkModeEx = 0;
  // These bits repeat signs read above, so they must be set after them. The delivery trade and
  // payment terminal signs get no bit here.
  TRegParams::SetBit(p.WorkModeEx, wmxExcise, p.ExciseSign);
  TRegParams::SetBit(p.WorkModeEx, wmxGambling, p.GameSign);
  TRegParams::SetBit(p.WorkModeEx, wmxLottery, p.LotterySign);
  TRegParams::SetBit(p.WorkModeEx, wmxPrinterInAutomat, p.PrinterInAutomat);
  Params = p;
}

void LoadZarnixRegParams(const QString& FileName, TRegParams& Params) {
  const std::u16string text = velmor::LoadTextFromFile(QFile::encodeName(FileName).toStdString());
  QStringList lines;
  for (const std::u16string& line : velmor::SplitLines(text)) lines << QString::fromStdU16String(line);
  ReadZarnixRegParams(lines, Params);
}

bool SaveZarnixFileAs(QWidget* Parent, const QString& ProposedName, const QStringList& Lines) {
  // The dialog asks before it replaces an existing file.
  const QString fileName = velmor::qt::GetSaveFileName(Parent, QStringLiteral("Сохранить в формате Zarnix"),
                                                       ProposedName, QStringLiteral("*.txt (*.txt);;*.* (*)"));
  // An empty name means that the user closed the dialog without choosing; nothing is written and
  // the caller gets false.
  if (fileName.isEmpty()) return false;
  SaveZarnixFile(WithDefaultSuffix(fileName, QStringLiteral("txt")), Lines);
  return true;
}

bool SaveZarnixRegistrationReport(QWidget* Parent, const TRegParams& Params) {
  // The proposed name uses the date of the document, not the current one, so saving the same
  // report again proposes the same name.
  return SaveZarnixFileAs(Parent,
                          GetZarnixFileName(Params.DocType, Params.KKTSerial, Params.DateTime, Params.ZarnixFactoryCode),
                          ZarnixRegistrationLines(Params));
}

}  // namespace wizard
