// Retail-chain mode: the records of the chain's text files, their proposed
// names, the registration-parameter file that the chain sends, and the
// device-parameter, registration and archive-closing files the wizard
// writes for it.
//
// The files are plain text in Windows-1251 with CR LF line ends; characters
// outside that code page are written as '?'. The parameter file is read with
// a byte-order mark recognised (UTF-8, UTF-16), otherwise as Windows-1251.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "wizard/RegParams.h"

class QWidget;

namespace wizard {

struct TZarnixKKTParamsRec {
  QString FactoryCode;
  QString KKTSerial;
  QString KKTModel;
  QString FNSerial;
  QString FNModel;
  QString KKTModelNumber;
  QString AutomatNumber;
};

struct TZarnixCloseFNRec {
  QString UserName;
  QString Address;
  QString PayPlace;
  QString INN;
  QString RNM;
  QString KKTSerial;
  int FFD = 0;
  int SessionNumber = 0;
  QString Cashier;
  QString CashierINN;
  QString FNSerial;
  QDateTime DateTime;
  int DocNumber = 0;
  QString FiscalSign;
};

// Document types of the chain's file names.
inline constexpr int kZarnixRegistration = 1;
inline constexpr int kZarnixReRegistration = 2;
inline constexpr int kZarnixCloseFN = 3;
inline constexpr int kZarnixKKTParams = 4;

// The tax authority's web site written into the chain's registration report
// and offered on its registration page is DefaultTaxOfficeURL (RegParams.h).
// The chain's receipt-sender address: the setting "SenderEmail" of the
// wizard's "Regalis\Zarnix" key, by default an address at a reserved
// example domain.
inline constexpr const char16_t* kDefaultZarnixSenderEmail = u"kkt@example.com";
QString ZarnixSenderEmail();

// "yyyymmdd_TT_<factory code>_<serial>.txt"; characters that a file name
// cannot hold are replaced by '_'.
QString GetZarnixFileName(int DocType, const QString& KKTSerial, const QDateTime& Date, const QString& FactoryCode);

// The lines of the three written files.
QStringList ZarnixKKTParamsLines(const TZarnixKKTParamsRec& Rec);
QStringList ZarnixCloseFNLines(const TZarnixCloseFNRec& Rec);
QStringList ZarnixRegistrationLines(const TRegParams& Params);
// Writes lines as a chain text file; raises when the file cannot be written.
void SaveZarnixFile(const QString& FileName, const QStringList& Lines);

// The text of a file's bytes by its byte-order mark, else Windows-1251.
QString DecodeZarnixText(const QByteArray& Bytes);

// Reads the registration parameters of a chain file's lines into Params.
// Stops at the first missing or malformed attribute with its message;
// Params is changed only when the whole file was read.
void ReadZarnixRegParams(const QStringList& Lines, TRegParams& Params);
// The same for a file; raises when it cannot be read.
void LoadZarnixRegParams(const QString& FileName, TRegParams& Params);

// The value of an attribute: the first line that begins with Name and ':'
// (case ignored); the text after the first ':' with one leading blank
// removed. Raises "Не найден атрибут файла: " + Name when there is none.
QString ZarnixAttribute(const QStringList& Lines, const QString& Name);

// Offers the save dialog with the proposed name and writes the file; false
// when the user cancelled.
bool SaveZarnixFileAs(QWidget* Parent, const QString& ProposedName, const QStringList& Lines);
// "Сохранить в формате Zarnix..." of the result page: the registration
// report of Params under its proposed name.
bool SaveZarnixRegistrationReport(QWidget* Parent, const TRegParams& Params);

}  // namespace wizard
