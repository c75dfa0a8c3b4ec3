/*
 * Loads small generated files as a printer font and checks what the register then reports about
 * it. Each test writes a file into the fixture's directory, hands its path to a control through
 * FileName, calls LoadFont, and then asks for the font's hash or metrics. The loaded font belongs
 * to the register and not to the control, so a load stays visible to other controls until another
 * load or ResetFont.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "EmuFixture.h"

namespace emutest {
namespace {

class FontLoadTest : public EmuTest {
 protected:
  std::u16string WriteFile(const std::string& name, const std::string& bytes) const {
    const fs::path p = Dir() / name;
    // The stream is a temporary, destroyed at the end of this statement, so the bytes are flushed
    // and the file closed before the path is returned. Binary mode keeps the bytes, and so their
    // CRC, unchanged.
    std::ofstream(p, std::ios::binary) << bytes;
    return velmor::FromUtf8(p.string());
  }
};

TEST_F(FontLoadTest, ALoadedFontHasTheCrcOfItsBytesUntilItIsReset) {
  auto d = Com1();
  EXPECT_NE(d->ReadFontHash(), 0) << "no font loaded yet";
  d->set_FileName(WriteFile("a.spf", "123456789"));
  ASSERT_EQ(d->LoadFont(), 0);
  ASSERT_EQ(d->ReadFontHash(), 0);
  // CBF43926 is the standard CRC-32 check value for the nine ASCII digits 123456789, so the
  // expected hash does not depend on this code.
  EXPECT_EQ(d->FontHashHex(), u"CBF43926");

  // The font is the register's: another control reads the same hash, and a
  // font of exactly 64 KiB replaces it.
  auto other = Com1();
  ASSERT_EQ(other->ReadFontHash(), 0);
  EXPECT_EQ(other->FontHashHex(), u"CBF43926");
  d->set_FileName(WriteFile("b.spf", std::string(64 * 1024, '\0')));
  ASSERT_EQ(d->LoadFont(), 0);
  ASSERT_EQ(other->ReadFontHash(), 0);
  EXPECT_NE(other->FontHashHex(), u"CBF43926");
  EXPECT_EQ(other->FontHashHex().size(), 8u);

  ASSERT_EQ(d->ResetFont(), 0);
  EXPECT_NE(d->ReadFontHash(), 0);
}

TEST_F(FontLoadTest, TheLoadedFontIsFontNineOfTheMetricsWhileItIsLoaded) {
  auto d = Com1();
  d->set_FontType(9);
  EXPECT_EQ(d->GetFontMetrics(), 0x33) << "no font 9 before a load";
  d->set_FileName(WriteFile("a.spf", "123456789"));
  ASSERT_EQ(d->LoadFont(), 0);
  d->set_FontType(1);
  ASSERT_EQ(d->GetFontMetrics(), 0);
  const int width = d->PrintWidth(), count = d->FontCount();
  d->set_FontType(9);
  ASSERT_EQ(d->GetFontMetrics(), 0);
  EXPECT_EQ(d->PrintWidth(), width);
  EXPECT_GT(d->CharWidth(), 0);
  EXPECT_EQ(d->FontCount(), count) << "the model's own fonts are still counted";
  d->set_FontType(8);
  EXPECT_EQ(d->GetFontMetrics(), 0x33) << "no other font appears";
  ASSERT_EQ(d->ResetFont(), 0);
  d->set_FontType(9);
  EXPECT_EQ(d->GetFontMetrics(), 0x33);
}

TEST_F(FontLoadTest, AMissingEmptyOrOversizedFileIsRefusedAndKeepsTheLoadedFont) {
  auto d = Com1();
  d->set_FileName(WriteFile("good.spf", "123456789"));
  ASSERT_EQ(d->LoadFont(), 0);
  const std::u16string names[] = {
      velmor::FromUtf8((Dir() / "missing.spf").string()),
      WriteFile("empty.spf", ""),
      WriteFile("big.spf", std::string(64 * 1024 + 1, 'x')),
      velmor::FromUtf8(Dir().string()),
  };
  for (const auto& name : names) {
    d->set_FileName(name);
    EXPECT_NE(d->LoadFont(), 0) << Narrow(name);
  }
  // Asking the register again makes the check cover the font it holds, not a hash left in the
  // control.
  ASSERT_EQ(d->ReadFontHash(), 0);
  EXPECT_EQ(d->FontHashHex(), u"CBF43926");
}

}  // namespace
}  // namespace emutest
