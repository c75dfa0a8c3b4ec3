// Whole numbers typed, read from a file or received: one rule for all.
#pragma once

#include <QString>
#include <QStringView>

#include <climits>
#include <optional>

namespace wizard {

// A decimal integer text: characters up to the blank (codes 0 to 32) around
// it are ignored, then an optional '+' or '-' and at least one digit 0 to 9,
// leading zeros allowed. Nothing for any other text or a value outside
// Min..Max.
std::optional<int> ParseInteger(QStringView Text, int Min = INT_MIN, int Max = INT_MAX);

// A TCP or UDP port typed by the user: 1 to 65535, else the one message
// "Введите номер порта от 1 до 65535".
int CheckedPort(const QString& Text);

}  // namespace wizard
