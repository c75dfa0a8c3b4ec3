// Translation of the programs' texts through Qt's translator.
//
// Resource texts (GetRes) are looked up in the context "ResText"; their source
// texts are Russian. Catalogues are the files "<name>_<language>.qm" in the
// folder "locale" beside the program; every catalogue of the chosen language
// is loaded.
#pragma once

#include <QString>

#include <string_view>

namespace velmor::qt {

// The context of resource texts in the catalogues.
inline constexpr const char* kResTextContext = "ResText";

// Makes GetRes translate through the application's translators.
void InstallResTranslator();

// Replaces the catalogues loaded before by every catalogue "*_<Language>.qm" of Folder into the application and
// installs the resource-text hook; returns how many catalogues were loaded.
// An empty Language loads none (the Russian source texts are shown).
int LoadTranslations(const QString& Folder, const QString& Language);

// Removes the catalogues LoadTranslations loaded.
void UnloadTranslations();

// Chooses the program's language (the choice in "locale.ini", else LANG, else
// the system's) and loads its catalogues from the folder "locale" beside the
// program. Returns the language code used ("" for the source texts).
QString InstallTranslations();

// The translated resource text.
QString GetRes(std::u16string_view Russian);
QString GetRes(const QString& Russian);

// BoolToYesNo as QString.
QString BoolToYesNoQ(bool Value);

}  // namespace velmor::qt
