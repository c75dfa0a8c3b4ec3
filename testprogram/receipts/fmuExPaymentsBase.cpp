/*
 * Builds one edit per sum, fills the edits from the settings and converts them into Summ. After
 * that Summ changes only when OK converts every edit; any other way of closing rewrites the edits
 * from Summ. The destructor saves the edit texts, not the sums.
 */
#include "testprogram/receipts/fmuExPaymentsBase.h"

#include "common/qt/untUtilQt.h"
#include "testprogram/PageSupport.h"

#include <QFormLayout>
#include <QLocale>
#include <QVBoxLayout>

namespace velmor {

namespace {

QString SummFieldName(int n) { return QString("Summ%1").arg(n); }

}  // namespace

TfmExPaymentsBase::TfmExPaymentsBase(const char* FormName, int First, int Last, int (*EditNumber)(int),
                                     QWidget* parent)
    : QDialog(parent), TBaseForm(this), FFirst(First), FLast(Last) {
  setObjectName(FormName);
  setWindowTitle(Res(u"Доп. типы оплаты"));
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  layout->addLayout(form);
  for (int n = FFirst; n <= FLast; ++n) {
    auto* edit = new QLineEdit(QStringLiteral("0"), this);
    const int number = EditNumber(n);
    edit->setObjectName(QString("edtSumm%1").arg(number));
    edit->setMaxLength(16);
    // The tooltip appears only where the edit's name differs from the sum's number, as for sum 16
    // in an edit named edtSumm17.
    if (number != n) edit->setToolTip(SummFieldName(n));
    form->addRow(Res(u"Сумма %1:").arg(n), edit);
    FEdits[n] = edit;
  }
  btnOk = new QPushButton(QStringLiteral("OK"), this);
  btnOk->setObjectName("btnOk");
  btnOk->setDefault(true);
  layout->addWidget(btnOk, 0, Qt::AlignRight);
  connect(btnOk, &QPushButton::clicked, this, qt::Guarded(this, &TfmExPaymentsBase::btnOkClick));

  // The edits must exist and carry their names by now, since the stored values are put into this
  // dialog's controls.
  LoadParams();
  // Each sum on its own: a stored text that is no amount must not keep the
  // program from starting.
  for (int n = FFirst; n <= FLast; ++n) {
    try {
      Summ[n] = qt::GetSumm(FEdits[n]->text(), SummFieldName(n));
    } catch (const std::exception&) {
      Summ[n] = Currency();
      FEdits[n]->setText(QStringLiteral("0"));
    }
  }
}

TfmExPaymentsBase::~TfmExPaymentsBase() {
  // An exception leaving a destructor would end the program, so a failed save is dropped. The
  // edits are still alive here, as QWidget deletes its children later.
  try {
    SaveParams();
  } catch (...) {
  }
}

void TfmExPaymentsBase::UpdateObject() {
  // The sums are converted into a copy, so an error at a later edit leaves Summ untouched.
  std::array<Currency, 17> taken = Summ;
  for (int n = FFirst; n <= FLast; ++n) taken[n] = qt::GetSumm(FEdits[n]->text(), SummFieldName(n));
  Summ = taken;
}

void TfmExPaymentsBase::btnOkClick() {
  // If this throws, accept() is not reached and the dialog stays open.
  UpdateObject();
  accept();
}

void TfmExPaymentsBase::done(int Result) {
  if (Result != QDialog::Accepted) ShowSumms();
  QDialog::done(Result);
}

void TfmExPaymentsBase::ShowSumms() {
  // The sums are written with the decimal separator of the current default locale.
  const char16_t separator = QLocale().decimalPoint().at(0).unicode();
  for (int n = FFirst; n <= FLast; ++n) FEdits[n]->setText(Q(CurrToStr(Summ[n], separator)));
}

void TfmExPaymentsBase::LoadParams() {
  auto reg = qt::OpenRegistryKey();
  qt::LoadControlParams(objectName(), this, *reg);
}

void TfmExPaymentsBase::SaveParams() {
  auto reg = qt::OpenRegistryKey();
  qt::SaveControlParams(objectName(), this, *reg);
  reg->sync();
}

}  // namespace velmor
