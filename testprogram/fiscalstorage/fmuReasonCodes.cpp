/*
 * Shows a list of reason codes as check boxes and converts between the ticks and a 32-bit mask.
 * Each box carries its bit number as a tag, which SetCode and GetCode use, while its object name
 * comes from a running index and serves as the key for stored settings. The ticks are loaded at
 * the end of construction and saved on destruction.
 */
#include "testprogram/fiscalstorage/fmuReasonCodes.h"

#include "common/qt/Tag.h"
#include "common/qt/untUtilQt.h"
#include "testprogram/PageSupport.h"
#include "testprogram/fiscalstorage/untFNReport.h"

#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace velmor {

TfmReasonCodes* fmReasonCodes = nullptr;

TfmReasonCodes::TfmReasonCodes(QWidget* parent) : QDialog(parent), TBaseForm(this) {
  setObjectName("fmReasonCodes");
  setWindowTitle(Res(u"Коды причин изменения сведений о ККТ"));
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setMinimumWidth(736);

  auto* layout = new QVBoxLayout(this);
  ScrollBox = new QScrollArea(this);
  ScrollBox->setObjectName("ScrollBox");
  ScrollBox->setWidgetResizable(true);
  // The content widget is the scroll box's own part: its name keeps it out
  // of the stored value names ("fmReasonCodes.ScrollBox.chk0").
  auto* content = new QWidget;
  content->setObjectName("qt_scrollarea_content");
  auto* boxes = new QVBoxLayout(content);
  int index = 0;
  for (const TReasonCode& r : ReasonCodes()) {
    // The label counts from 1 and the tag from 0: bit 0 is shown as "1.".
    auto* box = new QCheckBox(QString("%1. %2").arg(r.Bit + 1).arg(Res(r.Text)), content);
    // Stored ticks are found by this name, so inserting a reason in the middle of the list would
    // shift the saved values of those after it.
    box->setObjectName(QString("chk%1").arg(index++));
    qt::SetTag(box, r.Bit);
    boxes->addWidget(box);
    Boxes.push_back(box);
  }
  boxes->addStretch(1);
  ScrollBox->setWidget(content);
  layout->addWidget(ScrollBox, 1);

  btnOk = new QPushButton(QStringLiteral("OK"), this);
  btnOk->setObjectName("btnOk");
  btnOk->setDefault(true);
  layout->addWidget(btnOk, 0, Qt::AlignRight);
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
  resize(736, 480);

  // Has to come last, since the stored values are applied to controls that already exist and have
  // their names.
  LoadParams();
}

TfmReasonCodes::~TfmReasonCodes() {
  // The child controls are still alive here, as QWidget deletes them later. An exception leaving a
  // destructor would end the program, so a failed save is dropped.
  try {
    SaveParams();
  } catch (...) {
  }
  if (fmReasonCodes == this) fmReasonCodes = nullptr;
}

// A Value of 5 ticks bits 0 and 2 and clears the other boxes. Bits without a box are not kept, so
// GetCode will not return them.
void TfmReasonCodes::SetCode(uint32_t Value) {
  for (QCheckBox* box : Boxes) {
    const int bit = qt::Tag(box);
    // Shifting a 32-bit value by a negative count or by 32 and more is undefined, hence the range
    // test.
    if (bit >= 0 && bit < 32) box->setChecked((Value >> bit) & 1u);
  }
}

uint32_t TfmReasonCodes::GetCode() const {
  uint32_t code = 0;
  for (const QCheckBox* box : Boxes) {
    const int bit = qt::Tag(box);
    // The unsigned 1 keeps the shift well defined up to bit 31.
    if (box->isChecked() && bit >= 0 && bit < 32) code |= uint32_t{1} << bit;
  }
  return code;
}

void TfmReasonCodes::wheelEvent(QWheelEvent* Event) {
  // Falls back to the horizontal delta when there is no vertical one, as with a sideways wheel.
  const int delta = Event->angleDelta().y() != 0 ? Event->angleDelta().y() : Event->angleDelta().x();
  QScrollBar* bar = (Event->modifiers() & Qt::ShiftModifier) ? ScrollBox->horizontalScrollBar()
                                                              : ScrollBox->verticalScrollBar();
  // Turning the wheel up gives a positive delta and must lower the bar's value; setValue keeps the
  // result within the bar's range.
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
