/*
 * Builds one check box per entry of ReasonCodes() and converts between the ticks and a 32-bit mask
 * through the bit number kept as each box's tag. With the Settings store, the constructor restores
 * the ticks and the destructor writes them back. The value names are made from the object names
 * set here, so renaming a widget loses its stored state.
 */
#include "common/qt/fmuReasonCodes.h"

#include "common/qt/RegistrationTexts.h"
#include "common/qt/Tag.h"
#include "common/qt/Translation.h"
#include "common/qt/untUtilQt.h"

#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace velmor {

TfmReasonCodes* fmReasonCodes = nullptr;

TfmReasonCodes::TfmReasonCodes(QWidget* parent, TReasonCodesStore Store) : QDialog(parent), FStore(Store) {
  setObjectName("fmReasonCodes");
  setWindowTitle(qt::GetRes(u"Коды причин изменения сведений о ККТ"));
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setMinimumWidth(736);

  auto* layout = new QVBoxLayout(this);
  scrlbx = new QScrollArea(this);
  scrlbx->setObjectName("scrlbx");
  scrlbx->setWidgetResizable(true);
  // The content widget is the scroll box's own part: its name keeps it out
  // of the stored value names ("fmReasonCodes.scrlbx.chk0").
  auto* content = new QWidget;
  content->setObjectName("qt_scrollarea_content");
  auto* boxes = new QVBoxLayout(content);
  int index = 0;
  for (const TReasonCode& r : ReasonCodes()) {
    // The label counts from one: bit 0 is shown as "1.".
    auto* box = new QCheckBox(QString("%1. %2").arg(r.Bit + 1).arg(qt::GetRes(r.Text)), content);
    // The name follows the position in the list, not the bit, so reordering the list would give
    // stored ticks to other reasons.
    box->setObjectName(QString("chk%1").arg(index++));
    qt::SetTag(box, r.Bit);
    boxes->addWidget(box);
    Boxes.push_back(box);
  }
  boxes->addStretch(1);
  scrlbx->setWidget(content);
  layout->addWidget(scrlbx, 1);

  btnOk = new QPushButton(QStringLiteral("OK"), this);
  btnOk->setObjectName("btnOk");
  btnOk->setDefault(true);
  layout->addWidget(btnOk, 0, Qt::AlignRight);
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
  resize(736, 480);

  // Comes last because loading reaches only the child widgets that exist already.
  if (FStore == TReasonCodesStore::Settings) LoadParams();
}

TfmReasonCodes::~TfmReasonCodes() {
  if (FStore == TReasonCodesStore::Settings) {
    // The boxes are still alive here, as QWidget's destructor deletes them later. An exception
    // leaving a destructor would end the program, so a failed save is dropped.
    try {
      SaveParams();
    } catch (...) {
    }
  }
  if (fmReasonCodes == this) fmReasonCodes = nullptr;
}

void TfmReasonCodes::SetCode(uint32_t Value) {
  for (QCheckBox* box : Boxes) {
    const int bit = qt::Tag(box);
    // The range test keeps the shift defined. Value 5 ticks bits 0 and 2 and clears the others.
    if (bit >= 0 && bit < 32) box->setChecked((Value >> bit) & 1u);
  }
}

uint32_t TfmReasonCodes::GetCode() const {
  uint32_t code = 0;
  for (const QCheckBox* box : Boxes) {
    const int bit = qt::Tag(box);
    if (box->isChecked() && bit >= 0 && bit < 32) code |= uint32_t{1} << bit;
  }
  return code;
}

void TfmReasonCodes::wheelEvent(QWheelEvent* Event) {
  const int delta = Event->angleDelta().y() != 0 ? Event->angleDelta().y() : Event->angleDelta().x();
  QScrollBar* bar =
      (Event->modifiers() & Qt::ShiftModifier) ? scrlbx->horizontalScrollBar() : scrlbx->verticalScrollBar();
  // Turning the wheel up gives a positive delta and must lower the bar's value; the bar limits the
  // result to its range.
  bar->setValue(bar->value() - delta);
  Event->accept();
}

void TfmReasonCodes::LoadParams() {
  auto reg = qt::OpenRegistryKey();
  qt::LoadControlParams(objectName(), this, *reg);
}

void TfmReasonCodes::SaveParams() {
  auto reg = qt::OpenRegistryKey();
  qt::SaveControlParams(objectName(), this, *reg);
  reg->sync();
}

}  // namespace velmor
