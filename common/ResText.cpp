#include "common/ResText.h"

#include <memory>
#include <mutex>

namespace velmor {

namespace {

std::mutex& TranslatorLock() {
  static std::mutex Lock;
  return Lock;
}

std::shared_ptr<const TResTranslator>& TranslatorSlot() {
  static std::shared_ptr<const TResTranslator> Slot;
  return Slot;
}

}  // namespace

std::u16string GetRes(std::u16string_view Russian) {
  std::shared_ptr<const TResTranslator> Translator;
  {
    std::lock_guard<std::mutex> Guard(TranslatorLock());
    Translator = TranslatorSlot();
  }
  // The translator runs outside the lock, so it may itself call GetRes.
  if (Translator && *Translator) return (*Translator)(Russian);
  return std::u16string(Russian);
}

void SetResTranslator(TResTranslator Translator) {
  std::shared_ptr<const TResTranslator> Next;
  if (Translator) Next = std::make_shared<const TResTranslator>(std::move(Translator));
  std::lock_guard<std::mutex> Guard(TranslatorLock());
  TranslatorSlot() = std::move(Next);
}

}  // namespace velmor
