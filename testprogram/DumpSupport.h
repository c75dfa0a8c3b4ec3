// Memory dumps as the dump pages show, save and compare them.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>

#include <string>

namespace velmor {

// The block in lines of 16 bytes, each byte two upper-case hex digits and a
// blank (so a line ends in a blank); an empty block gives one empty line.
QStringList dumpHexLines(const std::string& Bytes);

// Makes Bytes the whole content of FileName, all or nothing; raises
// EFCreateError with the name and the system's reason.
void writeBinaryFile(const QString& FileName, const std::string& Bytes);

// Whether the file holds exactly Dump: sizes first (a file of another size is
// not read), then the content in chunks of 1 MiB. Raises EFOpenError with
// the name and the system's reason.
bool dumpEqualsFile(const std::string& Dump, const QString& FileName);

// The dump as a grid of 17 columns: the offset "%.6X" of each row of 16
// bytes, then its bytes "%.2X", empty cells after the last byte. At least
// one row. Each cell is made when it is shown.
class DumpModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit DumpModel(std::string Dump, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  const std::string& Dump() const { return FDump; }

 private:
  std::string FDump;
};

}  // namespace velmor
