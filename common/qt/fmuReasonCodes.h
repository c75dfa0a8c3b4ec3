// The dialog "Коды причин изменения сведений о ККТ": one check box per
// reason for changing the register's registration data, read and set as the
// 32-bit extended reason code. Each program creates one instance for the
// whole run (fmReasonCodes). The test program keeps the ticks in the
// settings between runs under the form's name; the wizard keeps nothing, so
// its boxes start unticked and hold their state only within one run.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QScrollArea>

#include <cstdint>
#include <vector>

namespace velmor {

// Where the dialog keeps its ticks between runs.
enum class TReasonCodesStore {
  Settings,  // restored on creation, stored on destruction
  None,      // not kept: every run starts with all boxes unticked
};

class TfmReasonCodes : public QDialog {
  Q_OBJECT

 public:
  explicit TfmReasonCodes(QWidget* parent = nullptr, TReasonCodesStore Store = TReasonCodesStore::Settings);
  ~TfmReasonCodes() override;

  // Ticks exactly the boxes whose bit is set in Value.
  void SetCode(uint32_t Value);
  // The bits of the ticked boxes.
  uint32_t GetCode() const;

  TReasonCodesStore Store() const { return FStore; }

  QScrollArea* scrlbx;
  std::vector<QCheckBox*> Boxes;  // chk0 ... chk22, tagged with their bit
  QPushButton* btnOk;

 protected:
  // Scrolls the box by the wheel's delta: the horizontal bar while Shift is
  // held, else the vertical one.
  void wheelEvent(QWheelEvent* Event) override;

 private:
  void LoadParams();
  void SaveParams();

  TReasonCodesStore FStore;
};

// The dialog of the run, created by the program's start-up (null before and
// after it).
extern TfmReasonCodes* fmReasonCodes;

}  // namespace velmor
