// OFD parameter templates: XML files of nine values in a folder shared by
// the computer's users.
//
// The folder is "TestVelmor/Regalis/Templates" below the computer's common
// data folder (the first system folder of XDG_DATA_DIRS, usually
// /usr/local/share). That folder is often read-only for a user, so templates
// are also listed from, and saved into, the same path below the user's own
// data folder. REGALIS_TEMPLATE_DIR names one folder for both instead.
#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace wizard {

// The element names in file order.
inline constexpr std::array<const char*, 9> kTemplateElements = {
    "OFDServer", "OFDPort", "OFDName", "OFDUrl", "INNOFD", "TaxOfficeURL", "ServerKM", "PortKM", "SenderEmail"};
// Files larger than this are refused.
inline constexpr qint64 kMaxTemplateSize = 64 * 1024;

using TOFDTemplate = std::array<QString, 9>;

// The shared folder (may not exist).
QString TemplateFolder();
// The user's folder (may not exist); equal to TemplateFolder with the override.
QString UserTemplateFolder();
// Where a new template is saved: the shared folder when it is writable,
// else the user's folder (created when missing).
QString SaveTemplateFolder();
// Every "*.xml" file directly in the shared folder, then in the user's.
QStringList TemplateFiles();

// Reads the whole file; raises with the reason when it cannot be read, is
// too large or is not well-formed. Nothing (and no error) when the root
// element OFDParams is missing. Elements that are absent give empty texts.
std::optional<TOFDTemplate> LoadTemplate(const QString& FileName);
// Writes the template (XML 1.0, UTF-8, indented); raises when it cannot.
void SaveTemplate(const QString& FileName, const TOFDTemplate& Values);

}  // namespace wizard
