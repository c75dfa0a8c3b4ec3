// The fast-payment operations and the QR code printed on the tape.
#include <gtest/gtest.h>

#include <fstream>

#include "EmuFixture.h"
#include "tests/support/QrPicture.h"

namespace emutest {
namespace {

using velmor::Currency;

// Both subjects share this fixture because the payment link and the printed code go through the
// same BarCode property.
class TallixTest : public EmuTest {
 protected:
  // The raw value counts ten-thousandths of a rouble, so one kopeck is 100 raw units: Rub(1050)
  // has the raw value 105000, that is 10.50.
  static Currency Rub(int64_t kopecks) { return Currency::FromRaw(kopecks * 100); }
  // A payment for the amount, queried until it is paid.
  static void PaidPayment(velmor::TVelmor& d, int64_t kopecks) {
    // The amount has to be in Summ1 before the payment is created. An ASSERT that fails here
    // leaves only this helper, not the test that called it.
    d.set_Summ1(Rub(kopecks));
    ASSERT_EQ(d.TallixCreatePayData(), 0);
    // A new payment passes through statuses 1, 2 and 3, one for each query, so the fourth query is
    // the one that reaches 4.
    for (int i = 0; i < 4; ++i) ASSERT_EQ(d.TallixGetPayStatus(), 0);
    ASSERT_EQ(d.TallixPayStatus(), 4);
  }
};

TEST_F(TallixTest, APaymentMovesToPaidOverQueriesOrEndsInErrorBySwitch) {
  const struct {
    const char* switches;
    bool fails;
  } cases[] = {{nullptr, false}, {R"({"tallixPaymentFails": true})", true}, {R"({"tallixPaymentFails": "yes"})", false}};
  for (const auto& [switches, fails] : cases) {
    SCOPED_TRACE(switches ? switches : "none");
    // The file is written before Com1() makes the driver, and truncation removes the switch of the
    // previous case.
    if (switches) std::ofstream(Dir() / "switches.json", std::ios::trunc) << switches;
    auto d = Com1();
    // Only the third case gets here: its switch is the text "yes" and not a Boolean, so the
    // payment must still end as paid.
    if (switches && !fails) {  // a wrong value is named, and ignored
      ASSERT_EQ(d->GetShortECRStatus(), 0);
      EXPECT_NE(Narrow(d->ResultCodeDescription()).find("tallixPaymentFails"), std::string::npos)
          << Narrow(d->ResultCodeDescription());
    }
    d->set_Summ1(Rub(1050));
    ASSERT_EQ(d->TallixCreatePayData(), 0);
    // The id is copied now because the link in BarCode is expected to end with exactly this text.
    const std::u16string server = d->TallixServerPaymentID();
    EXPECT_EQ(server.size(), 32u);
    EXPECT_EQ(d->TallixClientPaymentID().size(), 16u);
    EXPECT_EQ(d->BarCode(), u"https://qr.example.test/" + server);
    EXPECT_FALSE(d->TallixProcessingResponse().empty());
    std::vector<int> statuses;
    std::vector<bool> finals;
    // The fifth query goes one past the final status, to show that the payment stays there.
    for (int i = 0; i < 5; ++i) {
      ASSERT_EQ(d->TallixGetPayStatus(), 0);
      statuses.push_back(d->TallixPayStatus());
      finals.push_back(d->TallixIsStatusFinal());
    }
    const int last = fails ? 5 : 4;
    EXPECT_EQ(statuses, (std::vector<int>{1, 2, 3, last, last}));
    EXPECT_EQ(finals, (std::vector<bool>{false, false, false, true, true}));
    d->set_Summ1(Rub(0));
    EXPECT_NE(d->TallixCreatePayData(), 0);  // no amount, no payment
    // Raw 105 is 1.05 kopecks. It is above zero, so it is refused for not being a whole number of
    // kopecks.
    d->set_Summ1(Currency::FromRaw(105));    // a hundredth of a kopeck
    EXPECT_NE(d->TallixCreatePayData(), 0);
  }
}

// One driver carries the state through the whole test: a payment is cancelled first, then a second
// one is paid and refunded in parts.
TEST_F(TallixTest, CancelAndRefundDependOnThePaymentsState) {
  auto d = Com1();
  EXPECT_EQ(d->TallixGetPayStatus(), 0x34);  // no payment yet
  EXPECT_EQ(d->TallixCancel(), 0x34);

  d->set_Summ1(Rub(500));
  ASSERT_EQ(d->TallixCreatePayData(), 0);
  // TallixRefund finds its payment by this property and takes its amount from Summ1, so both are
  // set before the call.
  d->set_TallixServerPaymentID(d->TallixServerPaymentID());
  d->set_Summ1(Rub(500));
  EXPECT_EQ(d->TallixRefund(), 0x73);  // not paid
  // One query brings the payment to status 1, which is not final, so the cancel succeeds and moves
  // it to 6.
  ASSERT_EQ(d->TallixGetPayStatus(), 0);
  ASSERT_EQ(d->TallixCancel(), 0);
  EXPECT_EQ(d->TallixPayStatus(), 6);
  EXPECT_TRUE(d->TallixIsStatusFinal());
  EXPECT_EQ(d->TallixCancel(), 0x73);  // already final

  PaidPayment(*d, 1050);
  // The first step overwrites the id property with an unknown one, so the real id is kept for the
  // steps after it.
  const std::u16string server = d->TallixServerPaymentID();
  EXPECT_EQ(d->TallixCancel(), 0x73);  // a paid payment is refunded, not cancelled
  const struct {
    std::u16string id;
    int64_t kopecks;
    int code, status;
    bool final;
  } steps[] = {
      {u"AD000", 100, 0x34, 4, true},  // an unknown id
      {server, 1051, 0x33, 4, true},   // above the amount
      {server, 500, 0, 7, false},
      {server, 551, 0x33, 7, false},   // above what is left
      {server, 550, 0, 8, true},
      {server, 1, 0x73, 8, true},      // nothing left
  };
  // The steps run on one payment, so their order matters. Of 1050, a refund of 500 leaves 550; 551
  // is then refused, 550 brings the rest to zero, and even 1 is too late. A refused step leaves
  // the status and the final flag as they were.
  for (const auto& s : steps) {
    SCOPED_TRACE(s.kopecks);
    d->set_TallixServerPaymentID(s.id);
    d->set_Summ1(Rub(s.kopecks));
    EXPECT_EQ(d->TallixRefund(), s.code);
    EXPECT_EQ(d->TallixPayStatus(), s.status);
    EXPECT_EQ(d->TallixIsStatusFinal(), s.final);
  }
}

TEST_F(TallixTest, PaymentsByLinkNeedTheRegistersOwnLinkWhichSaveParamsKeeps) {
  std::u16string link;
  {
    auto d = Com1();
    d->set_Summ1(Rub(100));
    // The link has the right form, but this register has not made it, so the form alone is not
    // enough.
    d->set_TallixCashRegisterCode(u"https://qr.example.test/AS0000000000000000?type=01");
    EXPECT_EQ(d->TallixCreatePayDataByCode(), 0x33);  // no link of this register
    ASSERT_EQ(d->TallixCreateCashRegisterCode(), 0);
    link = d->TallixCashRegisterCode();
    EXPECT_EQ(link.rfind(u"https://qr.example.test/AS", 0), 0u);
    ASSERT_EQ(d->TallixCreatePayDataByCode(), 0);
    EXPECT_EQ(d->TallixServerPaymentID().size(), 32u);
    // The link must be saved before this block ends, because the driver that holds it is destroyed
    // there.
    ASSERT_EQ(d->SaveParams(), 0);

    auto other = NewDriver();  // the register on COM3 did not make it
    other->set_ConnectionType(0);
    other->set_ComNumber(3);
    other->set_BaudRate(2);
    other->set_Summ1(Rub(100));
    other->set_TallixCashRegisterCode(link);
    EXPECT_EQ(other->TallixCreatePayDataByCode(), 0x33);
  }
  auto fresh = NewDriver();  // a new control in a new world
  // No connection is set and no call is made before this read, so the link can only come from the
  // saved parameters.
  EXPECT_EQ(fresh->TallixCashRegisterCode(), link);
}

TEST_F(TallixTest, TheQrCodeIsAPictureOnTheTape) {
  auto d = Com1();
  const std::u16string text = u"https://qr.example.test/AD1234567890";
  d->set_BarCode(text);
  d->set_BarcodeType(3);
  // Parameter 3 is the module size in dots, which is why the height must divide by 4. Parameter 5
  // is the error-correction level.
  d->set_BarcodeParameter3(4);
  d->set_BarcodeParameter5(1);
  const struct {
    int alignment;
    bool left, right;  // dots at the head's left or right edge
  } cases[] = {{1, true, false}, {2, false, true}, {0, false, false}};
  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.alignment);
    d->set_BarcodeAlignment(c.alignment);
    ASSERT_EQ(d->LoadAndPrint2DBarcode(), 0);
    char name[16];
    // Pictures are numbered from 1 in the order of printing, so the counter is raised before the
    // name is built.
    std::snprintf(name, sizeof name, "%06d.pbm", ++number);
    const auto picture = velmor::test::ReadPbm(Dir() / "tape-com1-images" / name);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 576);
    EXPECT_EQ(picture->height % 4, 0);
    EXPECT_EQ(velmor::test::DecodeQr(*picture), Narrow(text));
    // The quiet zone is two modules (8 dots) wide.
    auto blackIn = [&](int from, int to) {
      for (int y = 0; y < picture->height; ++y)
        for (int x = from; x < to; ++x)
          if (picture->pixels[static_cast<size_t>(y * picture->width + x)] == 0) return true;
      return false;
    };
    // Dots 0 to 7 are the quiet zone, so column 8 is the first that can be black. On the right the
    // zone is 568 to 575, and the column before it is 567.
    EXPECT_EQ(blackIn(8, 9), c.left);
    EXPECT_EQ(blackIn(576 - 9, 576 - 8), c.right);
  }
  const std::string tape = ReadFileBytes(Dir() / "tape-com1.txt");
  EXPECT_NE(tape.find("[image 000003.pbm 576x"), std::string::npos) << tape;

  // A higher error-correction level makes a larger code.
  d->set_BarcodeParameter5(3);
  ASSERT_EQ(d->LoadAndPrint2DBarcode(), 0);
  EXPECT_GT(velmor::test::ReadPbm(Dir() / "tape-com1-images" / "000004.pbm")->height,
            velmor::test::ReadPbm(Dir() / "tape-com1-images" / "000001.pbm")->height);

  // Each row spoils one value of the good set 3, 4, 1. At 40 dots a module even the smallest code,
  // 21 modules, would need 840 dots on a line of 576.
  const struct {
    int type, module, level;
    int code;
  } bad[] = {{7, 4, 1, 0x33}, {3, 0, 1, 0x33}, {3, 4, 4, 0x33}, {3, 40, 1, 0x33}};
  for (const auto& b : bad) {
    d->set_BarcodeType(b.type);
    d->set_BarcodeParameter3(b.module);
    d->set_BarcodeParameter5(b.level);
    EXPECT_EQ(d->LoadAndPrint2DBarcode(), b.code) << b.type << " " << b.module << " " << b.level;
  }
  // Type, module and level are valid again, so the length of the text is the only cause of the
  // refusal.
  d->set_BarcodeType(3);
  d->set_BarcodeParameter3(2);
  d->set_BarcodeParameter5(0);
  d->set_BarCode(std::u16string(3000, u'x'));  // more than a QR code holds
  EXPECT_EQ(d->LoadAndPrint2DBarcode(), 0x33);
  // Four pictures were printed, so a fifth file would mean that one of the refused calls had still
  // drawn something.
  EXPECT_FALSE(fs::exists(Dir() / "tape-com1-images" / "000005.pbm"));
}

}  // namespace
}  // namespace emutest
