// The add-in's log file.
//
// The log stays off until the host first asks for a method name; from then on
// every line of the add-in goes to one file in the user's state folder:
// $XDG_STATE_HOME/lintara/lintara.log, else ~/.local/state/lintara/lintara.log.
// LINTARA_LOG_FILE overrides the path, and a file named there is switched on
// at the first call of any entry, so that even a failure to create the driver
// reaches it; its value "off" keeps the log off.
// Folders are created private (0700), the file too (0600); it rolls over at
// 10 MiB into three numbered copies.
#pragma once

#include <string>
#include <string_view>

namespace lintara {

// The path the log goes to, empty when it is switched off or no home folder
// is known.
std::string AddinLogPath();

// Switches the log on (unless it is configured off), creating its folder.
void AddinLogOn();

// Called first by every entry of the library: switches on the log file named
// in LINTARA_LOG_FILE once, at the first call.
void AddinLogAtEntry();

// One debug line, written only while the log is on.
void AddinLogDebug(std::u16string_view Text);

}  // namespace lintara
