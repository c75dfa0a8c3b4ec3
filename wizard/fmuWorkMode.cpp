/*
 * Shows the tax systems, work modes and agent flags as check boxes and packs them into the bytes
 * of the registration parameters, along with the time zone and the reason codes. SetBoxes spreads
 * a byte over a group of boxes and Bits packs it again, both through the same table of bit
 * numbers. FormShow first enables boxes by FFD and kind of registration, then fills them from the
 * parameters and the device. Next stores the results after its checks have passed. A byte of 255
 * is treated as not set yet.
 */
#include "wizard/fmuWorkMode.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/qt/Dialogs.h"
#include "common/qt/RegistrationTexts.h"
#include "wizard/Controller.h"
#include "wizard/PageUtils.h"
#include "wizard/ReasonCodesLink.h"
#include "wizard/WizardDriver.h"
#include "wizard/WizardUi.h"

namespace wizard {
namespace {

// Bit number of each tax box in the order of the captions. Bit 3 is left out, so the fourth box is
// bit 4 and the fifth is bit 5: the first and fourth box together give 1 + 16 = 17.
constexpr int kTaxBits[5] = {0, 1, 2, 4, 5};
constexpr int kBits8[8] = {0, 1, 2, 3, 4, 5, 6, 7};

// The parent widget owns the box, so the pointers kept in the page's arrays are never deleted by
// hand.
QCheckBox* Box(QWidget* Parent, const QString& Name, const char* Caption) {
  auto* box = new QCheckBox(QString::fromUtf8(Caption), Parent);
  box->setObjectName(Name);
  return box;
}

}  // namespace

TfmWorkMode::TfmWorkMode(QWidget* Parent) : TParamPage(Parent) {
  setObjectName(QStringLiteral("fmWorkMode"));
  setWindowTitle(QStringLiteral("Тип налогообложения и режим работы ККТ"));
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(12, 6, 12, 6);
  grid->setVerticalSpacing(1);

  const char* tax[5] = {"ОСН", "УСН доход", "УСН доход минус расход", "ЕСХН", "ПСН"};
  auto* taxBox = new QGroupBox(QStringLiteral("Система налогообложения"), this);
  auto* taxLayout = new QVBoxLayout(taxBox);
  for (int i = 0; i < 5; ++i) {
    // The name carries the bit number, not the position: the fourth box, chkTax[3], is called
    // chkTax4.
    chkTax[i] = Box(taxBox, QStringLiteral("chkTax%1").arg(kTaxBits[i]), tax[i]);
    taxLayout->addWidget(chkTax[i]);
  }
  grid->addWidget(taxBox, 0, 0);

  const char* modes[8] = {"Шифрование", "Автономный режим", "Автоматический режим", "Применение в сфере услуг",
                          "Режим БСО", "Применение в Интернет", "ККТ в общественном питании (ФФД 1.2 + ОСУ)",
                          "Опт. торговля с организациями и ИП (ФФД 1.2 + ОСУ)"};
  auto* modeBox = new QGroupBox(QStringLiteral("Режим работы"), this);
  auto* modeLayout = new QVBoxLayout(modeBox);
  for (int i = 0; i < 8; ++i) {
    chkWorkMode[i] = Box(modeBox, QStringLiteral("chkWorkMode%1").arg(i), modes[i]);
    modeLayout->addWidget(chkWorkMode[i]);
  }
  grid->addWidget(modeBox, 0, 1);

  const char* ex[8] = {"Продажа подакцизных товаров", "Проведение азартных игр", "Проведение лотереи",
                       "Установка принтера в автомате", "Торговля маркиров. товарами (ФФД 1.2)",
                       "Ломбардная деятельность (ФФД 1.2)", "Страховая деятельность (ФФД 1.2)",
                       "ККТ с торговым автоматом (ФФД 1.2 + ОСУ)"};
  auto* exBox = new QGroupBox(this);
  auto* exLayout = new QVBoxLayout(exBox);
  for (int i = 0; i < 8; ++i) {
    chkWorkModeEx[i] = Box(exBox, QStringLiteral("chkWorkModeEx%1").arg(i), ex[i]);
    exLayout->addWidget(chkWorkModeEx[i]);
  }
  grid->addWidget(exBox, 0, 2);

  const char* agents[7] = {"Банк. плат. агент", "Банк. плат. субагент", "Плат. агент", "Плат. субагент",
                           "Поверенный", "Комиссионер", "Агент"};
  auto* agentBox = new QWidget(this);
  auto* agentLayout = new QGridLayout(agentBox);
  agentLayout->setContentsMargins(0, 0, 0, 0);
  lblAgent = new QLabel(QStringLiteral("Признак агента (ФФД 1.05)"), agentBox);
  lblAgent->setObjectName(QStringLiteral("lblAgent"));
  agentLayout->addWidget(lblAgent, 0, 0, 1, 4);
  for (int i = 0; i < 7; ++i) {
    chkAgent[i] = Box(agentBox, QStringLiteral("chkAgent%1").arg(i), agents[i]);
    // Four boxes to a row below the label: box 3 goes to row 1, column 3, and box 5 to row 2,
    // column 1.
    agentLayout->addWidget(chkAgent[i], 1 + i / 4, i % 4);
  }
  grid->addWidget(agentBox, 1, 0, 1, 3);

  auto* bottom = new QGridLayout;
  auto* lblAutomat = new QLabel(QStringLiteral("Номер автомата:"), this);
  edtAutomatNumber = new QLineEdit(this);
  edtAutomatNumber->setObjectName(QStringLiteral("edtAutomatNumber"));
  edtAutomatNumber->setMaxLength(20);
  bottom->addWidget(lblAutomat, 0, 0);
  bottom->addWidget(edtAutomatNumber, 0, 1);
  auto* lblTimeZone = new QLabel(QStringLiteral("Часовая зона:"), this);
  cbTimeZone = new QComboBox(this);
  cbTimeZone->setObjectName(QStringLiteral("cbTimeZone"));
  const TReasonCodesLink& link = ReasonCodesLink();
  // The item data is the zone number, one more than the index. The limit of 11 matches the range
  // that Next accepts.
  for (int i = 0; i < link.TimeZoneNames.size() && i < 11; ++i) cbTimeZone->addItem(link.TimeZoneNames.at(i), i + 1);
  // Lets the user take back a choice: its data of 0 is outside the range that Next writes.
  cbTimeZone->addItem(QString(), 0);  // no zone
  // Nothing is chosen at first. This runs before the signals are connected, so cbTimeZoneChange is
  // not called while the page is being built.
  cbTimeZone->setCurrentIndex(-1);
  cbTimeZone->setToolTip(velmor::NoTimeZoneHint());
  bottom->addWidget(lblTimeZone, 0, 2);
  bottom->addWidget(cbTimeZone, 0, 3);
  lblReasonCode = new QLabel(QStringLiteral("Код причины перерегистрации:"), this);
  lblReasonCode->setObjectName(QStringLiteral("lblReasonCode"));
  cbReasonCode = new QComboBox(this);
  cbReasonCode->setObjectName(QStringLiteral("cbReasonCode"));
  // The numbers in the texts run from 2 without a gap; Next adds 2 to the index to get the code,
  // so the order matters.
  cbReasonCode->addItems({QStringLiteral("2. Замена ОФД"), QStringLiteral("3. Изменение реквизитов"),
                          QStringLiteral("4. Изменение настроек ККТ")});
  cbReasonCode->setCurrentIndex(0);
  bottom->addWidget(lblReasonCode, 1, 0);
  bottom->addWidget(cbReasonCode, 1, 1);
  lblReasonCodexEx = new QLabel(QStringLiteral("Расширенн. коды причин изменения сведений о ККТ (ФФД 1.2):"), this);
  lblReasonCodexEx->setObjectName(QStringLiteral("lblReasonCodexEx"));
  edtReasonCodes = new QLineEdit(QStringLiteral("0"), this);
  edtReasonCodes->setObjectName(QStringLiteral("edtReasonCodes"));
  edtReasonCodes->setMaxLength(20);
  btnSelectReasonCodes = new QPushButton(QStringLiteral("Выбрать коды..."), this);
  btnSelectReasonCodes->setObjectName(QStringLiteral("btnSelectReasonCodes"));
  bottom->addWidget(lblReasonCodexEx, 2, 0, 1, 2);
  bottom->addWidget(edtReasonCodes, 2, 2);
  bottom->addWidget(btnSelectReasonCodes, 2, 3);
  grid->addLayout(bottom, 2, 0, 1, 3);

  // The clicked signal comes from the user only, not from setChecked, so FormShow has to call
  // UpdateAutomat itself.
  connect(chkWorkMode[2], &QCheckBox::clicked, this, [this] { RunGuarded([this] { UpdateAutomat(); }); });
  connect(cbTimeZone, &QComboBox::currentIndexChanged, this, [this] { RunGuarded([this] { cbTimeZoneChange(); }); });
  connect(btnSelectReasonCodes, &QPushButton::clicked, this,
          [this] { RunGuarded([this] { btnSelectReasonCodesClick(); }); });
}

// Packs the boxes that are both ticked and enabled. A disabled box counts as off even with a tick,
// which keeps options of another FFD out of the result. Work modes 1 and 5 give 2 + 32 = 34.
uint8_t TfmWorkMode::Bits(const QCheckBox* const* Boxes, const int* BitNumbers, int Count) {
  uint8_t value = 0;
  for (int i = 0; i < Count; ++i)
    if (Boxes[i]->isChecked() && Boxes[i]->isEnabled()) value = static_cast<uint8_t>(value | (1u << BitNumbers[i]));
  return value;
}

// The reverse of Bits: a tax value of 17 ticks the first and fourth box and unticks the rest. Bits
// that are not in the table are ignored, so a tax value of 8 ticks nothing.
void TfmWorkMode::SetBoxes(QCheckBox* const* Boxes, const int* BitNumbers, int Count, uint8_t Value) {
  for (int i = 0; i < Count; ++i) Boxes[i]->setChecked((Value >> BitNumbers[i]) & 1u);
}

// The automat number can be edited only in automatic mode, box 2. Each call also clears the time
// zone, so Next writes a zone only if the user picks one afterwards.
void TfmWorkMode::UpdateAutomat() {
  cbTimeZone->setCurrentIndex(-1);
  SetEditEnabled(edtAutomatNumber, chkWorkMode[2]->isChecked());
}

void TfmWorkMode::cbTimeZoneChange() {
  const int index = cbTimeZone->currentIndex();
  const QStringList& hints = ReasonCodesLink().TimeZoneHints;
  // No selection and the empty item both give 0, and with it the general hint; zones count from 1,
  // so zone 1 has its hint at index 0.
  const int zone = index >= 0 ? cbTimeZone->itemData(index).toInt() : 0;
  cbTimeZone->setToolTip(zone >= 1 && zone <= hints.size() ? hints.at(zone - 1) : velmor::NoTimeZoneHint());
}

uint32_t TfmWorkMode::ReasonCodesValue() const {
  bool ok = false;
  const qulonglong value = edtReasonCodes->text().trimmed().toULongLong(&ok);
  if (!ok) RaiseError(QStringLiteral("\"%1\" не является целым числом").arg(edtReasonCodes->text()));
  // Keeps the low 32 bits: 4294967296 becomes 0, which Next then treats like no code chosen.
  return static_cast<uint32_t>(value);
}

void TfmWorkMode::btnSelectReasonCodesClick() {
  const TReasonCodesLink& link = ReasonCodesLink();
  // The dialog is supplied through the link object and may be absent; the codes can still be typed
  // into the field.
  if (!link.EditCodes) RaiseError(QStringLiteral("Диалог выбора кодов причин недоступен"));
  uint32_t code = ReasonCodesValue();
  // The text is replaced only when the dialog reports true, so a cancelled choice keeps the old
  // codes.
  if (link.EditCodes(this, code)) edtReasonCodes->setText(QString::number(code));
}

void TfmWorkMode::FormShow() {
  const TRegParams& p = Controller().RegParams;
  TDisconnectGuard disconnect;
  UpdateAutomat();
  // The captions tie these boxes to FFD 1.2; they are enabled for FFD values from 4 up. Bits
  // leaves out disabled boxes, so the state set here also decides what is registered.
  const bool ffd12 = p.FFD > 3;
  for (int i = 4; i < 8; ++i) chkWorkModeEx[i]->setEnabled(ffd12);
  chkWorkMode[6]->setEnabled(ffd12);
  chkWorkMode[7]->setEnabled(ffd12);
  // The casts give the list a single element type, which the loop needs. Reasons for a change make
  // sense only when the device has been registered before.
  for (QWidget* w : {static_cast<QWidget*>(cbReasonCode), static_cast<QWidget*>(lblReasonCode),
                     static_cast<QWidget*>(edtReasonCodes), static_cast<QWidget*>(lblReasonCodexEx),
                     static_cast<QWidget*>(btnSelectReasonCodes)})
    w->setEnabled(!p.FirstTime);
  // Agent flags are offered for this one FFD value; with another value the boxes are disabled and
  // Next stores 0.
  lblAgent->setEnabled(p.FFD == 2);
  for (QCheckBox* box : chkAgent) box->setEnabled(p.FFD == 2);

  // Without the test for 255 an unset byte would tick every box, since all its bits are set.
  SetBoxes(chkTax.data(), kTaxBits, 5, p.TaxSystem == 255 ? 0 : p.TaxSystem);
  SetBoxes(chkWorkMode.data(), kBits8, 8, p.WorkMode == 255 ? 0 : p.WorkMode);
  // Below FFD 4 only the first four boxes are loaded. The other four are disabled then, so their
  // ticks do not count.
  if (p.WorkModeEx == 255)
    SetBoxes(chkWorkModeEx.data(), kBits8, 8, 0);
  else
    SetBoxes(chkWorkModeEx.data(), kBits8, ffd12 ? 8 : 4, p.WorkModeEx);
  // An unset byte is replaced by the device's own table value, not by 0 as for the groups above.
  const uint8_t agent = p.Agent == 255 ? static_cast<uint8_t>(ReadTableIntOrZero(18, 1, 16)) : p.Agent;
  SetBoxes(chkAgent.data(), kBits8, 7, agent);

  // The simple reason code is shown only for a new registration that keeps the FN; replacing the
  // FN hides it.
  const bool reasonVisible = !p.FirstTime && !p.NewFN;
  lblReasonCode->setVisible(reasonVisible);
  cbReasonCode->setVisible(reasonVisible);

  if (!p.FirstTime) {
    // Asked once and used twice: for such a model neither the automat number nor the table with
    // the extra modes is read.
    const bool model19 = IsModelCode19();
    if (p.OFDEnabled && !model19) edtAutomatNumber->setText(ReadTableStr(24, 1, 1));
    if (!model19)
      SetBoxes(chkWorkModeEx.data(), kBits8, ffd12 ? 8 : 4, static_cast<uint8_t>(ReadTableIntOrZero(18, 1, 21)));
    velmor::TVelmor& d = Drv();
    // A failed request is no error here: the boxes just keep what was set above. Even on success
    // the device fills only the bytes still at 255, so choices already stored in the parameters
    // survive a return to this page.
    if (d.FNGetFiscalizationResult() == 0) {
      if (p.WorkMode == 255) SetBoxes(chkWorkMode.data(), kBits8, 8, static_cast<uint8_t>(d.WorkMode()));
      if (p.TaxSystem == 255) SetBoxes(chkTax.data(), kTaxBits, 5, static_cast<uint8_t>(d.TaxType()));
    }
  }
  // Needed again because SetBoxes may have changed the automatic mode box since the first call.
  UpdateAutomat();
}

void TfmWorkMode::Next() {
  TController& c = Controller();
  TRegParams& p = c.RegParams;
  const uint8_t tax = Bits(chkTax.data(), kTaxBits, 5);
  // At least one tax system is required; several may be ticked together.
  if (tax == 0) RaiseError(QStringLiteral("Внимание!\r\nВыберите систему налогообложения"));
  // Parsed before anything is written, so text that is no number stops the step without side
  // effects.
  const uint32_t reasons = ReasonCodesValue();
  // The 32 bits that are registered, not the number as typed.
  if (p.FFD == 4 && !p.FirstTime && reasons == 0)
    RaiseError(QStringLiteral("Внимание!\r\nНе выбрана ни один из расширенных кодов\r\nпричин изменения сведений о "
                              "ККТ.\r\nЕсли причины нет в списке, укажите \"32. Иные причины\""));
  const uint8_t mode = Bits(chkWorkMode.data(), kBits8, 8);
  const uint8_t modeEx = Bits(chkWorkModeEx.data(), kBits8, 8);
  // These three bits belong to the boxes whose captions mention ОСУ: box 7 of the extra modes and
  // boxes 6 and 7 of the work modes. If the support is not confirmed, Abort ends the step before
  // anything is stored.
  if ((modeEx >> 7) & 1u || (mode >> 6) & 1u || (mode >> 7) & 1u) {
    TDisconnectGuard disconnect;
    if (!velmor::ConfirmOSUSupport(this, Drv())) Abort();
  }
  const int zoneIndex = cbTimeZone->currentIndex();
  const int zone = zoneIndex >= 0 ? cbTimeZone->itemData(zoneIndex).toInt() : 0;
  // The empty item means no zone: nothing is written.
  if (zone >= 1 && zone <= 11) {
    TDisconnectGuard disconnect;
    // Goes to the device at once, while the other entries wait in the parameters. It therefore
    // stands after the last check, so a refused page writes no zone.
    WriteTableValue(17, 1, 66, zone);
  }
  p.WorkMode = mode;
  p.WorkModeEx = modeEx;
  p.TaxSystem = tax;
  p.Agent = Bits(chkAgent.data(), kBits8, 7);
  p.AutomatNumber = edtAutomatNumber->text();
  // Turns the list index into the number shown in the text: index 0 gives 2 and index 2 gives 4.
  p.ReasonCode = cbReasonCode->currentIndex() + 2;
  p.ReasonCodesEx = reasons;
  c.NextPageClass = pc::TfmFiscalizationBefore;
}

}  // namespace wizard
