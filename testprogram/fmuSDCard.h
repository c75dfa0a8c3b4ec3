// The page "SD-карта": a boot loader or firmware file copied onto the
// register's memory card in 128-byte blocks, and the card's format.
#pragma once

#include "testprogram/untPages.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace velmor {

class TfmSDCard : public TPage {
  Q_OBJECT

 public:
  explicit TfmSDCard(QWidget* parent = nullptr);

  QPushButton* btnWriteLoader;
  QPushButton* btnWriteFirmware;
  QPushButton* btnStop;
  QPushButton* btnFormatSDCard;
  QProgressBar* Progress;
  QLabel* lblLoading;
  QLabel* lblSuccess;

  void btnWriteLoaderClick();
  void btnWriteFirmwareClick();
  void btnStopClick();
  void btnFormatSDCardClick();
  // Copies the file onto the card as FileType (0 loader, 1 firmware).
  void WriteFile(const QString& FileName, int FileType);

 protected:
  void AfterEnableButtons() override;

 private:
  void SelectAndWrite(int FileType);

  bool FStopFlag = false;
  bool FUploading = false;
};

}  // namespace velmor
