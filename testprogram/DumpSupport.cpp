/*
 * Formats a block of bytes as hex for display, saves it to a file and compares it with one. The
 * text lines and the grid model both cut the block into rows of 16 and format through HexByte, so
 * their digits agree. The model holds its own string and computes cells from it on request. The
 * file functions throw when opening or writing fails, while differing content is just a false
 * result.
 */
#include "testprogram/DumpSupport.h"

#include "common/FileUtils.h"
#include "common/qt/QtText.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

namespace velmor {

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

QString HexByte(uint8_t b) {
  const QChar s[2] = {QChar(kDigits[b >> 4]), QChar(kDigits[b & 15])};
  return QString(s, 2);
}

std::u16string Reason(const QString& FileName, const QString& Why) {
  return (FileName + ": " + Why).toStdU16String();
}

}  // namespace

QStringList dumpHexLines(const std::string& Bytes) {
  QStringList lines;
  size_t i = 0;
  // The body runs before the test, so an empty block still yields a line; 17 bytes give lines of
  // 16 and 1.
  do {
    QString line;
    const size_t end = std::min(Bytes.size(), i + 16);
    for (; i < end; ++i) line += HexByte(static_cast<uint8_t>(Bytes[i])) + ' ';
    lines << line;
  } while (i < Bytes.size());
  return lines;
}

void writeBinaryFile(const QString& FileName, const std::string& Bytes) {
  QSaveFile file(FileName);
  if (!file.open(QIODevice::WriteOnly)) throw EFCreateError(Reason(FileName, file.errorString()));
  // A short write skips commit, and without commit QSaveFile leaves an existing target file
  // untouched.
  if (file.write(Bytes.data(), static_cast<qint64>(Bytes.size())) != static_cast<qint64>(Bytes.size()) ||
      !file.commit())
    throw EFCreateError(Reason(FileName, file.errorString()));
}

bool dumpEqualsFile(const std::string& Dump, const QString& FileName) {
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly)) throw EFOpenError(Reason(FileName, file.errorString()));
  if (file.size() != static_cast<qint64>(Dump.size())) return false;
  constexpr qint64 kChunk = 1 << 20;
  // At least one byte, so the buffer is never empty even for an empty file.
  std::vector<char> chunk(static_cast<size_t>(std::min<qint64>(kChunk, std::max<qint64>(1, file.size()))));
  qint64 offset = 0;
  while (offset < file.size()) {
    const qint64 n = file.read(chunk.data(), static_cast<qint64>(chunk.size()));
    if (n < 0) throw EFOpenError(Reason(FileName, file.errorString()));
    if (n == 0) return false;  // shorter than it said
    if (std::memcmp(chunk.data(), Dump.data() + offset, static_cast<size_t>(n)) != 0) return false;
    offset += n;
  }
  // One more byte here means the file is longer than Dump, hence not equal.
  char extra;
  return file.read(&extra, 1) == 0;
}

DumpModel::DumpModel(std::string Dump, QObject* parent) : QAbstractTableModel(parent), FDump(std::move(Dump)) {}

int DumpModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  // Rounds up: 17 bytes give (17 + 15) / 16 = 2 rows.
  return static_cast<int>(std::max<size_t>(1, (FDump.size() + 15) / 16));
}

int DumpModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 17; }

QVariant DumpModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || role != Qt::DisplayRole) return {};
  const size_t row = static_cast<size_t>(index.row());
  if (index.column() == 0) {
    const QString offset = QString::number(static_cast<qulonglong>(row * 16), 16).toUpper();
    return offset.rightJustified(6, u'0');
  }
  // Column 0 is the offset, so bytes start at column 1: row 1, column 3 shows byte 18.
  const size_t at = row * 16 + static_cast<size_t>(index.column() - 1);
  if (at >= FDump.size()) return QString();
  return HexByte(static_cast<uint8_t>(FDump[at]));
}

QVariant DumpModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) return section;
  // The offset column has no title; columns 1 to 16 are titled 00 to 0F.
  if (section <= 0 || section > 16) return QString();
  return HexByte(static_cast<uint8_t>(section - 1));
}

}  // namespace velmor
