#include "testprogram/fiscalstorage/fmuRNM.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>

#include "common/RegNumber.h"
#include "testprogram/BaseForm.h"
#include "testprogram/PageSupport.h"

namespace velmor {

TfmRNM::TfmRNM(QWidget* parent) : TPage(parent) {
  setObjectName("fmRNM");
  setWindowTitle(Res(u"РНМ"));
  auto* grid = new QGridLayout(this);
  auto addEdit = [&](const char* name, std::u16string_view label, int maxLength, int row) {
    grid->addWidget(new QLabel(Res(label), this), row, 0);
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    if (maxLength > 0) edit->setMaxLength(maxLength);
    grid->addWidget(edit, row, 1);
    return edit;
  };
  edtNumber = addEdit("edtNumber", u"Номер ККТ (макс. 10 симв.):", 10, 0);
  edtINN = addEdit("edtINN", u"ИНН (макс. 12 симв.):", 12, 1);
  edtSerial = addEdit("edtSerial", u"Зав. Номер ККТ (макс 20 симв.):", 20, 2);
  edtRNM = addEdit("edtRNM", u"РНМ:", 0, 3);
  edtRNM->setReadOnly(true);
  for (QLineEdit* edit : {edtNumber, edtINN, edtSerial}) edit->installEventFilter(this);

  btnOpenDrawer = new QPushButton(Res(u"Сгенерировать РНМ"), this);
  btnOpenDrawer->setObjectName("btnOpenDrawer");
  btnGetSerial = new QPushButton(Res(u"Запросить зав. номер"), this);
  btnGetSerial->setObjectName("btnGetSerial");
  grid->addWidget(btnOpenDrawer, 4, 1);
  grid->addWidget(btnGetSerial, 5, 1);
  grid->setRowStretch(6, 1);
  connect(btnOpenDrawer, &QPushButton::clicked, this, [this] { RunHandler([this] { btnOpenDrawerClick(); }); });
  connect(btnGetSerial, &QPushButton::clicked, this, [this] { RunHandler([this] { btnGetSerialClick(); }); });
}

bool TfmRNM::eventFilter(QObject* watched, QEvent* event) {
  // Digits, '.', backspace and tab only; every other key is swallowed.
  if (event->type() == QEvent::KeyPress && (watched == edtNumber || watched == edtINN || watched == edtSerial)) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) return false;
    const QString text = key->text();
    if (text.isEmpty()) return false;  // cursor and editing keys
    for (QChar c : text)
      if (!((c >= u'0' && c <= u'9') || c == u'.')) return true;
  }
  return TPage::eventFilter(watched, event);
}

void TfmRNM::btnOpenDrawerClick() {
  TButtonBracket bracket(*this);
  // The allowed keys give plain ASCII; the 8-bit text is the low byte of
  // every character.
  const std::string rnm = GenerateRNM(LowBytes(U(edtNumber->text())), LowBytes(U(edtINN->text())),
                                      LowBytes(U(edtSerial->text())), RnmFill::Truncate);
  edtRNM->setText(QString::fromLatin1(rnm.data(), static_cast<qsizetype>(rnm.size())));
}

void TfmRNM::btnGetSerialClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  Check(d->ReadSerialNumber());
  edtSerial->setText(Q(d->SerialNumber()));
}

}  // namespace velmor
