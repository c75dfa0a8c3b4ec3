#include "wizard/fmuSelectClientType.h"

#include <QListWidget>

#include "wizard/Controller.h"
#include "wizard/PageUtils.h"
#include "wizard/WizardUi.h"

namespace wizard {

TfmSelectClientType::TfmSelectClientType(QWidget* Parent) : TParamPage(Parent) {
  setObjectName(QStringLiteral("fmSelectClientType"));
  setWindowTitle(QStringLiteral("Выберите тип работы"));
  listBox = new QListWidget(this);
  listBox->setObjectName(QStringLiteral("listBox"));
  listBox->setFont(BoldArial(16));
  listBox->addItems({QStringLiteral("Юридическое лицо"), QStringLiteral("Индивидуальный предприниматель")});
  listBox->setGeometry(160, 40, 420, 80);
  connect(listBox, &QListWidget::itemDoubleClicked, this,
          [] { RunGuarded([] { Controller().Next(); }); });
}

void TfmSelectClientType::FormShow() {
  listBox->setCurrentRow(0);
  listBox->setFocus();
}

void TfmSelectClientType::FormResize() { listBox->move((width() - listBox->width()) / 2, listBox->y()); }

void TfmSelectClientType::Next() {
  Controller().Yur = listBox->currentRow() == 0;
  Controller().NextPageClass = pc::TfmFFD;
}

}  // namespace wizard
