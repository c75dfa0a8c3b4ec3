/*
 * Offers two kinds of client, keeps the answer in the controller's Yur flag and sends the wizard
 * on to the TfmFFD page.
 */
#include "wizard/fmuSelectClientType.h"

#include <QListWidget>
#include <QVBoxLayout>

#include "wizard/Controller.h"
#include "wizard/PageUtils.h"
#include "wizard/WizardUi.h"

namespace wizard {

TfmSelectClientType::TfmSelectClientType(QWidget* Parent) : TParamPage(Parent) {
  setObjectName(QStringLiteral("fmSelectClientType"));
  setWindowTitle(QStringLiteral("Выберите тип работы"));
  listBox = ChoiceList(this, {QStringLiteral("Юридическое лицо"), QStringLiteral("Индивидуальный предприниматель")},
                       420, 2);
  CentredColumn(this, 40)->addWidget(listBox);
  connect(listBox, &QListWidget::itemDoubleClicked, this,
          [] { RunGuarded([] { Controller().Next(); }); });
}

void TfmSelectClientType::FormShow() {
  listBox->setCurrentRow(0);
  listBox->setFocus();
}

void TfmSelectClientType::Next() {
  // Relies on the order of the texts given to ChoiceList: row 0 is the legal entity, and another
  // index gives false.
  Controller().Yur = listBox->currentRow() == 0;
  Controller().NextPageClass = pc::TfmFFD;
}

}  // namespace wizard
