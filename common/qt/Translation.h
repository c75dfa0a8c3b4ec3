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

// Qt's own catalogues, where the system keeps them.
QString QtTranslationsFolder();

// Replaces Qt's own catalogues loaded before by those of Language from Folder:
// the texts of the Qt modules the programs use (standard dialogs, message
// boxes, context menus), "qtbase_<Language>.qm" and the rest. Returns how many
// were loaded; an empty Language loads none (Qt's English texts are shown).
int LoadQtTranslations(const QString& Language, const QString& Folder = QtTranslationsFolder());

// Removes the catalogues LoadTranslations and LoadQtTranslations loaded.
void UnloadTranslations();

// Chooses the program's language (the choice in "locale.ini", else LANG, else
// the system's) and loads its catalogues from the folder "locale" beside the
// program, and Qt's own catalogues of that language. Returns the language
// code used.
QString InstallTranslations();

// The translated resource text.
QString GetRes(std::u16string_view Russian);
QString GetRes(const QString& Russian);

// BoolToYesNo as QString.
QString BoolToYesNoQ(bool Value);

}  // namespace velmor::qt
