// Rows of labelled fields in a grid, as the simple form pages lay them out.
#pragma once

#include <QGridLayout>
#include <QLineEdit>
#include <QString>
#include <QWidget>

namespace velmor {

// A line edit named Name with Text; a read-only one shows a result.
QLineEdit* NewFieldEdit(QWidget* Page, const char* Name, bool ReadOnly, const QString& Text = {});
// The label (its buddy Field) in column 0 and Field in column 1 of Row.
void AddFieldRow(QGridLayout* Grid, int Row, const QString& Label, QWidget* Field);
// Sets the text and shows its start.
void ShowText(QLineEdit* Edit, const QString& Text);

}  // namespace velmor
