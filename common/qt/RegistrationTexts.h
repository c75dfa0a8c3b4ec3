// Texts of a registration that the test program and the wizard share: the
// reasons for changing the register's registration data (one bit each of the
// extended reason code) and the time zones of the place of settlement. The
// source texts are Russian; the functions returning QString translate them
// as resource texts.
#pragma once

#include <QString>
#include <QStringList>

#include <span>

class QWidget;

namespace velmor {

class TVelmor;

// A reason for changing the registration data: its bit in the extended
// reason code and its text.
struct TReasonCode {
  int Bit;
  const char16_t* Text;
};
// The 23 reasons: bits 0 to 21, then 31.
std::span<const TReasonCode> ReasonCodes();

// A time zone: the list item and the hint shown once it is chosen. Zone i
// (from 0) is written to the device as the value i + 1.
struct TTimeZoneText {
  const char16_t* Name;
  const char16_t* Hint;
};
std::span<const TTimeZoneText> TimeZoneTexts();
// The 11 items and their hints, in order.
QStringList TimeZoneNames();
QStringList TimeZoneHints();
// The hint while no zone is chosen.
QString NoTimeZoneHint();

// The question before a registration with the modes that need the fiscal
// storage's OSU support (catering, wholesale to organisations, vending
// machine), from the result of FNGetOSUSupportStatus and the status it
// reported: the firmware cannot (55, 51) or the storage cannot (status 255).
// Empty when nothing needs asking.
QString OSUQuestion(int ResultCode, int OSUSupportStatus);
// Queries the storage's OSU support and, when it falls short, asks the user
// (warning, OK and Cancel, Cancel the default) whether to go on anyway. True
// to go on.
bool ConfirmOSUSupport(QWidget* Parent, TVelmor& Driver);

}  // namespace velmor
