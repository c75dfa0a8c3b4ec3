/*
 * Lets the user pick or type a computer name. BrowseComputer fills a TBrowseComputerDlg with the
 * names from OfferedComputerNames, which puts the local names before those HostsFileNames reads,
 * and runs it through ExecDialog. The caller's string is written only after an accepted name that
 * is not empty.
 */
#include "common/qt/CompName.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSysInfo>
#include <QVBoxLayout>

#include "common/qt/Dialogs.h"

namespace velmor::qt {

namespace {

// The first spelling wins: after "Server", a later "server" is dropped.
void AddOnce(QStringList& Names, const QString& Name) {
  if (!Name.isEmpty() && !Names.contains(Name, Qt::CaseInsensitive)) Names.push_back(Name);
}

}  // namespace

QStringList HostsFileNames(const QString& FileName) {
  QStringList Names;
  QFile File(FileName);
  if (!File.open(QIODevice::ReadOnly | QIODevice::Text)) return Names;
  while (!File.atEnd()) {
    QString Line = QString::fromUtf8(File.readLine());
    // The comment is cut off before the split, so words behind "#" are not taken for names.
    if (qsizetype Hash = Line.indexOf(QLatin1Char('#')); Hash >= 0) Line.truncate(Hash);
    const QStringList Fields = Line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Field 0 is the address, so a blank line or one with an address alone adds nothing.
    for (qsizetype I = 1; I < Fields.size(); ++I) AddOnce(Names, Fields[I]);
  }
  return Names;
}

QStringList OfferedComputerNames(const QString& HostsFile) {
  QStringList Names;
  AddOnce(Names, QSysInfo::machineHostName());
  AddOnce(Names, QStringLiteral("localhost"));
  for (const QString& Name : HostsFileNames(HostsFile)) AddOnce(Names, Name);
  return Names;
}

// The widgets get the dialog as parent, so Qt deletes them with it.
TBrowseComputerDlg::TBrowseComputerDlg(QWidget* Parent, const QString& Title, const QString& ComputerName,
                                       int HelpContext, const QStringList& Names)
    : QDialog(Parent), FNames(new QComboBox(this)), FButtons(new QDialogButtonBox(this)) {
  setObjectName(QStringLiteral("BrowseComputerDlg"));
  setWindowTitle(Title);
  auto* Layout = new QVBoxLayout(this);
  if (!Title.isEmpty()) Layout->addWidget(new QLabel(Title, this));
  FNames->setObjectName(QStringLiteral("cbComputer"));
  FNames->setEditable(true);
  // Without this, pressing Enter in the box would add the typed text to the list.
  FNames->setInsertPolicy(QComboBox::NoInsert);
  FNames->addItems(Names);
  // Must come after addItems, because filling an empty box selects its first entry and would
  // replace this text. A name outside the list is shown as well.
  FNames->setCurrentText(ComputerName);
  Layout->addWidget(FNames);
  FButtons->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  if (HelpContext != 0) {
    QPushButton* Help = FButtons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
    Help->setObjectName(QStringLiteral("btnHelp"));
  }
  Layout->addWidget(FButtons);
  connect(FButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(FButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QString TBrowseComputerDlg::ComputerName() const { return FNames->currentText().trimmed(); }

bool BrowseComputer(QWidget* Parent, QString& ComputerName, const QString& Title, int HelpContext) {
  TBrowseComputerDlg Dialog(Parent, Title, ComputerName, HelpContext, OfferedComputerNames());
  if (ExecDialog(Dialog) != QDialog::Accepted) return false;
  const QString Name = Dialog.ComputerName();
  // ComputerName() trims the text, so a name of blanks only also ends here.
  if (Name.isEmpty()) return false;
  ComputerName = Name;
  return true;
}

}  // namespace velmor::qt
