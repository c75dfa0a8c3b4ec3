// Resource texts: the Russian source text of a resource string goes in, its
// translation comes out. The translation itself is installed by the program
// (the Qt layer installs its translator); with none installed the text is
// returned as it stands.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace velmor {

using TResTranslator = std::function<std::u16string(std::u16string_view)>;

// The translated text of a resource string, or its own text.
std::u16string GetRes(std::u16string_view Russian);

// Installs the translation used by GetRes; an empty function restores the
// identity. Safe against concurrent GetRes calls.
void SetResTranslator(TResTranslator Translator);

}  // namespace velmor
