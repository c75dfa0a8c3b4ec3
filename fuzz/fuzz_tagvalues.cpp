// The values of a multi-value tag field as a user types them: no item is
// empty, none starts or ends with an unquoted blank, and a text without
// quotes splits exactly at its commas.
#include "common/TagValues.h"
#include "fuzz/FuzzSupport.h"

using namespace velmor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::u16string Text = fuzz::Units(fuzz::Bytes(Data, Size));
  const std::vector<std::u16string> Items = SplitTagValues(Text);
  size_t chars = 0;
  for (const auto& item : Items) {
    fuzz::Check(!item.empty(), "no empty item");
    chars += item.size();
  }
  fuzz::Check(chars <= Text.size(), "items hold no more than the text");
  if (Text.find(u'"') == std::u16string::npos) {
    for (const auto& item : Items) {
      fuzz::Check(item.find(u',') == std::u16string::npos, "an unquoted comma always separates");
      fuzz::Check(item.front() > u' ' && item.back() > u' ', "items are trimmed");
    }
    // Splitting the items joined again gives the same items.
    std::u16string joined;
    for (const auto& item : Items) joined += (joined.empty() ? u"" : u",") + item;
    fuzz::Check(SplitTagValues(joined) == Items, "joined items split the same");
  }
  return 0;
}
