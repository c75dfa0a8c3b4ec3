#include "wizard/RegParams.h"

#include <QLocale>

#include "common/RegNumber.h"
#include "common/qt/RegistrationTexts.h"

namespace wizard {

void TRegParams::Clear() {
  INN.clear();
  RNM.clear();
  User.clear();
  Cashier.clear();
  Address.clear();
  AutomatNumber.clear();
  TaxOfficeURL.clear();
  SenderEmail.clear();
  PayPlace.clear();
  OFDName.clear();
  OFDUrl.clear();
  OFDINN.clear();
  OFDServer.clear();
  CashierINN.clear();
  TaxSystem = kUnsetByte;
  Agent = kUnsetByte;
  WorkMode = kUnsetByte;
  WorkModeEx = kUnsetByte;
  ReasonCode = kUnsetInt;
  FFD = kUnsetInt;
  OFDPort = 0;
  ServerKM.clear();
  PortKM = 0;
}

// ---------------------------------------------------------------------------
// TSlip

void TSlip::AddStr(const QString& AStr, bool ACentered) {
  if (ACentered) {
    const int n = (FWidth - AStr.length()) / 2;
    FLines.append(QString(n > 0 ? n : 0, QLatin1Char(' ')) + AStr);
    return;
  }
  if (AStr.isEmpty()) return;
  if (FWidth <= 0) {
    FLines.append(AStr);
    return;
  }
  for (qsizetype pos = 0; pos < AStr.length(); pos += FWidth) FLines.append(AStr.mid(pos, FWidth));
}

void TSlip::AddPair(const QString& AStr1, const QString& AStr2) {
  if (!FRightAligned) {
    AddPair2(AStr1, AStr2);
    return;
  }
  int n = FWidth - static_cast<int>(AStr1.length()) - static_cast<int>(AStr2.length());
  if (n < 1) n = 1;
  AddStr(AStr1 + QString(n, QLatin1Char(' ')) + AStr2, false);
}

void TSlip::AddPair2(const QString& AStr1, const QString& AStr2) {
  const int n = FWidth2 - static_cast<int>(AStr1.length());
  FLines.append(AStr1 + QString(n > 0 ? n : 0, QLatin1Char(' ')) + QStringLiteral(": ") + AStr2);
}

int TSlip::WidthFor(int PrintWidth, int CharWidth) {
  if (CharWidth == 0) return 40;
  const int width = PrintWidth / CharWidth;
  return width < 1 ? 40 : width;
}

// ---------------------------------------------------------------------------
// Report texts

namespace {

const char* const kTaxSystemTexts[6] = {" [ОСН]", " [УСН доход]", " [УСН доход минус расход]",
                                        " [ЕНВД]", " [ЕСХН]", " [ПСН]"};
const char* const kWorkModeTexts[8] = {" [Шифрование]", " [Автономный режим]", " [Автоматический режим]",
                                       " [Примен. в сф. услуг]", " [Режим БСО]", " [Примен. в Интернет]",
                                       " [ККТ в общественном питании]",
                                       " [Оптовая торговля с организациями и ИП]"};
const char* const kWorkModeExTexts[8] = {" [Продажа подакцизного товара]", " [Проведение азартных игр]",
                                         " [Проведение лотереи]", " [Установка принтера в автомате]",
                                         " [Торговля маркированными товарами]", " [Ломбардная деятельность]",
                                         " [Страховая деятельность]", " [ККТ с торговым автоматом]"};
const char* const kAgentTexts[7] = {" [Банк. плат. агент]", " [Банк. плат. субагент]", " [Плат. агент]",
                                    " [Плат. субагент]", " [Поверенный]", " [Комиссионер]", " [Агент]"};

QString U(const char* Text) { return QString::fromUtf8(Text); }

void AddBitLines(TSlip& Report, uint8_t Value, const char* const* Texts, int Count) {
  for (int bit = 0; bit < Count; ++bit)
    if (TRegParams::TestBit(Value, bit)) Report.AddStr(U(Texts[bit]));
}

}  // namespace

QString ReasonCodeExText(int Bit) {
  for (const velmor::TReasonCode& code : velmor::ReasonCodes())
    if (code.Bit == Bit) return QString::fromUtf16(code.Text);
  return {};
}

QString GetFFDName(int Code) {
  switch (Code) {
    case 0: return QStringLiteral("ФФД 1.0 beta");
    case 1: return QStringLiteral("ФФД 1.0 new");
    case 2: return QStringLiteral("ФФД 1.05");
    case 3: return QStringLiteral("ФФД 1.1");
    case 4: return QStringLiteral("ФФД 1.2");
    default: return {};
  }
}

QString GetReRegistrationTypeName(int Code) {
  switch (Code) {
    case 1: return QStringLiteral("Замена ФН");
    case 2: return QStringLiteral("Замена ОФД");
    case 3: return QStringLiteral("Изменение реквизитов");
    case 4: return QStringLiteral("Изменение настроек ККТ");
    default: return {};
  }
}

QString DateTimeText(const QDateTime& Value, bool OmitMidnight) {
  const QString date = QLocale().toString(Value.date(), QLocale::ShortFormat);
  if (OmitMidnight && Value.time() == QTime(0, 0)) return date;
  return date + QLatin1Char(' ') + Value.time().toString(QStringLiteral("HH:mm:ss"));
}

void WriteReasonCodesExSlip(TSlip& Report, uint32_t Codes) {
  Report.AddStr(QStringLiteral("Расширенные коды причин изменения сведений о ККТ:"));
  auto line = [&](int bit) {
    if ((Codes >> bit) & 1u)
      Report.AddStr(QStringLiteral("  ") + QString::number(bit) + QStringLiteral(" [") + ReasonCodeExText(bit) +
                    QLatin1Char(']'));
  };
  for (int bit = 0; bit < 22; ++bit) line(bit);
  line(31);
}

void WriteRegistrationSlip(TSlip& Report, const TRegParams& P, bool WithHeader) {
  if (WithHeader) {
    Report.AddStr(QStringLiteral("ОТЧЕТ О РЕГИСТРАЦИИ"), true);
    Report.AddPair(QStringLiteral("Дата, Время:"), DateTimeText(P.DateTime));
    Report.AddPair(QStringLiteral("Номер ФД:"), QString::number(P.DocNumber));
    Report.AddPair(QStringLiteral("ФПД:"), P.FiscalSign);
  }
  Report.AddPair(QStringLiteral("РНМ ККТ:"), P.RNM);
  Report.AddPair(QStringLiteral("ЗН ККТ:"), P.KKTSerial);
  Report.AddPair(QStringLiteral("ЗН ФН:"), P.FNSerial);
  Report.AddPair(QStringLiteral("Пользователь:"), P.User);
  Report.AddPair(QStringLiteral("ИНН пользователя:"), P.INN);
  Report.AddPair(QStringLiteral("Кассир:"), P.Cashier);
  if (!P.CashierINN.isEmpty()) Report.AddPair(QStringLiteral("ИНН кассира:"), P.CashierINN);
  Report.AddPair(QStringLiteral("Адрес расчета:"), P.Address);
  Report.AddPair(QStringLiteral("Место расчета:"), P.PayPlace);
  Report.AddPair(QStringLiteral("E-mail отправит.:"), P.SenderEmail);
  Report.AddPair(QStringLiteral("Сайт налог. органа:"), P.TaxOfficeURL);
  Report.AddPair(QStringLiteral("Версия ФФД:"), GetFFDName(P.FFD));
  if (!P.FirstTime && !P.NewFN)
    Report.AddPair(QStringLiteral("Причина перерегистр.:"), GetReRegistrationTypeName(P.ReasonCode));
  if (!P.FirstTime && P.FFD > 2) WriteReasonCodesExSlip(Report, P.ReasonCodesEx);
  Report.AddPair(QStringLiteral("Имя ОФД:"), P.OFDName);
  Report.AddPair(QStringLiteral("ИНН ОФД:"), P.OFDINN);
  if (!P.OFDUrl.isEmpty()) Report.AddPair(QStringLiteral("Сайт ОФД:"), P.OFDUrl);
  Report.AddPair(QStringLiteral("Сервер ОФД:"), P.OFDServer);
  Report.AddPair(QStringLiteral("Порт ОФД:"), QString::number(P.OFDPort));
  if (P.FFD == 4) {
    Report.AddPair(QStringLiteral("Сервер КМ:"), P.ServerKM);
    Report.AddPair(QStringLiteral("Порт КМ:"), QString::number(P.PortKM));
  }
  Report.AddStr(QStringLiteral("Системы налогообложения"));
  AddBitLines(Report, P.TaxSystem, kTaxSystemTexts, 6);
  Report.AddStr(QStringLiteral("Режим работы"));
  for (int bit = 0; bit < 8; ++bit) {
    if (!TRegParams::TestBit(P.WorkMode, bit)) continue;
    Report.AddStr(U(kWorkModeTexts[bit]));
    if (bit == wmAutomatic) Report.AddPair(QStringLiteral(" Номер автомата"), P.AutomatNumber);
  }
  AddBitLines(Report, P.WorkModeEx, kWorkModeExTexts, 8);
  if (P.FFD != 4) {
    Report.AddStr(QStringLiteral("Признак агента"));
    if (P.Agent != 0)
      AddBitLines(Report, P.Agent, kAgentTexts, 7);
    else
      Report.AddStr(QStringLiteral(" Нет"));
  }
}

// ---------------------------------------------------------------------------
// Checks

int GetINNControlDigit(const QString& INN, int P) {
  static const int kWeights[11] = {3, 7, 2, 4, 10, 3, 5, 9, 4, 6, 8};
  if (P < 2 || P > 12 || INN.length() < P - 1) return -1;
  int sum = 0;
  for (int i = 0; i < P - 1; ++i) {
    const QChar c = INN.at(i);
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return -1;
    sum += (c.unicode() - u'0') * kWeights[i + 12 - P];
  }
  return (sum % 11) % 10;
}

bool IsValidINN(const QString& INN) {
  for (QChar c : INN)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  auto digit = [&](int index) { return INN.at(index).unicode() - u'0'; };
  if (INN.length() == 10) return digit(9) == GetINNControlDigit(INN, 10);
  if (INN.length() == 12)
    return digit(10) == GetINNControlDigit(INN, 11) && digit(11) == GetINNControlDigit(INN, 12);
  return false;
}

int CompareVersions(uint32_t P1, uint32_t P2, uint32_t P3, uint32_t P4, uint32_t Q1, uint32_t Q2, uint32_t Q3,
                    uint32_t Q4) {
  const uint32_t p[4] = {P1, P2, P3, P4};
  const uint32_t q[4] = {Q1, Q2, Q3, Q4};
  for (int i = 0; i < 4; ++i) {
    if (p[i] > q[i]) return 1;
    if (p[i] < q[i]) return -1;
  }
  return 0;
}

QString BuildRNM(const QString& Prefix, const QString& INN, const QString& Serial) {
  const std::u16string rnm = velmor::GenerateRNM(Prefix.toStdU16String(), INN.toStdU16String(),
                                                 Serial.toStdU16String(), velmor::RnmFill::KeepLonger);
  return QString::fromStdU16String(rnm);
}

bool CheckRNM(const QString& RNM, const QString& INN, const QString& Serial) {
  return BuildRNM(RNM.left(10), INN, Serial) == RNM;
}

}  // namespace wizard
