/*
 * Checks the conversions between UTF-8 and UTF-16, and GetRes, which passes a text through the
 * installed translator or returns it unchanged when there is none. The translator is shared by all
 * threads, so the tests that install one remove it before they end.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "common/ResText.h"
#include "common/Utf.h"

using namespace velmor;

TEST(Utf, RoundTripsEveryPlane) {
  // Covers UTF-8 lengths of one to four bytes; U+1F600 is a surrogate pair in UTF-16.
  const std::u16string Text = u"a\u00E9\u0416\u20AC\U0001F600z";
  const std::string Utf8 = ToUtf8(Text);
  EXPECT_EQ(Utf8, "a\xC3\xA9\xD0\x96\xE2\x82\xAC\xF0\x9F\x98\x80z");
  EXPECT_EQ(FromUtf8(Utf8), Text);
}

TEST(Utf, IllFormedInputBecomesReplacementCharacters) {
  struct Case {
    std::string Utf8;
    std::u16string Expected;
  };
  // A valid start that is cut short gives one U+FFFD for all its bytes, while a sequence that can
  // never be valid gives one for each byte.
  const Case Cases[] = {
      {"a\xFF" "b", u"a\uFFFDb"},
      {"\xC0\xAF", u"\uFFFD\uFFFD"},          // over-long form
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
      {"\xE2\x82", u"\uFFFD"},                 // cut short at the end
      {"\xE2\x82x", u"\uFFFDx"},
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
  };
  for (const Case& C : Cases) EXPECT_EQ(FromUtf8(C.Utf8), C.Expected);
  EXPECT_EQ(ToUtf8(std::u16string(1, char16_t(0xD800)) + u"x"), "\xEF\xBF\xBDx");
  EXPECT_EQ(ToUtf8(std::u16string(1, char16_t(0xDC00))), "\xEF\xBF\xBD");
}

TEST(ResText, IdentityUntilATranslatorIsInstalled) {
  EXPECT_EQ(GetRes(u"Кассовый чек"), u"Кассовый чек");
  SetResTranslator([](std::u16string_view S) { return u"<" + std::u16string(S) + u">"; });
  EXPECT_EQ(GetRes(u"Кассовый чек"), u"<Кассовый чек>");
  SetResTranslator(nullptr);
  EXPECT_EQ(GetRes(u"Кассовый чек"), u"Кассовый чек");
}

TEST(ResText, ReadersSeeOneTranslatorOrTheOtherWhileItChanges) {
  std::atomic<bool> Stop{false};
  std::atomic<int> Bad{0};
  std::thread Reader([&] {
    while (!Stop) {
      // One call for each round, as a second could already see the other translator.
      const std::u16string T = GetRes(u"x");
      if (T != u"x" && T != u"[x]") ++Bad;
    }
  });
  for (int i = 0; i < 2000; ++i) {
    SetResTranslator([](std::u16string_view S) { return u"[" + std::u16string(S) + u"]"; });
    SetResTranslator(nullptr);
  }
  Stop = true;
  // The thread uses Stop and Bad by reference, so it must end before they do.
  Reader.join();
  EXPECT_EQ(Bad, 0);
}
