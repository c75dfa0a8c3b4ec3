// The page "Изображение": a bitmap file made black and white by either
// method, its rows turned into dot lines and uploaded to the register's
// graphics memory in one of five ways, and a range of stored lines printed
// plain, extended, scaled or from the 512-dot buffer.
#pragma once

#include "testprogram/untPages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>

#include <functional>

namespace velmor {

class LongRun;

class TfmPrintImage : public TPage {
  Q_OBJECT

 public:
  explicit TfmPrintImage(QWidget* parent = nullptr);

  QLabel* Image;
  QPushButton* btnOpenPicture;
  QLabel* lblImageSize;
  QComboBox* cbGraphBufferType;
  QSpinBox* seFirstLineNumber;
  QSpinBox* seLastLineNumber;
  QSpinBox* edtVertScale;
  QSpinBox* edtHorizScale;
  QCheckBox* chbUseReceiptRibbon;
  QCheckBox* chbUseJournalRibbon;
  QCheckBox* chbUseSlipDocument;
  QCheckBox* chkUseSlipCheck;
  QCheckBox* chbDelayedPrint;
  QProgressBar* ProgressBar;
  QPushButton* btnMonochrome1;
  QPushButton* btnMonochrome2;
  QPushButton* btnLoadImage;
  QPushButton* btnLoadLineDataEx;
  QPushButton* btnWideLoadLineData;
  QPushButton* btnLoadGraphics512;
  QPushButton* btnDraw;
  QPushButton* btnDrawEx;
  QPushButton* btnPrintScale;
  QPushButton* btnPrintGraphics512;

  // The working copy: Format_RGB32 as loaded, Format_Mono after a
  // monochrome method.
  const QImage& Picture() const { return FImage; }
  // Loads the file as the working copy; raises with the reader's text when
  // it cannot be read (the previous picture stays).
  void LoadPicture(const QString& FileName);

  void btnOpenPictureClick();
  void btnMonochrome1Click();
  void btnMonochrome2Click();
  void btnLoadImageClick();
  void btnLoadLineDataExClick();
  void btnWideLoadLineDataClick();
  void btnLoadGraphics512Click();
  void btnDrawClick();
  void btnDrawExClick();
  void btnPrintScaleClick();
  void btnPrintGraphics512Click();

 private:
  // After a failed upload call: "Error %d: %s" with the driver's code and
  // text, and "Continue?"; true for Yes.
  bool ContinueExecution();
  void ShowPicture();
  void SetDrawFlags();
  // Runs Upload on a long run with the progress bar over Total steps.
  void RunUpload(int Total, const std::function<void(LongRun& Run)>& Upload);
  void Progress(int Done, int Total);
  void Monochrome(bool (*Method)(QImage&, const std::function<bool(int, int)>&));
  void LoadRows();         // path 1
  void LoadRowsEx();       // path 2
  void LoadBlocks();       // path 3
  void LoadGraphics512();  // path 5

  QImage FImage;
  bool FStop = false;
};

}  // namespace velmor
