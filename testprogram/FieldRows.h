// Rows of labelled fields in a grid, as the simple form pages lay them out.
#pragma once

#include <QGridLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QString>
#include <QWidget>

#include <limits>

namespace velmor {

// The range of a spin edit without limits.
constexpr int kNoLowerLimit = std::numeric_limits<int>::min();
constexpr int kNoUpperLimit = std::numeric_limits<int>::max();

// A line edit named Name with Text; a read-only one shows a result.
QLineEdit* NewFieldEdit(QWidget* Page, const char* Name, bool ReadOnly, const QString& Text = {});
// The label (its buddy Field) in column 0 and Field in column 1 of Row.
void AddFieldRow(QGridLayout* Grid, int Row, const QString& Label, QWidget* Field);
// A spin edit named Name over Low .. High holding Value.
QSpinBox* NewSpinEdit(QWidget* Page, const char* Name, int Low, int High, int Value);
// Sets the text and shows its start.
void ShowText(QLineEdit* Edit, const QString& Text);

}  // namespace velmor
