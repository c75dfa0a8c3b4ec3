/*
 * The page for the OFD's server, names, INN and e-mail, filled by hand or from a template file.
 * When shown, it prefers the values held in the controller's RegParams, reads the device's tables
 * for most of the blank ones, and keeps a snapshot that the placeholder row of the template list
 * brings back. Templates and the snapshot go through the same array of nine texts. Next checks the
 * entries, then stores them in RegParams; in the OFD setting mode it also writes the server and
 * port to the device. That mode decides which page follows.
 */
#include "wizard/fmuOFDParams.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QGridLayout>
#include <QHBoxLayout>

#include "common/qt/Dialogs.h"
#include "wizard/Controller.h"
#include "wizard/NumberText.h"
#include "wizard/PageUtils.h"
#include "wizard/ScopeGuard.h"
#include "wizard/WizardDriver.h"
#include "wizard/WizardUi.h"
#include "wizard/fmuUserParams.h"

namespace wizard {
namespace {

// The list's first row. cbTemplateChange knows it by its data, -1, not by this text.
const QString kPlaceholder = QStringLiteral("--Выбрать шаблон--");
const QString kFilter = QStringLiteral("*.xml (*.xml);;*.* (*)");

// RaiseError leaves by exception, so the first missing value ends Next at that point.
[[noreturn]] void Missing(const QString& Name) {
  RaiseError(QStringLiteral("Введите значение \"") + Name + QStringLiteral("\"!"));
}

// A port edit: 0 when empty, the number when it is one, nothing otherwise.
std::optional<int> PortValue(const QLineEdit* Edit) {
  // Blank is a valid 0 here, kept apart from text that is no number.
  if (Edit->text().trimmed().isEmpty()) return 0;
  return ParseInteger(Edit->text());
}

}  // namespace

TfmOFDParams::TfmOFDParams(QWidget* Parent) : TParamPage(Parent) {
  setObjectName(QStringLiteral("fmOFDParams"));
  setWindowTitle(QStringLiteral("Настройки ОФД"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 10, 16, 10);
  row->addStretch(1);
  FGrid = new QGridLayout;
  FGrid->setVerticalSpacing(6);
  row->addLayout(FGrid);
  row->addStretch(1);
  FGrid->addWidget(new QLabel(QStringLiteral("Шаблоны:"), this), 0, 0);
  cbTemplate = new QComboBox(this);
  cbTemplate->setObjectName(QStringLiteral("cbTemplate"));
  cbTemplate->setMinimumWidth(220);
  FGrid->addWidget(cbTemplate, 0, 1);
  btnOpenFile = new QPushButton(QStringLiteral("Открыть шаблон..."), this);
  btnOpenFile->setObjectName(QStringLiteral("btnOpenFile"));
  btnOpenFile->setToolTip(QStringLiteral("Открыть шаблон..."));
  FGrid->addWidget(btnOpenFile, 0, 2);
  btnSaveFile = new QPushButton(QStringLiteral("Сохранить шаблон..."), this);
  btnSaveFile->setObjectName(QStringLiteral("btnSaveFile"));
  btnSaveFile->setToolTip(QStringLiteral("Сохранить шаблон..."));
  FGrid->addWidget(btnSaveFile, 1, 2);

  // Rows 1 to 9 follow the order of the template array, so an edit's index there is its row less
  // one.
  edtOFDServer = AddEdit("edtOFDServer", "Сервер ОФД (URL):", 1);
  edtOFDPort = AddEdit("edtOFDPort", "Порт сервера ОФД:", 2);
  edtOFDName = AddEdit("edtOFDName", "Имя ОФД:", 3);
  edtOFDUrl = AddEdit("edtOFDUrl", "URL ОФД:", 4);
  edtINNOFD = AddEdit("edtINNOFD", "ИНН ОФД:", 5);
  edtTaxOfficeURL = AddEdit("edtTaxOfficeURL", "URL налог. органа:", 6);
  // The KM labels are kept as well, so that FormShow can enable or grey them together with their
  // edits.
  edtServerKM = AddEdit("edtServerKM", "Сервер КМ:", 7, &lblServerKM);
  edtServerKM->setMaxLength(64);
  edtPortKM = AddEdit("edtPortKM", "Порт сервера КМ:", 8, &lblPortKM);
  SetDigitsOnly(edtPortKM);
  edtSenderEmail = AddEdit("edtSenderEmail", "E-mail отправителя:", 9);
  edtSenderEmail->setMaxLength(64);
  FGrid->setRowStretch(10, 1);

  // Refilling the list in FormShow changes the current index too; FChanging keeps that from
  // loading a template over the values being shown.
  connect(cbTemplate, &QComboBox::currentIndexChanged, this, [this] {
    if (!FChanging) RunGuarded([this] { cbTemplateChange(); });
  });
  connect(btnOpenFile, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnOpenFileClick(); }); });
  connect(btnSaveFile, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnSaveFileClick(); }); });
}

// Captions are Cyrillic literals and need fromUtf8, while the object names are plain Latin. Label
// is optional: pass a place for it only when the label is needed later.
QLineEdit* TfmOFDParams::AddEdit(const char* Name, const char* Caption, int Row, QLabel** Label) {
  auto* label = new QLabel(QString::fromUtf8(Caption), this);
  auto* edit = new QLineEdit(this);
  edit->setObjectName(QLatin1String(Name));
  edit->setMinimumWidth(220);
  FGrid->addWidget(label, Row, 0);
  FGrid->addWidget(edit, Row, 1);
  if (Label) *Label = label;
  return edit;
}

// The order is fixed by SetValues and by FormShow, which addresses the OFD port as 1 and the KM
// port as 7. A change of order has to be made in all of them.
TOFDTemplate TfmOFDParams::Values() const {
  return {edtOFDServer->text(), edtOFDPort->text(),      edtOFDName->text(),  edtOFDUrl->text(),
          edtINNOFD->text(),    edtTaxOfficeURL->text(), edtServerKM->text(), edtPortKM->text(),
          edtSenderEmail->text()};
}

// Sets all nine edits, the disabled ones included.
void TfmOFDParams::SetValues(const TOFDTemplate& V) {
  QLineEdit* edits[9] = {edtOFDServer, edtOFDPort,  edtOFDName, edtOFDUrl,     edtINNOFD,
                         edtTaxOfficeURL, edtServerKM, edtPortKM,  edtSenderEmail};
  for (int i = 0; i < 9; ++i) edits[i]->setText(V[i]);
}

// Must run with FChanging set, since clearing and filling the list move its current index.
void TfmOFDParams::FillTemplateList() {
  cbTemplate->clear();
  FFileList.clear();
  cbTemplate->addItem(kPlaceholder, -1);
  FFileList = TemplateFiles();
  int preferred = -1;
  for (int i = 0; i < FFileList.size(); ++i)
    if (FFileList.at(i).contains(QStringLiteral("ЯРУС (ОФД-Я)"))) preferred = i;
  // Brings the preferred template to the front; with several matches the loop has kept the last.
  // Index 0 is in place already and -1 means none, so both are skipped. With the match at 2, the
  // files A, B, C become C, A, B.
  if (preferred > 0) FFileList.move(preferred, 0);
  // The row data is the index in FFileList, so the rows are added after the move; the placeholder
  // makes the row number one greater than the index.
  for (int i = 0; i < FFileList.size(); ++i) cbTemplate->addItem(QFileInfo(FFileList.at(i)).completeBaseName(), i);
  cbTemplate->setCurrentIndex(0);
}

void TfmOFDParams::FormShow() {
  const TRegParams& p = Controller().RegParams;
  FChanging = true;
  // Runs on every way out, so a table read that raises does not leave the template list ignoring
  // the user.
  TScopeExit attach([this] { FChanging = false; });
  FillTemplateList();
  SetEditEnabled(edtOFDServer, p.OFDEnabled);
  SetEditEnabled(edtOFDPort, p.OFDEnabled);
  // The KM server and port belong to FFD 4 alone. The same test opens the edits here, fills them
  // in ReadFromKKT and makes them required in Next; keep the three in step.
  const bool km = p.FFD == 4;
  for (QWidget* w : {static_cast<QWidget*>(edtServerKM), static_cast<QWidget*>(edtPortKM),
                     static_cast<QWidget*>(lblServerKM), static_cast<QWidget*>(lblPortKM)})
    w->setEnabled(km);
  ReadFromKKT();
  // Taken after the edits are filled, because this is what the placeholder row restores.
  FDefValues = Values();
  // The ports as numbers: a disabled or empty port is 0.
  FDefValues[1] = QString::number(PortValue(edtOFDPort).value_or(0));
  FDefValues[7] = QString::number(PortValue(edtPortKM).value_or(0));
  // Lets the open list show all its rows without scrolling.
  cbTemplate->setMaxVisibleItems(qMax(1, cbTemplate->count()));
}

// A value already in RegParams wins over the device's, so what Next stored earlier is shown again
// when the user returns. An empty text or a port of 0 counts as not set, and only then is the
// table read.
void TfmOFDParams::ReadFromKKT() {
  TDisconnectGuard disconnect;
  const TRegParams& p = Controller().RegParams;
  // With the OFD off, the server and port edits are disabled by FormShow and keep the text they
  // have.
  if (p.OFDEnabled) {
    edtOFDServer->setText(!p.OFDServer.isEmpty() ? p.OFDServer : ReadTableStr(19, 1, 1));
    edtOFDPort->setText(QString::number(p.OFDPort != 0 ? p.OFDPort : ReadTableInt(19, 1, 2)));
  }
  edtOFDName->setText(!p.OFDName.isEmpty() ? p.OFDName : ReadTableStr(18, 1, 10));
  edtOFDUrl->setText(!p.OFDUrl.isEmpty() ? p.OFDUrl : ReadTableStr(18, 1, 11));
  edtINNOFD->setText(!p.OFDINN.isEmpty() ? p.OFDINN : ReadTableStr(18, 1, 12));
  edtTaxOfficeURL->setText(!p.TaxOfficeURL.isEmpty() ? p.TaxOfficeURL : DefaultTaxOfficeURL());
  if (p.FFD == 4) {
    if (p.ServerKM.isEmpty()) edtServerKM->setText(ReadTableStr(19, 1, 5));
    if (p.PortKM == 0) edtPortKM->setText(QString::number(ReadTableInt(19, 1, 6)));
  }
  edtSenderEmail->setText(!p.SenderEmail.isEmpty() ? p.SenderEmail : ReadTableStrOrEmpty(18, 1, 15));
}

void TfmOFDParams::cbTemplateChange() {
  // With the placeholder alone there is no template to switch to or back from.
  if (cbTemplate->count() <= 1) return;
  const int index = cbTemplate->currentData().toInt();
  if (index < 0) {
    // Back to the values of the last FormShow; anything typed or loaded since is replaced.
    SetValues(FDefValues);
    return;
  }
  if (index < FFileList.size()) LoadFromFile(FFileList.at(index));
}

void TfmOFDParams::LoadFromFile(const QString& FileName) {
  const std::optional<TOFDTemplate> values = LoadTemplate(FileName);
  // When no template comes back, the edits stay as they are.
  if (values) SetValues(*values);
}

void TfmOFDParams::SaveToFile(const QString& FileName) { SaveTemplate(FileName, Values()); }

void TfmOFDParams::btnOpenFileClick() {
  const QString file = velmor::qt::GetOpenFileName(this, QStringLiteral("Открыть шаблон..."), TemplateFolder(), kFilter);
  // An empty name means the dialog was cancelled. A file opened this way is not added to the list,
  // and the list's selection does not change.
  if (!file.isEmpty()) LoadFromFile(file);
}

void TfmOFDParams::btnSaveFileClick() {
  QString file =
      velmor::qt::GetSaveFileName(this, QStringLiteral("Сохранить шаблон..."), SaveTemplateFolder(), kFilter);
  if (file.isEmpty()) return;
  file = WithDefaultSuffix(file, QStringLiteral("xml"));
  SaveToFile(file);
}

// Checks run from the cheapest to those that depend on other values, and each failure raises, so
// the user sees one message at a time and stays with the entries as typed.
void TfmOFDParams::Next() {
  TController& c = Controller();
  TRegParams& p = c.RegParams;
  if (p.OFDEnabled) {
    if (edtOFDServer->text().isEmpty()) Missing(QStringLiteral("Сервер ОФД"));
    if (edtOFDPort->text().isEmpty()) Missing(QStringLiteral("Порт сервера ОФД"));
  }
  if (edtOFDName->text().isEmpty()) Missing(QStringLiteral("Имя ОФД"));
  if (edtOFDUrl->text().isEmpty()) Missing(QStringLiteral("URL ОФД"));
  if (edtINNOFD->text().isEmpty()) Missing(QStringLiteral("ИНН ОФД"));
  if (edtTaxOfficeURL->text().isEmpty()) Missing(QStringLiteral("URL налог. органа"));
  // Another address is allowed once the user confirms it; a refusal raises and so stops the move.
  // The comparison is exact, so a difference in letter case also asks.
  if (edtTaxOfficeURL->text() != DefaultTaxOfficeURL()) {
    if (!AskOkCancel(QStringLiteral("URL налогового органа отличается от \r\n\"") + DefaultTaxOfficeURL() +
                         QStringLiteral("\"\r\nПродолжить?"),
                     QStringLiteral("Внимание!"), true))
      RaiseError(QStringLiteral("Исправьте URL налогового органа"));
  }
  if (p.FFD == 4) {
    // "KM" in Latin letters, as the messages have always read.
    if (edtServerKM->text().isEmpty()) Missing(QStringLiteral("Сервер KM"));
    if (edtPortKM->text().isEmpty()) Missing(QStringLiteral("Порт сервера KM"));
  }
  if (edtSenderEmail->text().isEmpty()) Missing(QStringLiteral("E-mail отправителя"));
  if (!TfmUserParams::IsValidEmail(edtSenderEmail->text()))
    RaiseError(QStringLiteral("Введен некорректный E-mail отправителя"));
  // IsValidINN can fail in two ways: by raising, which is turned into a message about an error in
  // the INN, or by returning false. The false case is raised outside the try, as catch (...) would
  // otherwise swallow its message.
  bool innValid = false;
  try {
    innValid = IsValidINN(edtINNOFD->text().trimmed());
  } catch (...) {
    RaiseError(QStringLiteral("Ошибка в ИНН ОФД"));
  }
  if (!innValid) RaiseError(QStringLiteral("ИНН ОФД не валидный!"));
  // Without an OFD table the port is not used and reads as 0.
  int ofdPort = 0;
  if (p.OFDEnabled) {
    ofdPort = CheckedPort(edtOFDPort->text());
  }

  // The checks above have all passed by now, so a refused entry leaves RegParams as it was.
  p.OFDServer = edtOFDServer->text();
  p.OFDName = edtOFDName->text();
  p.OFDUrl = edtOFDUrl->text();
  p.OFDINN = edtINNOFD->text();
  p.TaxOfficeURL = edtTaxOfficeURL->text();
  p.ServerKM = edtServerKM->text();
  p.SenderEmail = edtSenderEmail->text();
  // With the OFD off this stores 0, which ReadFromKKT takes as not set.
  p.OFDPort = ofdPort;
  // An empty edit or text that is no number becomes 0, for which ReadFromKKT goes to the device's
  // table under FFD 4.
  p.PortKM = PortValue(edtPortKM).value_or(0);
  if (c.IsOFDSettingMode) {
    // Setting up the OFD link: the server and port go to the device now, as
    // the registration would write them.
    if (p.OFDEnabled) {
      TDisconnectGuard disconnect;
      WriteTableStr(19, 1, 1, p.OFDServer);
      WriteTableValue(19, 1, 2, p.OFDPort);
    }
    // In this mode the link is chosen next; otherwise the values wait in RegParams and the wizard
    // goes on to the user's data.
    c.NextPageClass = pc::TfmSelectNetType;
  } else {
    c.NextPageClass = pc::TfmUserParams;
  }
}

}  // namespace wizard
