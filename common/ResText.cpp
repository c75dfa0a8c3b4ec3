#include "common/ResText.h"

#include "common/SharedHook.h"

namespace velmor {

namespace {

TSharedHook<TResTranslator>& Translator() {
  static TSharedHook<TResTranslator> Hook;
  return Hook;
}

}  // namespace

std::u16string GetRes(std::u16string_view Russian) {
  // The translator runs outside the lock, so it may itself call GetRes.
  if (const auto Translate = Translator().Get()) return (*Translate)(Russian);
  return std::u16string(Russian);
}

void SetResTranslator(TResTranslator Translate) { Translator().Set(std::move(Translate)); }

}  // namespace velmor
