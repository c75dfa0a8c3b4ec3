// The page "ОФД": the fiscal storage's exchange with the fiscal data
// operator, a document's OFD ticket, the unconfirmed documents, the marking
// server's notification exchange and an extended report with the device's
// exchange log, its OFD and network settings and the state of the Sarvent
// service.
#pragma once

#include "testprogram/fiscalstorage/untFNReport.h"
#include "testprogram/untPages.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cstdint>
#include <functional>

namespace velmor {

class TDriver;

// "0, Нет ошибок" for a clear flag, else the code and its text.
QString OFDErrorToStr(int32_t Flag, int32_t Code);

enum class TServiceState { NotInstalled, Running, Stopped };
// The state of the local service Sarvent.
TServiceState SarventState();

class TfmFNOFD : public TPage {
  Q_OBJECT

 public:
  explicit TfmFNOFD(QWidget* parent = nullptr);

  QLineEdit* edtDocumentNumber;
  QPlainTextEdit* Memo;
  QPushButton* btnFNGetInfoExchangeStatus;
  QPushButton* btnFNGetInfoExchangeStatusEx;
  QPushButton* btnFNGetOFDTicketByDocNumber;
  QPushButton* btnFNGetUnconfirmedDocCount;
  QPushButton* btnFNPrintOperatorConfirm;
  QPushButton* btnFNGetKMServerExchangeStatus;
  QPushButton* btnPrint;
  QPushButton* btnSaveAs;

  void btnFNGetInfoExchangeStatusClick();
  void btnFNGetInfoExchangeStatusExClick();
  void btnFNGetOFDTicketByDocNumberClick();
  void btnFNGetUnconfirmedDocCountClick();
  void btnFNPrintOperatorConfirmClick();
  void btnFNGetKMServerExchangeStatusClick();
  void btnPrintClick();
  void btnSaveAsClick();

  // The exchange-status block (FNGetInfoExchangeStatus already called).
  void AddInfoExchangeStatus(TDriver& Driver);

  // Where the extended report asks for the service's state (tests answer it).
  std::function<TServiceState()> ServiceState = SarventState;

 private:
  void AddExchangeReport(TDriver& Driver);

  TFNReport FReport;
};

}  // namespace velmor
