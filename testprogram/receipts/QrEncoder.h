// The QR code of a text as a matrix of modules, the quiet zone of two
// modules on each side included (25 x 25 for a short text).
#pragma once

#include <string>
#include <vector>

namespace velmor {

class TQrEncoder {
 public:
  // Raises std::runtime_error with the encoder's message when the text does
  // not fit a QR code; the matrix is then left as it was.
  void SetData(const std::string& Utf8Text);

  int Rows() const { return FRows; }
  int Columns() const { return FColumns; }
  bool GetIsBlack(int Row, int Column) const {
    return FModules[static_cast<size_t>(Row) * static_cast<size_t>(FColumns) + static_cast<size_t>(Column)];
  }

 private:
  int FRows = 0, FColumns = 0;
  std::vector<bool> FModules;
};

}  // namespace velmor
