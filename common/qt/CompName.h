// Choosing a computer of the network by name.
//
// The dialog offers the local host's name, "localhost" and the host names of
// the hosts file, and takes any typed name; it does not scan the network.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QDialogButtonBox;

namespace velmor::qt {

// The host names of a hosts file ("/etc/hosts" format: an address, then
// names; "#" starts a comment), each once, in file order. A missing file
// gives none.
QStringList HostsFileNames(const QString& FileName);

// The names the dialog offers: the local host's name, "localhost", then the
// names of HostsFile, each once.
QStringList OfferedComputerNames(const QString& HostsFile = QStringLiteral("/etc/hosts"));

class TBrowseComputerDlg : public QDialog {
  Q_OBJECT

 public:
  // With HelpContext not 0 a "&Help" button is added; pressing it does nothing.
  TBrowseComputerDlg(QWidget* Parent, const QString& Title, const QString& ComputerName, int HelpContext,
                     const QStringList& Names);

  // The name chosen or typed, without surrounding blanks.
  QString ComputerName() const;
  QComboBox* NameBox() const { return FNames; }

 private:
  QComboBox* FNames;
  QDialogButtonBox* FButtons;
};

// Shows the dialog (through the dialog seams). OK with a name stores it in
// ComputerName and returns true; Cancel, or OK with an empty name, returns
// false and leaves ComputerName as it was.
bool BrowseComputer(QWidget* Parent, QString& ComputerName, const QString& Title, int HelpContext);

}  // namespace velmor::qt
