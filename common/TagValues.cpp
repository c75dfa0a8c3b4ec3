/*
 * Splits the text in one pass, gathering the current item while a flag tells whether commas are
 * data or separators. At each separator and at the end, finish trims and stores the item and
 * resets its state.
 */
#include "common/TagValues.h"

namespace velmor {

namespace {

bool Blank(char16_t ch) { return ch <= u' '; }

}  // namespace

std::vector<std::u16string> SplitTagValues(std::u16string_view Text) {
  std::vector<std::u16string> out;
  std::u16string item;
  // The quoted characters of the item (from, to): trimming stops at them.
  size_t quotedFrom = std::u16string::npos, quotedTo = 0;
  bool quoted = false;
  auto finish = [&] {
    size_t b = 0, e = item.size();
    while (b < e && b < quotedFrom && Blank(item[b])) ++b;
    while (e > b && e > quotedTo && Blank(item[e - 1])) --e;
    if (e > b) out.push_back(item.substr(b, e - b));
    item.clear();
    quotedFrom = std::u16string::npos;
    quotedTo = 0;
  };
  for (size_t i = 0; i < Text.size(); ++i) {
    const char16_t ch = Text[i];
    if (quoted) {
      if (ch == u'"' && i + 1 < Text.size() && Text[i + 1] == u'"') {
        item += u'"';
        ++i;
      } else if (ch == u'"') {
        quoted = false;
        continue;
      } else {
        item += ch;
      }
      // Positions are in item, where the quotes are gone. For `" a" ` item is " a " with the range
      // 0 to 2, so only the last blank is trimmed.
      if (quotedFrom == std::u16string::npos) quotedFrom = item.size() - 1;
      quotedTo = item.size();
    } else if (ch == u'"') {
      quoted = true;
    } else if (ch == u',') {
      finish();
    } else {
      item += ch;
    }
  }
  // Stores the last item, even when its quote was left open.
  finish();
  return out;
}

}  // namespace velmor
