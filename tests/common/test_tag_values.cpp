/*
 * Checks how SplitTagValues cuts a text into items: commas separate, blanks around an item are
 * trimmed, and double quotes protect the commas and blanks inside them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/TagValues.h"
#include "common/Utf.h"

using namespace velmor;

TEST(TagValues, CommasAloneSeparateAndEmptyItemsAreDropped) {
  struct Case {
    std::u16string Text;
    std::vector<std::u16string> Items;
  };
  // Inside quotes a doubled quote stands for one, and a quote left open runs to the end.
  const Case Cases[] = {
      {u"1, 2", {u"1", u"2"}},
      {u"", {}},
      {u" \t ", {}},
      {u"a,,b", {u"a", u"b"}},
      {u"a,", {u"a"}},
      {u",", {}},
      {u"\"x, y\",z", {u"x, y", u"z"}},
      {u" a , b ", {u"a", u"b"}},
      {u"+7 999 123 45 67", {u"+7 999 123 45 67"}},
      {u"+7 999\t123,\r\n8 800", {u"+7 999\t123", u"8 800"}},
      {u"\" x \"", {u" x "}},              // quoted blanks are kept
      {u"\"say \"\"hi\"\"\",b", {u"say \"hi\"", u"b"}},
      {u"\"open, never closed", {u"open, never closed"}},
      {u"\"\",a", {u"a"}},
  };
  for (const Case& c : Cases) EXPECT_EQ(SplitTagValues(c.Text), c.Items) << ToUtf8(c.Text);
}
