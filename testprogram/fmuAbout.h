// The about box of the test program.
#pragma once

#include "testprogram/BaseForm.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace velmor {

// Opens an address in the user's browser; tests replace it.
using TUrlOpener = std::function<void(const QUrl&)>;
void SetUrlOpener(TUrlOpener opener);  // an empty one restores the desktop's

// The address the link label shows and opens.
inline constexpr const char* kProjectUrl = "https://velmor.example.org/";

class TfmAbout : public QDialog, public TBaseForm {
  Q_OBJECT

 public:
  explicit TfmAbout(QWidget* parent = nullptr);

  QLabel* Image1;
  QLabel* NameLabel;
  QLabel* lblFirmName;
  QLabel* lblVersionDrv;
  QLabel* lblVersionDrv2;
  QLabel* lblVersionTest;
  QLabel* lblVersionTest2;
  QLabel* Label1;
  QLabel* lblURL;
  QPushButton* btnOK;

  void lblURLClick();
};

// Fills and shows the about box modally above parent (through the dialog
// seam of the Qt layer). Caption and Lines are accepted for the callers' sake;
// the box shows its own texts. The driver's version is shown only when the
// driver object exists already: the box never creates it.
void ShowAboutBox(QWidget* parent, const QString& Caption, const QStringList& Lines);

}  // namespace velmor
