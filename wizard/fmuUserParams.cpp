/*
 * Collects the organisation, the operator and the place of the device, checks the entries and
 * keeps them in the registration parameters. FormShow prefers what the parameters already hold and
 * otherwise reads most fields from a table in the device. Next makes its checks before it stores
 * the first field, so a refused entry leaves the parameters unchanged. Which checks apply depends
 * on RegParams.FFD.
 */
#include "wizard/fmuUserParams.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "wizard/Controller.h"
#include "wizard/PageUtils.h"
#include "wizard/WizardDriver.h"
#include "wizard/WizardUi.h"

namespace wizard {
namespace {

// Does not return, so the code after a call to it can rely on the field being filled.
[[noreturn]] void Missing(const QString& Name) {
  RaiseError(QStringLiteral("Введите значение \"") + Name + QStringLiteral("\"!"));
}

}  // namespace

TfmUserParams::TfmUserParams(QWidget* Parent) : TParamPage(Parent) {
  setObjectName(QStringLiteral("fmUserParams"));
  setWindowTitle(QStringLiteral("Настройки места установки ККТ"));
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(40, 20, 40, 20);
  // Each row points to the page member that receives the new edit, so one loop can create them
  // all. A maxLength of 0 leaves Qt's own limit in place.
  struct Row {
    QLineEdit** edit;
    const char* name;
    const char* label;
    int maxLength;
  } rows[] = {
      {&edtUser, "edtUser", "Наименование организации:", 0},
      {&edtOperator, "edtOperator", "Имя оператора:", 0},
      {&edtAddress, "edtAddress", "Адрес расчетов:", 0},
      {&edtPaymentPlace, "edtPaymentPlace", "Место расчетов:", 256},
      {&edtSenderEmail, "edtSenderEmail", "E-mail отправителя:", 64},
      {&edtCashierINN, "edtCashierINN", "ИНН кассира*:", 64},
  };
  int r = 0;
  for (const Row& row : rows) {
    grid->addWidget(new QLabel(QString::fromUtf8(row.label), this), r, 0);
    *row.edit = new QLineEdit(this);
    (*row.edit)->setObjectName(QLatin1String(row.name));
    if (row.maxLength > 0) (*row.edit)->setMaxLength(row.maxLength);
    grid->addWidget(*row.edit, r, 1);
    ++r;
  }
  auto* note = new QLabel(
      QStringLiteral("* Если нет необходимости передавать ИНН кассира, поле можно оставить пустым"), this);
  note->setWordWrap(true);
  grid->addWidget(note, r, 0, 1, 2);
  // After six rows r is 6, the row of the note; row 7 is empty and takes the spare height, which
  // keeps the fields together at the top.
  grid->setRowStretch(r + 1, 1);
}

void TfmUserParams::FormShow() {
  TDisconnectGuard disconnect;
  const TRegParams& p = Controller().RegParams;
  // A value in the parameters wins, so a user who comes back sees the earlier entry; the device is
  // read only for a field that is still empty.
  edtUser->setText(!p.User.isEmpty() ? p.User : ReadTableStr(18, 1, 7));
  edtOperator->setText(!p.Cashier.isEmpty() ? p.Cashier : ReadTableStr(18, 1, 8));
  edtAddress->setText(!p.Address.isEmpty() ? p.Address : ReadTableStr(18, 1, 9));
  edtPaymentPlace->setText(!p.PayPlace.isEmpty() ? p.PayPlace : ReadTableStrOrEmpty(18, 1, 14));
  edtSenderEmail->setText(p.SenderEmail);
}

bool TfmUserParams::IsValidEmail(const QString& Text) {
  // Without an '@' the index is -1 and the first test fails. "a@b" passes with index 1 and length
  // 3, since 1 < 2; "@b" fails with index 0, and "a@" fails because 1 < 1 is false.
  const qsizetype at = Text.indexOf(QLatin1Char('@'));
  return at >= 1 && at < Text.length() - 1;
}

void TfmUserParams::Next() {
  TController& c = Controller();
  // Address and place may both stay empty. The demands for them below apply when just one of the
  // two is filled.
  const bool bothEmpty = edtAddress->text().isEmpty() && edtPaymentPlace->text().isEmpty();
  if (edtUser->text().isEmpty()) Missing(QStringLiteral("Наименование организации"));
  if (edtOperator->text().isEmpty()) Missing(QStringLiteral("Имя оператора"));
  if (!bothEmpty && edtAddress->text().isEmpty()) Missing(QStringLiteral("Адрес организации"));
  // Above FFD 1 the sender's e-mail is required, and a missing place has to be confirmed; below
  // that neither is checked.
  if (c.RegParams.FFD > 1) {
    if (!bothEmpty && edtPaymentPlace->text().isEmpty()) {
      // Declining the question leads to the missing-value error, so the user stays on the page.
      if (!AskOkCancel(QStringLiteral("Не введено место расчета\r\nПродолжить?\r\n"), QStringLiteral("Внимание"),
                       false))
        Missing(QStringLiteral("Место расчетов"));
    }
    if (edtSenderEmail->text().isEmpty()) Missing(QStringLiteral("E-mail отправителя"));
    if (!IsValidEmail(edtSenderEmail->text())) RaiseError(QStringLiteral("Введен некорректный E-mail отправителя"));
  }
  // The INN is optional, as the note on the page says, so only a filled field is checked.
  if (!edtCashierINN->text().isEmpty() && !IsValidINN(edtCashierINN->text()))
    RaiseError(QStringLiteral("Введен невалидный \"ИНН кассира\" !"));
  TRegParams& p = c.RegParams;
  p.User = edtUser->text();
  p.Cashier = edtOperator->text();
  p.Address = edtAddress->text();
  p.PayPlace = edtPaymentPlace->text();
  p.SenderEmail = edtSenderEmail->text();
  p.CashierINN = edtCashierINN->text();
  DisconnectDriver();
  c.NextPageClass = pc::TfmINN;
}

}  // namespace wizard
