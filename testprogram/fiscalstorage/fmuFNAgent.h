// The page "Агент": the tags of a paying agent and of the supplier, sent
// either with the current receipt item (position mode: the agent sign 1222,
// the agent data in composite 1223, the supplier's data in composite 1224
// and its taxpayer number 1226) or each to the document by itself (document
// mode: 1057 and the agent data tags one by one). The FN receipt page calls
// the four position methods right after it registers an item. Every driver
// call ends the whole chain silently on a non-zero result.
#pragma once

#include "testprogram/untPages.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <array>
#include <cstdint>

namespace velmor {

class TfmFNAgent : public TPage {
  Q_OBJECT

 public:
  explicit TfmFNAgent(QWidget* parent = nullptr);

  void UpdatePage() override;

  QRadioButton* rbTagsPosition;
  QRadioButton* rbTagsDocument;
  std::array<QCheckBox*, 7> chkAgent{};  // chkAgent0 .. chkAgent6: bits 0 .. 6 of the agent sign
  QLineEdit* edt1075;
  QCheckBox* chkUse1075;
  QLineEdit* edt1044;
  QCheckBox* chkUse1044;
  QLineEdit* edt1073;
  QCheckBox* chkUse1073;
  QLineEdit* edt1074;
  QCheckBox* chkUse1074;
  QLineEdit* edt1026;
  QCheckBox* chkUse1026;
  QLineEdit* edt1005;
  QCheckBox* chkUse1005;
  QLineEdit* edt1016;
  QCheckBox* chkUse1016;
  QLineEdit* edt1171;
  QCheckBox* chkUse1171;
  QLineEdit* edt1225;
  QCheckBox* chkUse1225;
  QLineEdit* edtSupplierINN;
  QCheckBox* chkUse1226;

  QPushButton* btnFNSendAgentSign;
  QPushButton* btnSendAgentData;
  QPushButton* btnSendSupplierData;
  QPushButton* btnSendSupplierINN;

  void btnFNSendAgentSignClick();
  void btnSendAgentDataClick();
  void btnSendSupplierDataClick();
  void btnSendSupplierINNClick();

  // Bits 0 to 6 for the ticked agent boxes; bit 7 is always clear.
  uint8_t GetAgentSign() const;
  void SendAgentSignPosition();
  void SendAgentSignDocument();
  void SendAgentDataPosition();
  void SendAgentDataDocument();
  void SendSupplierDataPosition();
  void SendSupplierDataDocument();
  void SendSupplierINN();
  // One string tag added to the open composite or sent to the document.
  void AddStrTag(int32_t Tag, const QString& Text);
  void SendStrTag(int32_t Tag, const QString& Text);
  // One tag per item of a multi-value field (SplitTagValues).
  void AddStrMultiTag(int32_t Tag, const QString& Text);
  void SendStrMultiTag(int32_t Tag, const QString& Text);
  // The supplier's name and taxpayer number are sent in position mode only.
  void UpdateView();

 private:
  bool PositionMode() const { return rbTagsPosition->isChecked(); }
  bool AnyAgentData() const;
  // The agent data in their order, each through the adder of its kind.
  void AgentData(void (TfmFNAgent::*Single)(int32_t, const QString&),
                 void (TfmFNAgent::*Multi)(int32_t, const QString&));
};

}  // namespace velmor
