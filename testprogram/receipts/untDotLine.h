// Pictures as the register's dot lines: 8 dots a byte, byte k holding the
// columns 8k to 8k+7 with the leftmost in the least significant bit; a dot
// exactly where the pixel is pure black (alpha ignored). And the two ways of
// making a picture black and white first.
#pragma once

#include <QImage>

#include <cstdint>
#include <functional>
#include <string>

namespace velmor::DotLine {

// Bytes of a row in the extended-graphics buffer (buffer type 0) and in the
// 512-dot buffer (any other type).
constexpr int kExtendedBytes = 40;
constexpr int kWideBytes = 64;

// Packs the first min(Width, 8 * Bytes) pixels of Row into Out[0 .. Bytes):
// bit j of byte k is set exactly when pixel 8k + j is black; the bytes past
// the picture's right edge are 0.
void PackRow(const uint32_t* Row, int Width, uint8_t* Out, int Bytes);

// The bytes of a row: 40 for buffer type 0, else 64; trimmed to
// ceil(Width / 8) when that is fewer.
int LineBytes(int Width, int BufferType, bool Trim);

// The picture converted once to Format_RGB32 (no copy when it is already).
QImage Rgb32(const QImage& Image);

// Row Y of the picture as dot-line bytes, one character a byte. A picture of
// another format than RGB32 or ARGB32 is read through an RGB32 copy of the row.
std::string GetLineData(const QImage& Image, int Y, int BufferType, bool Trim);

// The trimmed dot lines of Count rows from the 1-based FirstRow, one after
// the other; Done is set when the block reaches the last row, Rows is the
// number of rows returned.
std::string GetBlockData(const QImage& Image, int BufferType, int FirstRow, int Count, bool& Done, int& Rows);

// How many lines of BytesPerLine fit a command of MaxCmdLength bytes with
// Overhead bytes of its own; 0 when not one does.
int LinesPerBlock(int MaxCmdLength, int Overhead, int BytesPerLine);

// Dot-line bytes as the text of LineData, through the Windows-1251 table.
std::u16string LineText(const std::string& Bytes);

// Called after each column (Done of Total); false stops the conversion and
// leaves the picture as it was.
using TProgress = std::function<bool(int Done, int Total)>;

// Global mean threshold: a pixel darker (R² + G² + B²) than the picture's
// mean becomes black, every other white; the picture ends in Format_Mono.
// An empty picture is left as it is. False when stopped.
bool MonochromeImage(QImage& Image, const TProgress& Progress = {});

// Neighbourhood test: a pixel becomes black exactly when 8 times its level
// (R + G + B) is below the sum of its eight neighbours' levels, the outer
// frame white; decided on the picture as it was. Format_Mono at the end; an
// empty picture is left as it is. The progress runs over twice the width.
bool MonochromeImage2(QImage& Image, const TProgress& Progress = {});

}  // namespace velmor::DotLine
