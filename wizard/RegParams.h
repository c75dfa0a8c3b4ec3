// The registration parameters the wizard's pages collect, the registration
// report built from them and the checks the pages share.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace wizard {

// Flag bits (bit 0 = least significant).
enum TaxSystemBit { tsOSN = 0, tsUSNIncome = 1, tsUSNIncomeMinusExpense = 2, tsENVD = 3, tsESHN = 4, tsPSN = 5 };
enum WorkModeBit {
  wmEncryption = 0, wmAutonomous = 1, wmAutomatic = 2, wmServices = 3,
  wmBSO = 4, wmInternet = 5, wmCatering = 6, wmWholesale = 7
};
enum WorkModeExBit {
  wmxExcise = 0, wmxGambling = 1, wmxLottery = 2, wmxPrinterInAutomat = 3,
  wmxMarking = 4, wmxPawnshop = 5, wmxInsurance = 6, wmxVendingMachine = 7
};
enum AgentBit {
  agBankPayAgent = 0, agBankPaySubagent = 1, agPayAgent = 2, agPaySubagent = 3,
  agAttorney = 4, agCommissioner = 5, agAgent = 6
};

inline constexpr uint8_t kUnsetByte = 255;
inline constexpr int kUnsetInt = 255;

// The tax authority's web site the pages propose and compare with.
inline constexpr const char16_t* kDefaultTaxOfficeURL = u"www.nalog.gov.ru";
inline QString DefaultTaxOfficeURL() { return QString::fromUtf16(kDefaultTaxOfficeURL); }

struct TRegParams {
  bool FirstTime = false;
  bool OFDEnabled = false;
  bool NewFN = false;
  QString INN;
  QString RNM;
  QString User;
  QString Cashier;
  QString Address;
  uint8_t TaxSystem = kUnsetByte;
  uint8_t Agent = kUnsetByte;
  uint8_t WorkMode = kUnsetByte;
  uint8_t WorkModeEx = kUnsetByte;
  QString AutomatNumber;
  int ReasonCode = kUnsetInt;
  int FFD = kUnsetInt;
  QString TaxOfficeURL;
  QString SenderEmail;
  QString PayPlace;
  QString OFDName;
  QString OFDUrl;
  QString OFDINN;
  QString OFDServer;
  int OFDPort = 0;
  QString CashierINN;
  QString ZarnixFactoryCode;
  int DocType = 0;
  bool PrinterInAutomat = false;
  QString FNSerial;
  QString KKTSerial;
  QDateTime DateTime;
  int DocNumber = 0;
  QString FiscalSign;
  QString VersionKKT;
  bool LotterySign = false;
  bool GameSign = false;
  bool ExciseSign = false;
  bool DeliveryTradeSign = false;
  bool PayTerminalSign = false;
  uint32_t ReasonCodesEx = 0;
  QString ServerKM;
  int PortKM = 0;

  // The reset the work-type page runs on every show. Also clears the marking
  // server and port, so a second run does not inherit the previous device's.
  void Clear();

  // Generic test and set of one flag bit; the named fields above are bytes.
  static bool TestBit(uint8_t Value, int Bit) { return (Value >> Bit) & 1u; }
  static void SetBit(uint8_t& Value, int Bit, bool On) {
    if (On)
      Value = static_cast<uint8_t>(Value | (1u << Bit));
    else
      Value = static_cast<uint8_t>(Value & ~(1u << Bit));
  }
  bool IsAutomatic() const { return TestBit(WorkMode, wmAutomatic); }
};

// A builder of fixed-width text lines.
class TSlip {
 public:
  explicit TSlip(int AWidth) : FWidth(AWidth) {}

  void Clear() { FLines.clear(); }
  // Centred: one line, never cut. Otherwise cut into pieces of FWidth
  // characters; with a width of 0 or less the text is one line.
  void AddStr(const QString& AStr, bool ACentered = false);
  void AddPair(const QString& AStr1, const QString& AStr2);
  void AddPair2(const QString& AStr1, const QString& AStr2);

  const QStringList& Lines() const { return FLines; }
  QString Text() const { return FLines.join(QStringLiteral("\r\n")); }

  // The width a printed slip gets from the printer's metrics: 40 whenever
  // the quotient is below one character.
  static int WidthFor(int PrintWidth, int CharWidth);

  QStringList FLines;
  int FWidth;
  int FWidth2 = 0;
  bool FRightAligned = false;
};

// The registration report of Params (header with the document's data when
// WithHeader).
void WriteRegistrationSlip(TSlip& Report, const TRegParams& Params, bool WithHeader);
void WriteReasonCodesExSlip(TSlip& Report, uint32_t Codes);

// Text of the extended reason-code bit (0..21, 31); empty for other bits.
QString ReasonCodeExText(int Bit);
QString GetFFDName(int Code);
QString GetReRegistrationTypeName(int Code);

// The INN check digit over the first P - 1 digits (P = 10, 11 or 12); -1 when
// one of them is not a digit or the text is too short.
int GetINNControlDigit(const QString& INN, int P);
// 10 or 12 digits with matching check digits; any non-digit makes it invalid.
bool IsValidINN(const QString& INN);

// 0 when equal, 1 when P is the greater version, -1 when it is the smaller.
int CompareVersions(uint32_t P1, uint32_t P2, uint32_t P3, uint32_t P4, uint32_t Q1, uint32_t Q2,
                    uint32_t Q3, uint32_t Q4);

// Prefix filled to 10, INN to 12, Serial to 20 (never shortened), then the
// six check digits.
QString BuildRNM(const QString& Prefix, const QString& INN, const QString& Serial);
bool CheckRNM(const QString& RNM, const QString& INN, const QString& Serial);

// Date as the short date and time as the long time of the user's locale;
// with OmitMidnight a time of 00:00:00 is left out (the date alone).
QString DateTimeText(const QDateTime& Value, bool OmitMidnight = false);

}  // namespace wizard
