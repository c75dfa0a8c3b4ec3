// The dialog "Коды причин изменения сведений о ККТ": one check box per
// reason for changing the register's registration data, read and set as the
// 32-bit extended reason code. One instance lives for the whole run (created
// at start, see fmReasonCodes); its ticks are kept in the settings between
// runs under the form's name.
#pragma once

#include "testprogram/BaseForm.h"

#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QScrollArea>

#include <cstdint>
#include <vector>

namespace velmor {

class TfmReasonCodes : public QDialog, public TBaseForm {
  Q_OBJECT

 public:
  // Restores the ticks stored by the previous run.
  explicit TfmReasonCodes(QWidget* parent = nullptr);
  // Stores the ticks.
  ~TfmReasonCodes() override;

  // Ticks exactly the boxes whose bit is set in Value.
  void SetCode(uint32_t Value);
  // The bits of the ticked boxes.
  uint32_t GetCode() const;

  QScrollArea* ScrollBox;
  std::vector<QCheckBox*> Boxes;  // chk0 ... chk22, tagged with their bit
  QPushButton* btnOk;

 protected:
  void wheelEvent(QWheelEvent* Event) override;

 private:
  void LoadParams();
  void SaveParams();
};

// The dialog of the run, created by the program's start-up (null before).
extern TfmReasonCodes* fmReasonCodes;

}  // namespace velmor
