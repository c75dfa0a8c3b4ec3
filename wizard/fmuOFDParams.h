// "Настройки ОФД": the OFD's data, pre-filled from the registration data or
// the device, loaded from and saved to templates, checked and kept in the
// registration parameters.
#pragma once

#include <QStringList>

#include "wizard/OFDTemplates.h"
#include "wizard/ParamPage.h"
#include "wizard/RegParams.h"

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace wizard {

class TfmOFDParams : public TParamPage {
  Q_OBJECT
 public:
  explicit TfmOFDParams(QWidget* Parent = nullptr);
  void FormShow() override;
  void Next() override;

  void ReadFromKKT();
  void cbTemplateChange();
  void btnOpenFileClick();
  void btnSaveFileClick();
  // Fills the nine edits from the file; a file that cannot be read changes
  // nothing.
  void LoadFromFile(const QString& FileName);
  void SaveToFile(const QString& FileName);

  // The nine edits in template order.
  TOFDTemplate Values() const;
  void SetValues(const TOFDTemplate& Values);

  QLineEdit* edtOFDServer;
  QLineEdit* edtOFDPort;
  QLineEdit* edtOFDName;
  QLineEdit* edtOFDUrl;
  QLineEdit* edtINNOFD;
  QLineEdit* edtTaxOfficeURL;
  QLineEdit* edtServerKM;
  QLineEdit* edtPortKM;
  QLineEdit* edtSenderEmail;
  QLabel* lblServerKM;
  QLabel* lblPortKM;
  QComboBox* cbTemplate;
  QPushButton* btnOpenFile;
  QPushButton* btnSaveFile;

 private:
  QLineEdit* AddEdit(const char* Name, const char* Caption, int Row, QLabel** Label = nullptr);
  void FillTemplateList();

  QStringList FFileList;
  TOFDTemplate FDefValues;
  QGridLayout* FGrid = nullptr;
  bool FChanging = false;  // the template list's change handler is detached
};

}  // namespace wizard
