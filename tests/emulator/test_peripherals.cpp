/*
 * Drives the cash drawer and the receipt presenter of the default com1 register and checks both
 * the result codes and the sensors. Sensor properties are compared after a fresh GetECRStatus.
 */
#include <gtest/gtest.h>

#include "EmuFixture.h"

namespace emutest {
namespace {

class PeripheralsTest : public EmuTest {};

TEST_F(PeripheralsTest, DrawersZeroAndOneOpenAndTheStatusShowsItOthersAreRefused) {
  auto d = Com1();
  ASSERT_EQ(d->GetECRStatus(), 0);
  EXPECT_FALSE(d->IsDrawerOpen());
  // The refused numbers come first, so the closed drawer below shows that a refusal opens nothing.
  for (int n : {2, -1, 255}) {
    d->set_DrawerNumber(n);
    EXPECT_EQ(d->OpenDrawer(), 0x33) << n;
  }
  ASSERT_EQ(d->GetECRStatus(), 0);
  EXPECT_FALSE(d->IsDrawerOpen());
  for (int n : {0, 1}) {
    d->set_DrawerNumber(n);
    EXPECT_EQ(d->OpenDrawer(), 0) << n;
  }
  ASSERT_EQ(d->GetECRStatus(), 0);
  EXPECT_TRUE(d->IsDrawerOpen());
  // The state is the device's: a second control sees it.
  auto other = Com1();
  ASSERT_EQ(other->GetECRStatus(), 0);
  EXPECT_TRUE(other->IsDrawerOpen());
}

TEST_F(PeripheralsTest, AModelWithoutAPresenterRefusesItsCommandsAndACutLeavesTheSensorsClear) {
  auto d = Com1();
  // Type 3 gets 0x37 here but 0x33 with a presenter, so the missing presenter is noticed before
  // the type's range.
  for (int type : {0, 1, 2, 3}) {
    d->set_ReceiptOutputType(type);
    EXPECT_EQ(d->OutputReceipt(), 0x37) << type;
  }
  EXPECT_EQ(d->OpenScreen(), 0x37);
  EXPECT_EQ(d->CloseScreen(), 0x37);
  ASSERT_EQ(d->CutCheck(), 0);
  ASSERT_EQ(d->GetECRStatus(), 0);
  EXPECT_FALSE(d->PresenterIn());
  EXPECT_FALSE(d->PresenterOut());
}

}  // namespace
}  // namespace emutest
