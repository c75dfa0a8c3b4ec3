// The dialog in which the documents page's reading range is picked.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <cstdint>
#include <functional>

namespace velmor {

// A spin box whose arrow steps a predicate may refuse.
class TRangeSpinBox : public QSpinBox {
 public:
  using QSpinBox::QSpinBox;
  void SetStepAllowed(std::function<bool()> Allowed) { FAllowed = std::move(Allowed); }
  void stepBy(int Steps) override;

 protected:
  StepEnabled stepEnabled() const override;

 private:
  std::function<bool()> FAllowed;
};

class TfmSelectFNDocumentRange : public QDialog {
  Q_OBJECT

 public:
  // Count: the number of documents the fiscal storage holds.
  explicit TfmSelectFNDocumentRange(int32_t Count, QWidget* Parent = nullptr);

  QLabel* lblFNInfo;
  TRangeSpinBox* edtFirstDocumentNumber;
  TRangeSpinBox* edtLastDocumentNumber;
  QPushButton* btnOK;
  QPushButton* btnCancel;
};

// On entry Last holds the number of documents. First and Last receive the
// two positions of the dialog whatever closed it; true only for OK.
bool QuerySelectFNDocumentRange(int32_t& First, int32_t& Last);

}  // namespace velmor
