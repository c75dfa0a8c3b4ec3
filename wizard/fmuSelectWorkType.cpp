/*
 * Lists the jobs the device can do and turns the chosen row into the next page and the flags that
 * later pages read. FormShow begins a new run: it clears the registration parameters, asks the
 * device whether the OFD row may be offered and shows the device's name. The row numbers in Next
 * must match the order in which FormShow adds the texts.
 */
#include "wizard/fmuSelectWorkType.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "wizard/Controller.h"
#include "wizard/PageUtils.h"
#include "wizard/WizardDriver.h"
#include "wizard/WizardUi.h"

namespace wizard {

TfmSelectWorkType::TfmSelectWorkType(QWidget* Parent) : TParamPage(Parent) {
  setObjectName(QStringLiteral("fmSelectWorkType"));
  setWindowTitle(QStringLiteral("Выберите тип работы"));
  QVBoxLayout* column = CentredColumn(this, 16);
  lblDevice = new QLabel(this);
  lblDevice->setObjectName(QStringLiteral("lblDevice"));
  lblDevice->setTextFormat(Qt::PlainText);  // the device's own texts
  column->addWidget(lblDevice);
  // Room for the six work types the device may offer.
  listBox = ChoiceList(this, {}, 420, 6);
  column->addWidget(listBox);
  connect(listBox, &QListWidget::itemDoubleClicked, this,
          [] { RunGuarded([] { Controller().Next(); }); });
}

void TfmSelectWorkType::FormShow() {
  TController& c = Controller();
  // Going back leads to the connect page, not to the search or TCP page that came before this one.
  PrevPage = c.FindPageByClass(pc::TfmConnectDevice);
  // Has to come before OFDEnabled is set below, since that flag is kept in the same parameters.
  c.ClearRegParams();
  listBox->clear();
  listBox->addItems({QStringLiteral("Регистрация новой ККТ"), QStringLiteral("Перерегистрация ККТ без замены ФН"),
                     QStringLiteral("Перерегистрация ККТ с заменой ФН"),
                     QStringLiteral("Отчет о текущем состоянии расчетов"), QStringLiteral("Закрытие архива ФН")});
  TDisconnectGuard disconnect;
  velmor::TVelmor& d = Drv();
  d.set_ModelParamNumber(73);
  CheckDriverResult(d.ReadModelParamValue());
  c.RegParams.OFDEnabled = false;
  // Row 5 exists only when the value is above zero, so case 5 in Next depends on this test.
  if (d.ModelParamValue().ToInteger() > 0) {
    listBox->addItem(QStringLiteral("Настройка связи с ОФД"));
    c.RegParams.OFDEnabled = true;
  }
  listBox->setCurrentRow(0);
  listBox->setFocus();
  lblDevice->setText(c.KKTName + QStringLiteral(", зав. номер ") + c.KKTSN);
}

void TfmSelectWorkType::Next() {
  TController& c = Controller();
  // Reset first, so that an earlier choice of row 5 does not mark another job as OFD setup.
  c.IsOFDSettingMode = false;
  switch (listBox->currentRow()) {
    case 0:
      c.RegParams.FirstTime = true;
      c.NextPageClass = pc::TFmCheckStatusBeforeRegistration;
      break;
    case 1:
    // Both rows share a page and differ in NewFN alone: row 1 gives false, row 2 gives true.
    case 2:
      c.RegParams.FirstTime = false;
      c.RegParams.NewFN = listBox->currentRow() == 2;
      // In chain mode too: the status check comes first (it names the chain
      // pages then).
      c.NextPageClass = pc::TFmCheckStatusBeforeReRegistration;
      break;
    case 3:
      c.NextPageClass = pc::TfmCalculationStateReport;
      break;
    case 4:
      c.NextPageClass = pc::TFmCheckStatusBeforeCloseFN;
      break;
    case 5:
      c.IsOFDSettingMode = true;
      c.NextPageClass = pc::TfmOFDParams;
      break;
    default:
      break;  // nothing selected: the next page stays as it was
  }
}

}  // namespace wizard
