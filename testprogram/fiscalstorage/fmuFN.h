// The page "Состояние ФН": one button per query or service operation of the
// fiscal storage; the answers are written into a read-only report memo.
#pragma once

#include "testprogram/fiscalstorage/untFNReport.h"
#include "driver/VelmorLib_TLB.h"
#include "testprogram/untPages.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace velmor {

class TfmFN : public TPage {
  Q_OBJECT

 public:
  explicit TfmFN(QWidget* parent = nullptr);

  QLineEdit* edtRequestType;
  QLineEdit* edtDocumentNumber;
  QPlainTextEdit* Memo;

  QPushButton* btnFNGetStatus;
  QPushButton* btnFNGetSerial;
  QPushButton* btnFNGetExpirationTime;
  QPushButton* btnFNGetVersion;
  QPushButton* btnFNGetImplementation;
  QPushButton* btnFNGetDocumentSize;
  QPushButton* btnFNGetOSUSupportStatus;
  QPushButton* btnFNGetFreeMemoryResource;
  QPushButton* btnFNCountersSync;
  QPushButton* btnFNResetState;
  QPushButton* btnFNBeginOpenSessioin;
  QPushButton* btnFNOpenSession;
  QPushButton* btnFNBeginCloseSession;
  QPushButton* btnFNCloseSession;
  QPushButton* btnBeginCalculationStateReport;
  QPushButton* btnBuildCalculationStateReport;
  QPushButton* btnFNCancelDocument;
  QPushButton* btnFNGetCurrentSessionParams;
  QPushButton* btnFNBeginCloseFiscalMode;
  QPushButton* btnFNCloseFiscalMode;
  QPushButton* btnFNFindDocument;
  QPushButton* btnFNReadFiscalBarcode;
  QPushButton* btnFNUpdateOKPKeys;
  QPushButton* btnSaveAs;

  void btnFNGetStatusClick();
  void btnFNGetSerialClick();
  void btnFNGetExpirationTimeClick();
  void btnFNGetVersionClick();
  void btnFNGetImplementationClick();
  void btnFNGetDocumentSizeClick();
  void btnFNGetOSUSupportStatusClick();
  void btnFNGetFreeMemoryResourceClick();
  void btnFNCountersSyncClick();
  void btnFNResetStateClick();
  void btnFNBeginOpenSessionClick();
  void btnFNOpenSessionClick();
  void btnFNBeginCloseSessionClick();
  void btnFNCloseSessionClick();
  void btnBeginCalculationStateReportClick();
  void btnBuildCalculationStateReportClick();
  void btnFNCancelDocumentClick();
  void btnFNGetCurrentSessionParamsClick();
  void btnFNBeginCloseFiscalModeClick();
  void btnFNCloseFiscalModeClick();
  void btnFNFindDocumentClick();
  void btnFNReadFiscalBarcodeClick();
  void btnFNUpdateOKPKeysClick();
  void btnSaveAsClick();

  // The key-update state after a session opening.
  static QString GetUpdateKeysResult(int32_t ResultCode, int32_t Status);
  // "Состояние обновления ключей:" and the lines of that state, from the
  // driver's short status.
  static void AddUpdateKeysState(ReportLines& Report, TDriver& Driver);
  // The line for the first answer byte of the key-update command.
  static QString OKPKeysAnswerText(uint8_t Code);

 private:
  // A plain operation: bracket, clear, call, check.
  void RunChecked(int32_t (TVelmor::*operation)());
  void AddDocumentData(int32_t DocumentType);
  void AddDocumentHead();
  void AddTaxBlock();
  void AddWorkModeBlock();
  void AddWorkModeExBlock();

  TFNReport FReport;
};

}  // namespace velmor
