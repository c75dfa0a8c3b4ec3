// Text files as the programs write and read them: written in Windows-1251
// with CR LF line ends and no byte-order mark; read with byte-order-mark
// detection (UTF-8, UTF-16 LE, UTF-16 BE), otherwise as Windows-1251.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/FileUtils.h"

namespace velmor {

// A text file that cannot be created, written or read (EFCreateError or
// EFOpenError).
using ETextFileError = EFileError;

// The text of file bytes: the encoding named by a leading byte-order mark
// (which is dropped), else Windows-1251.
std::u16string DecodeTextBytes(std::string_view Bytes);

// Text split into lines at CR LF, LF or CR; a line break at the very end
// makes no empty last line. The views point into Text.
std::vector<std::u16string_view> SplitLineViews(std::u16string_view Text);
std::vector<std::u16string> SplitLines(std::u16string_view Text);

// Every line followed by CR LF, in Windows-1251 ("?" for characters it
// lacks).
std::string EncodeTextLines(const std::vector<std::u16string>& Lines);

// Writes Lines, replacing the file through WriteFileAtomically: a failure
// leaves the old file as it was. Raises EFCreateError.
void SaveLinesToFile(const std::string& FileName, const std::vector<std::u16string>& Lines);

// The lines of a report a user saves: every line followed by CR LF, in
// Windows-1251 when every character fits it, otherwise in UTF-8 after a
// byte-order mark, so nothing is lost. Files a peer program reads keep the
// strict Windows-1251 form of EncodeTextLines. Replaces the file as
// SaveLinesToFile does.
std::string EncodeMemoLines(const std::vector<std::u16string>& Lines);
void SaveMemoLinesToFile(const std::string& FileName, const std::vector<std::u16string>& Lines);

// Writes Text with its line breaks (CR LF, LF or CR) made CR LF; like
// SaveLinesToFile of SplitLines(Text).
void SaveTextToFile(const std::string& FileName, std::u16string_view Text);

// Reads a whole file; raises EFOpenError when it cannot be opened or read.
std::vector<std::u16string> LoadLinesFromFile(const std::string& FileName);
std::u16string LoadTextFromFile(const std::string& FileName);

}  // namespace velmor
