// The full status page "Полное состояние": one run gathers the long and the
// short state, the device metrics, every settings table with every field and
// the 256 cash and 256 operation registers into one report. The report grows
// in the memo while the run goes; "Прервать" stops it at its next step, and
// "Сохранить" writes what the memo holds to a text file.
#pragma once

#include "testprogram/ReportLines.h"
#include "testprogram/untPages.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>

namespace velmor {

class LongRun;
class TDriver;

class TfmFullStatus : public TPage {
  Q_OBJECT

 public:
  explicit TfmFullStatus(QWidget* parent = nullptr);

  QPlainTextEdit* Memo;
  QPushButton* btnFullEcrStatus;
  QPushButton* btnSaveToFile;
  QPushButton* btnInterrupt;

  void btnFullEcrStatusClick();
  void btnInterruptClick();
  void btnSaveToFileClick();

  // Set by "Прервать", cleared when a run starts.
  bool FStopFlag = false;

  // Lets the pending events through (the memo shows the lines so far, brought
  // up to date at most every 100 ms), then
  // ends the run with "<Прервано пользователем>" when a stop was asked, else
  // passes the code to Check.
  void Check2(int ResultCode);

 private:
  void AddFullState();
  void AddShortState();
  void AddMetrics();
  void AddTables();
  int AddTable(int T);
  void AddCashRegisters();
  void AddOperationRegisters();
  bool Step();
  [[noreturn]] static void Abort(const QString& Message);

  ReportLines FReport;
  LongRun* FRun = nullptr;
  QElapsedTimer FFlushClock;  // since the last lines reached the memo
};

}  // namespace velmor
