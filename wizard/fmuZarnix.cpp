/*
 * Builds three wizard pages that pass data along through the controller's shared RegParams. The
 * first reads the device and writes its identity to a text file, the second loads registration
 * parameters from a file and checks them against the connected device, and the third adds the
 * cashier, the FFD version and the reason code. Each Next stores its results and then names the
 * following page in NextPageClass; a failed check leaves before that assignment, so the wizard has
 * no new target. The first page leads to the second, the second to the third, and the third to
 * TfmFiscalizationBefore.
 */
#include "wizard/fmuZarnix.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "common/qt/Dialogs.h"
#include "wizard/Controller.h"
#include "wizard/PageUtils.h"
#include "wizard/WizardDriver.h"
#include "wizard/WizardUi.h"
#include "wizard/fmuFiscalization.h"

namespace wizard {
namespace {

// Qt separates the entries of a file dialog filter with a double semicolon, so the user can switch
// from text files to all files.
const QString kTxtFilter = QStringLiteral("*.txt (*.txt);;*.* (*)");

// The note takes row 0 across both columns, so callers place their fields from row 1 down.
// Constructing the grid with Page also installs it as the page's layout.
QGridLayout* PageGrid(QWidget* Page, const QString& Note) {
  auto* grid = new QGridLayout(Page);
  grid->setContentsMargins(120, 20, 120, 20);
  auto* note = new QLabel(Note, Page);
  note->setWordWrap(true);
  grid->addWidget(note, 0, 0, 1, 2);
  return grid;
}

// T may be any widget constructible from a parent alone, here QLineEdit or QComboBox. Page becomes
// the Qt parent of both label and field and deletes them, so the returned pointer must not be
// deleted by the caller.
template <typename T>
T* AddField(QWidget* Page, QGridLayout* Grid, int Row, const QString& Label, const char* Name) {
  auto* label = new QLabel(Label, Page);
  auto* field = new T(Page);
  field->setObjectName(QLatin1String(Name));
  Grid->addWidget(label, Row, 0);
  Grid->addWidget(field, Row, 1);
  return field;
}

}  // namespace

TfmKKTParamsZarnix::TfmKKTParamsZarnix(QWidget* Parent) : TParamPage(Parent) {
  setObjectName(QStringLiteral("fmKKTParamsZarnix"));
  setWindowTitle(QStringLiteral("Сохранить параметры ФР (Zarnix)"));
  QGridLayout* grid = PageGrid(this, QStringLiteral("Нажмите \"Далее\", чтобы сохранить параметры ФР"));
  edtFactoryCode = AddField<QLineEdit>(this, grid, 1, QStringLiteral("Код завода:"), "edtFactoryCode");
  edtAutomatNumber = AddField<QLineEdit>(this, grid, 2, QStringLiteral("Номер автомата:"), "edtAutomatNumber");
  cbbModelFN = AddField<QComboBox>(this, grid, 3, QStringLiteral("Модель ФН:"), "cbbModelFN");
  cbbModelFN->addItems({QStringLiteral("1.0"), QStringLiteral("1.05"), QStringLiteral("1.1")});
  cbbModelFN->setCurrentIndex(0);
  // The empty row after the last field absorbs spare height and keeps the fields together at the
  // top.
  grid->setRowStretch(4, 1);
}

// Collects the typed values, then the device's own, and moves on only once the file has been
// saved.
void TfmKKTParamsZarnix::Next() {
  TController& c = Controller();
  TZarnixKKTParamsRec& r = FParams;
  r.FactoryCode = edtFactoryCode->text();
  r.AutomatNumber = edtAutomatNumber->text();
  c.RegParams.AutomatNumber = edtAutomatNumber->text();
  {
    // The guard lives only for this block, so it is gone before the save dialog opens and waits
    // for the user.
    TDisconnectGuard disconnect;
    velmor::TVelmor& d = Drv();
    CheckDriverResult(d.ReadSerialNumber());
    // SerialNumber is one driver property that both ReadSerialNumber and FNGetSerial fill. It has
    // to be copied here, because after FNGetSerial it holds the FN serial instead.
    r.KKTSerial = QString::fromStdU16String(d.SerialNumber());
    CheckDriverResult(d.GetDeviceMetrics());
    r.KKTModel = QString::fromStdU16String(d.UDescription());
    r.KKTModelNumber = QString::number(d.UModel());
    CheckDriverResult(d.FNGetSerial());
    r.FNSerial = QString::fromStdU16String(d.SerialNumber());
  }
  c.RegParams.ZarnixFactoryCode = edtFactoryCode->text();
  // Indexed by the position in cbbModelFN, so both lists must keep the same order and length. The
  // texts differ in one place: item 0 is shown as "1.0" but written as "1", giving a name that
  // ends in "ФН-1".
  static const char* const kModels[] = {"1", "1.05", "1.1"};
  // A combo box with no selection reports -1, which would index before the array; it falls back to
  // the first model.
  const int model = cbbModelFN->currentIndex() < 0 ? 0 : cbbModelFN->currentIndex();
  r.FNModel = QStringLiteral("ФН Шифровальное (криптографическое) средство защиты фискальных данных фискальный "
                             "накопитель ФН-") +
              QLatin1String(kModels[model]);
  const QString proposed = GetZarnixFileName(kZarnixKKTParams, r.KKTSerial, QDateTime::currentDateTime(), r.FactoryCode);
  if (!SaveZarnixFileAs(this, proposed, ZarnixKKTParamsLines(r))) Abort();
  c.NextPageClass = pc::TfmOpenRegParamsZarnix;
}

// ---------------------------------------------------------------------------

TfmOpenRegParamsZarnix::TfmOpenRegParamsZarnix(QWidget* Parent) : TParamPage(Parent) {
  setObjectName(QStringLiteral("fmOpenRegParamsZarnix"));
  setWindowTitle(QStringLiteral("Открыть файл с парметрами (Zarnix)"));
  QGridLayout* grid = PageGrid(this, QStringLiteral("Нажмите \"Далее\", чтобы выбрать файл с параметрами регистрации"));
  grid->setRowStretch(1, 1);
}

// Works on a copy of RegParams, so a cancelled dialog, an invalid INN or a refused RNM leaves the
// shared parameters as they were.
void TfmOpenRegParamsZarnix::Next() {
  TController& c = Controller();
  const QString fileName =
      velmor::qt::GetOpenFileName(this, QStringLiteral("Открыть файл с параметрами"), QString(), kTxtFilter);
  if (fileName.isEmpty()) Abort();
  // The whole file is read and checked before anything of it is used.
  TRegParams p = c.RegParams;
  LoadZarnixRegParams(fileName, p);
  // The numbers go straight to an irreversible registration: the same
  // checks as typed ones, on the numbers without the blanks around them,
  // which are the ones registered.
  p.INN = p.INN.trimmed();
  p.RNM = p.RNM.trimmed();
  if (!IsValidINN(p.INN)) RaiseError(QStringLiteral("Введен некорректный ИНН!"));
  {
    TDisconnectGuard disconnect;
    velmor::TVelmor& d = Drv();
    CheckDriverResult(d.FNGetSerial());
    // Both serials are taken from the connected device and replace whatever the copy held. The KKT
    // serial must be read before CheckRNM, which tests the RNM against it together with the INN.
    p.FNSerial = QString::fromStdU16String(d.SerialNumber());
    CheckDriverResult(d.ReadSerialNumber());
    p.KKTSerial = QString::fromStdU16String(d.SerialNumber());
  }
  // The question appears only when the check fails, and the user may still choose to continue. An
  // invalid INN, in contrast, stops the page outright.
  if (!CheckRNM(p.RNM, p.INN, p.KKTSerial.trimmed()) &&
      !AskOkCancel(QStringLiteral("Введен некорректный РНМ для данной ККТ\r\nВсе равно продолжить?"),
                   QStringLiteral("Внимание!"), true))
    Abort();
  // The single point where the loaded parameters become visible to the other pages.
  c.RegParams = p;
  c.NextPageClass = pc::TfmRegParamsZarnix;
}

// ---------------------------------------------------------------------------

TfmRegParamsZarnix::TfmRegParamsZarnix(QWidget* Parent) : TParamPage(Parent) {
  setObjectName(QStringLiteral("fmRegParamsZarnix"));
  setWindowTitle(QStringLiteral("Параметры регистрации (Zarnix)"));
  QGridLayout* grid = PageGrid(this, QStringLiteral("Нажмите \"Далее\""));
  edtCashierName = AddField<QLineEdit>(this, grid, 1, QStringLiteral("ФИО кассира:"), "edtCashierName");
  edtCashierPosition = AddField<QLineEdit>(this, grid, 2, QStringLiteral("Должность кассира:"), "edtCashierPosition");
  edtCashierINN = AddField<QLineEdit>(this, grid, 3, QStringLiteral("ИНН кассира:"), "edtCashierINN");
  // The longest INN, that of an individual, has 12 digits.
  edtCashierINN->setMaxLength(12);
  edtFNSSite = AddField<QLineEdit>(this, grid, 4, QStringLiteral("Сайт ФНС:"), "edtFNSSite");
  edtFNSSite->setText(DefaultTaxOfficeURL());
  edtSenderEmail = AddField<QLineEdit>(this, grid, 5, QStringLiteral("Адрес отправителя:"), "edtSenderEmail");
  edtSenderEmail->setText(ZarnixSenderEmail());
  cbbFFD = AddField<QComboBox>(this, grid, 6, QStringLiteral("Версия ФФД:"), "cbbFFD");
  // Each item carries its FFD code, named as the registration report names
  // it (0 "1.0 beta", 1 "1.0 new").
  cbbFFD->addItem(QStringLiteral("1.0"), 1);
  cbbFFD->addItem(QStringLiteral("1.0 beta"), 0);
  cbbFFD->addItem(QStringLiteral("1.05"), 2);
  cbbFFD->addItem(QStringLiteral("1.1"), 3);
  cbbFFD->setCurrentIndex(0);
  lblReasonCode = new QLabel(QStringLiteral("Причина перерегистрации:"), this);
  lblReasonCode->setObjectName(QStringLiteral("lblReasonCode"));
  cbbReasonCode = new QComboBox(this);
  cbbReasonCode->setObjectName(QStringLiteral("cbbReasonCode"));
  cbbReasonCode->addItems(
      {QStringLiteral("Замена ОФД"), QStringLiteral("Изменение реквизитов"), QStringLiteral("Изменение настроек ККТ")});
  cbbReasonCode->setCurrentIndex(0);
  grid->addWidget(lblReasonCode, 7, 0);
  grid->addWidget(cbbReasonCode, 7, 1);
  grid->setRowStretch(8, 1);
}

// The reason is offered only for a re-registration that keeps the FN. Visibility is set on every
// show, since FirstTime and NewFN may have changed since the page was built.
void TfmRegParamsZarnix::FormShow() {
  const TRegParams& p = Controller().RegParams;
  const bool reason = !p.FirstTime && !p.NewFN;
  lblReasonCode->setVisible(reason);
  cbbReasonCode->setVisible(reason);
}

// All checks come before the first assignment, so a rejected entry changes nothing in RegParams.
void TfmRegParamsZarnix::Next() {
  TController& c = Controller();
  TRegParams& p = c.RegParams;
  if (edtCashierName->text().isEmpty()) RaiseError(QStringLiteral("Введите ФИО кассира!"));
  if (edtCashierPosition->text().isEmpty()) RaiseError(QStringLiteral("Введите должность кассира!"));
  // The cashier's INN is optional: an empty field passes, but anything typed must be valid.
  if (!edtCashierINN->text().isEmpty() && !IsValidINN(edtCashierINN->text()))
    RaiseError(QStringLiteral("Некорректный ИНН кассира!"));
  // Position and name are joined into one string, position first: "Кассир" and "Иванов" give
  // "Кассир Иванов".
  p.Cashier = edtCashierPosition->text() + QLatin1Char(' ') + edtCashierName->text();
  p.CashierINN = edtCashierINN->text();
  p.TaxOfficeURL = edtFNSSite->text();
  p.SenderEmail = edtSenderEmail->text();
  // Takes the code stored with the item, not its position: the first item, "1.0", gives 1 and the
  // second, "1.0 beta", gives 0.
  p.FFD = cbbFFD->currentData().toInt();
  // Code 1 is reserved for a new FN, so the list starts at 2: "Замена ОФД" at index 0 gives 2 and
  // "Изменение настроек ККТ" at index 2 gives 4. Reordering the items would change the registered
  // reason.
  p.ReasonCode = p.NewFN ? 1 : cbbReasonCode->currentIndex() + 2;
  c.NextPageClass = pc::TfmFiscalizationBefore;
}

}  // namespace wizard
