#include "testprogram/receipts/fmuExPayments2.h"

#include "common/qt/untUtilQt.h"
#include "testprogram/PageSupport.h"

#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

namespace velmor {

TfmExPayments2* fmExPayments2 = nullptr;

namespace {

QString SummFieldName(int n) { return QString("Summ%1").arg(n); }

}  // namespace

TfmExPayments2::TfmExPayments2(QWidget* parent) : QDialog(parent), TBaseForm(this) {
  setObjectName("fmExPayments2");
  setWindowTitle(Res(u"Доп. типы оплаты"));
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  layout->addLayout(form);
  for (int n = 5; n <= 16; ++n) {
    auto* edit = new QLineEdit(QStringLiteral("0"), this);
    // The edit of sum 16 has always been edtSumm17; its stored value is
    // keyed by that name.
    edit->setObjectName(QString("edtSumm%1").arg(n == 16 ? 17 : n));
    edit->setMaxLength(16);
    if (n == 16) edit->setToolTip(QStringLiteral("Summ16"));
    form->addRow(Res(u"Сумма %1:").arg(n), edit);
    FEdits[n] = edit;
  }
  btnOk = new QPushButton(QStringLiteral("OK"), this);
  btnOk->setObjectName("btnOk");
  btnOk->setDefault(true);
  layout->addWidget(btnOk, 0, Qt::AlignRight);
  connect(btnOk, &QPushButton::clicked, this, qt::Guarded(this, &TfmExPayments2::btnOkClick));

  LoadParams();
  // Each sum on its own: a stored text that is no amount must not keep the
  // program from starting.
  for (int n = 5; n <= 16; ++n) {
    try {
      Summ[n] = qt::GetSumm(FEdits[n]->text(), SummFieldName(n));
    } catch (const std::exception&) {
      Summ[n] = Currency();
      FEdits[n]->setText(QStringLiteral("0"));
    }
  }
}

TfmExPayments2::~TfmExPayments2() {
  try {
    SaveParams();
  } catch (...) {
  }
  if (fmExPayments2 == this) fmExPayments2 = nullptr;
}

void TfmExPayments2::UpdateObject() {
  for (int n = 5; n <= 16; ++n) Summ[n] = qt::GetSumm(FEdits[n]->text(), SummFieldName(n));
}

void TfmExPayments2::btnOkClick() {
  UpdateObject();
  accept();
}

void TfmExPayments2::done(int Result) {
  if (Result != QDialog::Accepted) ShowSumms();
  QDialog::done(Result);
}

void TfmExPayments2::ShowSumms() {
  const char16_t separator = QLocale().decimalPoint().at(0).unicode();
  for (int n = 5; n <= 16; ++n) FEdits[n]->setText(Q(CurrToStr(Summ[n], separator)));
}

void TfmExPayments2::LoadParams() {
  auto reg = qt::OpenRegistryKey();
  qt::LoadControlParams(objectName(), this, *reg);
}

void TfmExPayments2::SaveParams() {
  auto reg = qt::OpenRegistryKey();
  qt::SaveControlParams(objectName(), this, *reg);
  reg->sync();
}

}  // namespace velmor
