// Whole numbers typed, read from a file or received: one rule for all.
#pragma once

#include <QString>
#include <QStringView>

#include <climits>
#include <optional>

namespace wizard {

// The core's strict integer rule (an optional '+' or '-' and decimal digits,
// leading zeros allowed, within Min..Max) on Text without the characters up
// to the blank (codes 0 to 32) around it: typed texts, file values and
// datagrams end in blanks, line ends or NULs.
std::optional<int> ParseInteger(QStringView Text, int Min = INT_MIN, int Max = INT_MAX);

// A TCP or UDP port typed by the user: 1 to 65535, else the one message
// "Введите номер порта от 1 до 65535".
int CheckedPort(const QString& Text);

}  // namespace wizard
