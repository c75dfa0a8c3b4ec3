/*
 * Lets the user choose the FFD version and stores its code in the shared RegParams. FormShow
 * preselects what ReadFFDVersion returns, and Next checks the choice against the device model and
 * firmware, asking for confirmation when they look unsuitable for 1.2.
 */
#include "wizard/fmuFFD.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

#include "wizard/Controller.h"
#include "wizard/PageUtils.h"
#include "wizard/WizardDriver.h"
#include "wizard/WizardUi.h"

namespace wizard {

TfmFFD::TfmFFD(QWidget* Parent) : TParamPage(Parent) {
  setObjectName(QStringLiteral("fmFFD"));
  setWindowTitle(QStringLiteral("Версия ФФД"));
  auto* row = new QHBoxLayout;
  CentredColumn(this, 60)->addLayout(row);
  row->addWidget(new QLabel(QStringLiteral("Версия ФФД:"), this));
  cbbFFD = new QComboBox(this);
  cbbFFD->setObjectName(QStringLiteral("cbbFFD"));
  cbbFFD->setMinimumWidth(200);
  row->addWidget(cbbFFD);
  // The item data is the version code used by ReadFFDVersion and RegParams.FFD, so the texts can
  // change freely but the codes 2 and 4 cannot.
  cbbFFD->addItem(QStringLiteral("ФФД 1.05"), 2);
  cbbFFD->addItem(QStringLiteral("ФФД 1.2"), 4);
}

void TfmFFD::FormShow() {
  const int version = ReadFFDVersion();
  const int index = cbbFFD->findData(version);
  // A version that is not in the list selects the first item, 1.05.
  cbbFFD->setCurrentIndex(index < 0 ? 0 : index);
}

void TfmFFD::Next() {
  const int code = cbbFFD->currentData().toInt();
  velmor::TVelmor& d = Drv();
  CheckDriverResult(d.GetDeviceMetrics());
  // Model 152 and models with the new table layout skip the firmware question.
  if (d.UModel() != 152) {
    if (!ModelHasNewTableLayout()) {
      CheckDriverResult(d.GetECRStatus());
      const QString soft = QString::fromStdU16String(d.ECRSoftVersion());
      // Only code 4 can lead to the question. Firmware "C.2" asks, while "C.4" and anything
      // starting with 'D' do not. A refusal goes to Abort before the code is stored.
      if (code == 4 && !soft.startsWith(QLatin1Char('D')) && soft != QLatin1String("C.4") &&
          soft != QLatin1String("C.3") && soft != QLatin1String("E.3")) {
        if (!AskOkCancel(QStringLiteral("Установленная в ККТ версия прошивки\r\n"
                                        "скорее всего несовместима ФФД 1.2\r\n"
                                        "Вы уверены, что хотите продолжить?"),
                         QStringLiteral("Внимание!"), true))
          Abort();
      }
    }
  }
  Controller().RegParams.FFD = code;
  Controller().NextPageClass = pc::TfmOFDParams;
}

}  // namespace wizard
