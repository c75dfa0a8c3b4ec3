// The page "Данные": the fiscal storage's documents listed by a worker over a
// chosen range (its progress announced on the bus channel "ReadEvent"), the
// driver's rendering of a document, printing, the raw TLV of a document in
// hexadecimal and TLV typed in hexadecimal sent to the fiscal storage.
#pragma once

#include "common/qt/EventBus.h"
#include "driver/Types.h"
#include "testprogram/WorkerRun.h"
#include "testprogram/untPages.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace velmor {

class TDriver;

// One row of the list.
struct TDocumentRec {
  uint32_t DocNumber = 0;
  TDateTime DocDate = 0;
  int32_t DocType = 0;
  int32_t CheckType = 0;
  Currency DocSum;  // Summ1 of receipts and strict-form documents
  int32_t SessionNumber = 0;
  std::u16string DocFS;
  bool HasOFDTicket = false;
};

// The short type text of a row.
QString FNDocumentTypeToStr(const TDocumentRec& Rec);

// The channel on which the reader announces each document it has read.
inline constexpr const char* kReadEventChannel = "ReadEvent";

class TfmFNData : public TPage {
  Q_OBJECT

 public:
  explicit TfmFNData(QWidget* parent = nullptr, qt::EventBus& Bus = qt::EventBus::Global());
  // Stops a running reader and waits for it, then leaves the bus.
  ~TfmFNData() override;

  QLabel* lblDocs;
  QTreeWidget* lvDocuments;
  QPushButton* btnUpdateDocuments;
  QPlainTextEdit* Memo;
  QLineEdit* edtDocumentNumber;
  QCheckBox* chbShowTag;
  QPushButton* btnReadTLVDoc;
  QPushButton* btnReadLastDocument;
  QPushButton* btnPrintText;
  QPushButton* btnReadAndPrintLastDocument;
  QPushButton* btnFNRequestFiscalDocumentTLV;
  QPushButton* btnReadFiscalDocumentTLV;
  QPushButton* btnFNSendTLV;
  QPushButton* btnFNSendTLVOperation;
  QPushButton* btnSave;

  void btnUpdateDocumentsClick();
  void btnReadTLVDocClick();
  void btnReadLastDocumentClick();
  void btnPrintTextClick();
  void btnReadAndPrintLastDocumentClick();
  void btnFNRequestFiscalDocumentTLVClick();
  void btnReadFiscalDocumentTLVClick();
  void btnFNSendTLVClick();
  void btnFNSendTLVOperationClick();
  void btnSaveClick();

  // One document: DocumentNumber, FNFindDocument (checked), its fields.
  static TDocumentRec ReadDocument(TDriver& Driver, uint32_t Number);
  // The driver's rendering of the document in the number field.
  void ReadTLVDoc(TDriver& Driver);
  void UpdateReadingState(const QString& Msg);
  void OnReadEvent(const QString& Msg);
  void UpdateDocumentsView();
  // The texts of a row: number, date, type, sum and fiscal sign.
  static QStringList RowTexts(const TDocumentRec& Rec);

  bool InReadingState() const { return FInReadingState; }
  const std::vector<TDocumentRec>& Documents() const { return FDocuments; }

 protected:
  void AfterEnableButtons() override;

 private:
  void ReadDocuments(TDriver& Driver);
  void ReadingFinished(std::exception_ptr Fatal);
  void ShowReadingButtons();
  void lvDocumentsSelect();
  void SendTLV(int32_t (TDriver::*Operation)());
  void PrintDocument(TDriver& Driver, uint32_t Number);

  qt::EventBus& FBus;
  // Written by the reader only while it runs, read here once it has ended.
  std::vector<TDocumentRec> FDocuments;
  bool FInReadingState = false;
  std::atomic<bool> FStopFlag{false};
  uint32_t FFirstDocumentNumber = 0;
  uint32_t FLastDocumentNumber = 0;
  // The buttons the running state switched off.
  std::vector<QPointer<QPushButton>> FHeldButtons;
  // The reader; kept until the next reading or the page's end.
  std::unique_ptr<WorkerRun> FThread;
};

}  // namespace velmor
