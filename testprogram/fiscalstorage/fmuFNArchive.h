// The page "Архив ФН": a range of fiscal documents read out of the fiscal
// storage into the driver and saved by it as an archive file, and the
// marking notifications read out, stored in the notification archive file
// and confirmed to the fiscal storage.
#pragma once

#include "testprogram/untPages.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>

#include <cstdint>
#include <optional>

namespace velmor {

class LongRun;
class TFNNotificationArchive;

class TfmFNArchive : public TPage {
  Q_OBJECT

 public:
  explicit TfmFNArchive(QWidget* parent = nullptr);

  QSpinBox* seFirstDocumentNumber;
  QSpinBox* seLastDocumentNumber;
  QCheckBox* chkIncludeMarkingOnly;
  QProgressBar* Progress;
  QLabel* lblPercent;
  QLineEdit* edtFirstNotification;
  QLineEdit* edtNotificationCount;
  QCheckBox* chkDownloadAll;
  QPushButton* btnReadLastDoc;
  QPushButton* btnReadFNArchive;
  QPushButton* btnGetNotificationCount;
  QPushButton* btnSaveNotifications;
  QPushButton* btnStop;

  void UpdatePage() override { UpdateForm(); }
  // The notification edits only while not everything is stored.
  void UpdateForm();

  void btnReadLastDocClick();
  void btnReadFNArchiveClick();
  void btnGetNotificationCountClick();
  void btnSaveNotificationsClick();
  void btnStopClick() { FStopFlag = true; }

  // "Arc_<serial, 16 digits at least>_<first>_<last>"; a serial that is no
  // whole number raises the conversion error.
  static QString GetDefaultFileName(const QString& Serial, int First, int Last);
  // The low byte of the FFD version the model keeps in its tables.
  static int GetFFDVersion();
  // Reads the notifications into Archive: from First on, at most Count of
  // them, or every one the fiscal storage has when All is set.
  void ReadNotifications(LongRun& Run, TFNNotificationArchive& Archive, int First, int Count, bool All);

  // The archive file's filters and the notification dialog's.
  static QString ArchiveFilter();
  static QString NotificationFilter();

 protected:
  void AfterEnableButtons() override { btnStop->setEnabled(false); }

 private:
  // One step further on the bar (never past its end); the label shows Part
  // of Whole in whole percent, or without them the position of the bar's
  // maximum when that is above 0.
  void Advance(std::optional<int64_t> Part = std::nullopt, int64_t Whole = 0);
  void StartProgress(int64_t Maximum);

  bool FStopFlag = false;
  int FPosition = 0;  // steps done of the bar's maximum
};

}  // namespace velmor
