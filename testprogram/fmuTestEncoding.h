// The encodings page "Кодировки": prints the lines of a memo in a chosen
// printer font (a run "Прервать" stops between lines), fills the memo with
// three test tables, loads and saves its lines and picks its display font.
#pragma once

#include "testprogram/untPages.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStringList>

namespace velmor {

// The 256 characters of the local code page (Windows-1251), 16 a line after
// "0x%.2X "; line 0 holds the prefix alone (its character 0 would end the
// line's text, and its CR and LF would split the line).
QStringList LocalCodePageLines();
// The 256 byte codes as "&#N;" escapes for the register's own code page, 8 a
// line after "0x%.2X ".
QStringList DeviceCodePageLines();
// The Unicode characters U+0530..U+058F, 8 a line after "0x%.4X: ".
QStringList ArmenianLines();

class TfmTestEncoding : public TPage {
  Q_OBJECT

 public:
  explicit TfmTestEncoding(QWidget* parent = nullptr);

  QPlainTextEdit* Memo;
  QLabel* lblStrCount;
  QSpinBox* seFontType;
  QPushButton* btnPrint;
  QPushButton* btnStop;
  QPushButton* btnOpen;
  QPushButton* btnSave;
  QPushButton* edtFontCodepage;
  QPushButton* edtEcrCodePage;
  QPushButton* btnArmenianText;
  QPushButton* btnFont1;

  void btnPrintClick();
  void btnStopClick();
  void btnOpenClick();
  void btnSaveClick();
  void edtFontCodepageClick();
  void edtEcrCodePageClick();
  void btnArmenianTextClick();
  void btnFont1Click();

  // Set by "Прервать", cleared when a print starts.
  bool FStop = false;

 protected:
  void showEvent(QShowEvent* event) override;
  void AfterEnableButtons() override;

 private:
  void UpdateLineCount();
  void SetLines(const QStringList& Lines);

  bool FPrinting = false;
};

}  // namespace velmor
