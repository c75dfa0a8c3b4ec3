/*
 * Takes the fiscal storage through its life: registration, re-registration, reports, closing of
 * the fiscal mode, and reloading from the state file. Each test makes a driver, fills in its
 * properties, runs a command and reads the answer back from the same properties, then often asks
 * again through another command or a table to see that both agree. Some tests edit the state file
 * before making a driver, which then starts from the changed state. Refusals matter as much as
 * successes here: a refused command must leave the life state and the document counter as they
 * were.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>

#include "FiscalFixture.h"
#include "common/OKPKeyUpdate.h"

namespace emutest {
namespace {

TEST_F(FiscalTest, FreshStorageRegistersOnceAndReportsFiscalMode) {
  auto d = Com1();
  // Life states used in these tests: 1 is a fresh storage, 3 a registered one, 7 a closed one with
  // documents still to be sent, and 15 a closed one with nothing left to send.
  EXPECT_EQ(LifeState(*d), 1);
  EXPECT_EQ(d->DocumentNumber(), 0);
  ASSERT_EQ(d->FNGetSerial(), 0);
  const std::u16string fnSerial = d->SerialNumber();
  EXPECT_EQ(fnSerial.size(), 16u);

  d->set_TableNumber(18);
  d->set_RowNumber(1);
  d->set_FieldNumber(12);
  d->set_ValueOfFieldString(u"7704211201");  // the OFD's INN, written before the report
  ASSERT_EQ(d->WriteTable(), 0);
  // Table and row stay selected from the write above, so only the field changes; the read of field
  // 3 further down depends on this too. The 5 written here comes back as WorkModeEx after
  // registration.
  d->set_FieldNumber(21);
  d->set_ValueOfFieldInteger(5);
  ASSERT_EQ(d->WriteTable(), 0);

  // The tax systems are a bit mask: 1 | 4 is read back as TaxType 5. The last argument is the work
  // mode, read back as 0x20.
  SetRegistration(*d, kINN, 1 | 4, 0x20);
  ASSERT_EQ(d->FNBuildRegistrationReport(), 0) << Narrow(d->ResultCodeDescription());
  EXPECT_EQ(d->DocumentNumber(), 1);
  // The property is a signed 32-bit number, so a sign with the top bit set would read as negative.
  // The cast gives the unsigned value that the string form and the tape show.
  const uint32_t sign = static_cast<uint32_t>(d->FiscalSign());
  EXPECT_NE(sign, 0u);
  EXPECT_EQ(Narrow(d->FiscalSignAsString()), std::to_string(sign));

  EXPECT_EQ(LifeState(*d), 3);
  EXPECT_EQ(d->DocumentNumber(), 1);
  EXPECT_EQ(d->FNCurrentDocument(), 0);

  ASSERT_EQ(d->FNGetFiscalizationResult(), 0);
  EXPECT_EQ(d->INN(), kINN);
  EXPECT_EQ(d->KKTRegistrationNumber(), RnmFor(*d, kINN));
  EXPECT_EQ(d->TaxType(), 5);
  EXPECT_EQ(d->WorkMode(), 0x20);
  EXPECT_EQ(d->WorkModeEx(), 5);
  EXPECT_EQ(d->INNOFD(), u"7704211201");
  EXPECT_EQ(d->DocumentNumber(), 1);
  EXPECT_EQ(static_cast<uint32_t>(d->FiscalSign()), sign);

  // The register shows the same registration everywhere.
  ASSERT_EQ(d->GetECRStatus(), 0);
  EXPECT_EQ(d->INN(), kINN);
  EXPECT_EQ(d->RegistrationNumber(), 1);
  d->set_FieldNumber(3);
  ASSERT_EQ(d->ReadTable(), 0);
  EXPECT_EQ(d->ValueOfFieldString(), RnmFor(*d, kINN));
  ASSERT_EQ(d->FNGetInfoExchangeStatus(), 0);
  EXPECT_EQ(d->MessageCount(), 1) << "the report waits for the OFD";
  EXPECT_EQ(d->DocumentNumber(), 1);

  const std::string tape = TapeText();
  EXPECT_NE(tape.find("ОТЧЕТ О РЕГИСТРАЦИИ"), std::string::npos);
  EXPECT_NE(tape.find("ФП " + std::to_string(sign)), std::string::npos);
  EXPECT_NE(tape.find(Narrow(fnSerial)), std::string::npos);

  // A registered storage refuses a second registration.
  EXPECT_EQ(d->FNBuildRegistrationReport(), 2);
  EXPECT_EQ(d->FNBeginRegistrationReport(), 2);
  ASSERT_EQ(d->FNGetStatus(), 0);
  // The refused attempts used up no document number.
  EXPECT_EQ(d->DocumentNumber(), 1);
}

TEST_F(FiscalTest, RegistrationRefusesBadDataAndChangesNothing) {
  struct Case {
    const char* name;
    // Runs after valid registration data has been filled in and breaks one part of it, so the code
    // returned belongs to that part alone.
    std::function<void(velmor::TVelmor&)> spoil;
    int code;
  };
  const Case cases[] = {
      {"INN of 11 digits", [](velmor::TVelmor& d) { d.set_INN(u"77070838931"); }, 9},
      {"INN with a letter", [](velmor::TVelmor& d) { d.set_INN(u"770708389A"); }, 9},
      {"wrong check digits",
       [](velmor::TVelmor& d) {
         std::u16string rnm = d.KKTRegistrationNumber();
         // Changes the last digit to a different one in every case: 9 becomes 0, and any other
         // digit goes up by one.
         rnm.back() = rnm.back() == u'9' ? u'0' : static_cast<char16_t>(rnm.back() + 1);
         d.set_KKTRegistrationNumber(rnm);
       },
       9},
      {"number of another INN",
       [](velmor::TVelmor& d) { d.set_KKTRegistrationNumber(RnmFor(d, u"500100732259")); }, 9},
      {"number of another register",
       [](velmor::TVelmor& d) {
         d.set_KKTRegistrationNumber(
             velmor::GenerateRNM(u"0000000001", kINN, u"0467100000054321", velmor::RnmFill::KeepLonger));
       },
       9},
      {"no tax system", [](velmor::TVelmor& d) { d.set_TaxType(0); }, 9},
      {"unknown tax system", [](velmor::TVelmor& d) { d.set_TaxType(64); }, 9},
      {"cashier's password", [](velmor::TVelmor& d) { d.set_Password(1); }, 79},
  };
  auto d = Com1();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The last case leaves the cashier's password in the driver. The administrator's is put back
    // here for the next case and again below, before the state is read.
    d->set_Password(30);
    SetRegistration(*d);
    c.spoil(*d);
    EXPECT_EQ(d->FNBuildRegistrationReport(), c.code);
    d->set_Password(30);
    EXPECT_EQ(LifeState(*d), 1);
    EXPECT_EQ(d->DocumentNumber(), 0);
  }
  // A 12-digit INN registers, and so does the data of the table after all refusals.
  SetRegistration(*d, u"500100732259");
  // Uses the same driver after all the refusals, so anything they had left begun or half stored
  // would show up here.
  EXPECT_EQ(d->FNBuildRegistrationReport(), 0) << Narrow(d->ResultCodeDescription());
}

TEST_F(FiscalTest, WizardSequenceKeepsTheBegunDocumentUntilItIsBuiltOrCancelled) {
  auto d = Com1();
  d->set_ReportTypeInt(0);
  ASSERT_EQ(d->FNBeginRegistrationReport(), 0);
  d->set_TagNumber(1203);
  d->set_TagType(7);
  d->set_TagValueStr(u"123456789047");
  // Sending a tag does not use up its number, type and value; they stay in the properties, and the
  // second round below sends the same tag without setting them again.
  ASSERT_EQ(d->FNSendTag(), 0);
  ASSERT_EQ(d->FNGetStatus(), 0);
  EXPECT_EQ(d->FNCurrentDocument(), 0x01);
  EXPECT_EQ(d->FNDocumentData(), 1);
  // Another document cannot be begun meanwhile.
  d->set_ReportTypeInt(2);
  EXPECT_EQ(d->FNBeginRegistrationReport(), 2);

  // Cancelling drops the begun document together with the tag already sent, so both indicators
  // return to 0.
  ASSERT_EQ(d->FNCancelDocument(), 0);
  ASSERT_EQ(d->FNGetStatus(), 0);
  EXPECT_EQ(d->FNCurrentDocument(), 0);
  EXPECT_EQ(d->FNDocumentData(), 0);
  EXPECT_EQ(d->FNSendTag(), 2) << "a tag needs a begun document";

  // Needed because the refused attempt above left the report type at 2.
  d->set_ReportTypeInt(0);
  ASSERT_EQ(d->FNBeginRegistrationReport(), 0);
  ASSERT_EQ(d->FNSendTag(), 0);
  SetRegistration(*d);
  ASSERT_EQ(d->FNBuildRegistrationReport(), 0);
  // The tag was sent before the registration data was filled in, and it still reaches the printed
  // report: building completes the begun document and does not start a new one.
  EXPECT_NE(TapeText().find("ИНН КАССИРА"), std::string::npos);
  ASSERT_EQ(d->FNGetStatus(), 0);
  EXPECT_EQ(d->FNCurrentDocument(), 0);
}

TEST_F(FiscalTest, ScriptedBusyCodesLeaveTheStorageUntouchedUntilTheCallGoesThrough) {
  ::setenv("VELMOR_EMU_SCRIPT", "FNBuildRegistrationReport=80x2", 1);
  auto d = Com1();
  SetRegistration(*d);
  // The script answers the first two calls with 80 and lets the third through. The registration
  // data is filled in once, so a caller can simply repeat the call after a busy code.
  EXPECT_EQ(d->FNBuildRegistrationReport(), 80);
  EXPECT_EQ(d->FNBuildRegistrationReport(), 80);
  EXPECT_EQ(LifeState(*d), 1);
  EXPECT_EQ(d->FNBuildRegistrationReport(), 0);
  EXPECT_EQ(LifeState(*d), 3);
}

TEST_F(FiscalTest, ReregistrationsAreNumberedAndReadBackByNumber) {
  auto d = Com1();
  Register(*d);
  // Re-registration is refused in an open shift.
  ASSERT_EQ(d->OpenSession(), 0);
  d->set_RegistrationReasonCode(3);
  EXPECT_EQ(d->FNBuildReregistrationReport(), 0x3C);
  ASSERT_EQ(d->PrintReportWithCleaning(), 0);

  SetRegistration(*d, kINN, 2, 0);
  d->set_RegistrationReasonCode(3);
  ASSERT_EQ(d->FNBuildReregistrationReport(), 0) << Narrow(d->ResultCodeDescription());
  const int reregDoc = d->DocumentNumber();
  EXPECT_EQ(reregDoc, 4) << "registration, shift opening and closing came first";

  ASSERT_EQ(d->FNGetExpirationTime(), 0);
  EXPECT_EQ(d->RegistrationNumber(), 2);
  // A fresh storage allows 30 registrations; the first one and this re-registration leave 28.
  EXPECT_EQ(d->FreeRegistration(), 28);
  EXPECT_GT(d->Date(), 0);

  struct Row {
    int number, taxType, reason, doc;
  };
  // Each number must return its own data: the first registration keeps tax system 1 and document
  // 1, although the second has replaced it as the current one.
  for (const Row r : {Row{1, 1, 0, 1}, Row{2, 2, 3, reregDoc}}) {
    d->set_RegistrationNumber(r.number);
    ASSERT_EQ(d->FNGetFiscalizationResultByNumber(), 0) << r.number;
    EXPECT_EQ(d->TaxType(), r.taxType);
    EXPECT_EQ(d->RegistrationReasonCode(), r.reason);
    EXPECT_EQ(d->DocumentNumber(), r.doc);
  }
  d->set_RegistrationNumber(3);
  // Code 8 means that nothing is stored under the number asked for; an unknown tag and a document
  // past the last one get the same answer.
  EXPECT_EQ(d->FNGetFiscalizationResultByNumber(), 8);

  d->set_DocumentNumber(reregDoc);
  ASSERT_EQ(d->FNFindDocument(), 0);
  EXPECT_EQ(d->DocumentType(), 11);
  EXPECT_EQ(d->RegistrationReasonCode(), 3);
  EXPECT_EQ(d->KKTRegistrationNumber(), RnmFor(*d, kINN));

  // One tag of the first registration, as the storage keeps it.
  d->set_RegistrationNumber(1);
  d->set_TagNumber(1018);
  ASSERT_EQ(d->FNRequestRegistrationTLV(), 0);
  // Two bytes of tag and two of length, low byte first, then the value: FA 03 is 0x03FA = 1018,
  // and 0A 00 is 10, the digits of the INN. The explicit 4 keeps the zero byte, at which a plain C
  // string would end.
  EXPECT_EQ(velmor::Cp1251::FromUnicode(d->TLVData()), std::string("\xFA\x03\x0A\x00", 4) + "7707083893");
  d->set_TagNumber(1062);
  ASSERT_EQ(d->FNRequestRegistrationTLV(), 0);
  // 26 04 is 0x0426 = 1062, the length is 1, and the value is the tax system mask 1 of the first
  // registration, not the 2 in force now.
  EXPECT_EQ(velmor::Cp1251::FromUnicode(d->TLVData()), std::string("\x26\x04\x01\x00\x01", 5));
  d->set_TagNumber(9999);
  EXPECT_EQ(d->FNRequestRegistrationTLV(), 8);

  d->set_RequestDocumentType(1);
  d->set_ShowTagNumber(true);
  d->set_RegistrationNumber(2);
  ASSERT_EQ(d->FNGetDocumentAsString(), 0);
  EXPECT_NE(Narrow(d->StringForPrinting()).find("[1037] Регистрационный номер ККТ: " + Narrow(RnmFor(*d, kINN))),
            std::string::npos);
}

TEST_F(FiscalTest, ClosingTheFiscalModeIsFinal) {
  auto d = Com1();
  Register(*d, 0x02);  // offline: nothing waits for the OFD
  ASSERT_EQ(d->OpenSession(), 0);
  EXPECT_EQ(d->FNCloseFiscalMode(), 0x3C) << "an open shift comes first";
  ASSERT_EQ(d->PrintReportWithCleaning(), 0);

  ASSERT_EQ(d->FNBeginCloseFiscalMode(), 0);
  ASSERT_EQ(d->FNCloseFiscalMode(), 0);
  const int closing = d->DocumentNumber();
  const int32_t sign = d->FiscalSign();
  EXPECT_EQ(LifeState(*d), 15) << "closed, and every document is sent";

  // Closing again, opening a shift and building a report are all refused with 2, while the archive
  // can still be read.
  EXPECT_EQ(d->FNCloseFiscalMode(), 2);
  EXPECT_EQ(d->OpenSession(), 2);
  EXPECT_EQ(d->FNBuildCalculationStateReport(), 2);
  d->set_DocumentNumber(closing);
  ASSERT_EQ(d->FNFindDocument(), 0);
  EXPECT_EQ(d->DocumentType(), 6);
  EXPECT_EQ(d->FiscalSign(), sign);
  EXPECT_EQ(d->INN(), kINN);
  EXPECT_NE(TapeText().find("ОТЧЕТ О ЗАКРЫТИИ ФН"), std::string::npos);
}

TEST_F(FiscalTest, ClosedStorageWithUnsentDocumentsIsStillTransferring) {
  auto d = Com1();
  Register(*d);
  ASSERT_EQ(d->FNCloseFiscalMode(), 0);
  EXPECT_EQ(LifeState(*d), 7);
  ASSERT_EQ(d->FNGetInfoExchangeStatus(), 0);
  // The registration report and the closing report are both waiting to be sent.
  EXPECT_EQ(d->MessageCount(), 2);
}

TEST_F(FiscalTest, CalculationReportCountsTheUnsentDocumentsAndDatesTheFirst) {
  auto d = Com1();
  EXPECT_EQ(d->FNBuildCalculationStateReport(), 2) << "only in fiscal mode";
  Register(*d);
  ASSERT_EQ(d->FNGetInfoExchangeStatus(), 0);
  // Date counts days and Time is a fraction of a day, so their sum is one moment. It is saved here
  // because the report below writes its own answer into the same properties. The tolerance of 1.0
  // / 86400 is one second.
  const double firstDate = d->Date() + d->Time();
  ASSERT_EQ(d->FNBeginCalculationStateReport(), 0);
  ASSERT_EQ(d->FNBuildCalculationStateReport(), 0);
  const int report = d->DocumentNumber();
  EXPECT_EQ(report, 2);
  // Only the registration report is counted; the calculation report does not include itself,
  // though it is document 2.
  EXPECT_EQ(d->DocumentCount(), 1);
  EXPECT_NEAR(d->Date() + d->Time(), firstDate, 1.0 / 86400);

  d->set_DocumentNumber(report);
  ASSERT_EQ(d->FNFindDocument(), 0);
  EXPECT_EQ(d->DocumentType(), 21);
  EXPECT_EQ(d->DocumentCount(), 1);
  // Read from the archive, the date of the first unsent document comes in Date2 and Time2, not in
  // Date and Time as after building the report.
  EXPECT_NEAR(d->Date2() + d->Time2(), firstDate, 1.0 / 86400);
  EXPECT_FALSE(d->OFDTicketReceived());
  d->set_DocumentNumber(report + 1);
  EXPECT_EQ(d->FNFindDocument(), 8);
}

TEST_F(FiscalTest, StorageIdentityAndResources) {
  auto d = Com1();
  ASSERT_EQ(d->FNGetSerial(), 0);
  const std::u16string fn = d->SerialNumber();
  d->set_TableNumber(18);
  d->set_RowNumber(1);
  d->set_FieldNumber(4);
  ASSERT_EQ(d->ReadTable(), 0);
  EXPECT_EQ(d->ValueOfFieldString(), fn);
  ASSERT_EQ(d->FNGetVersion(), 0);
  EXPECT_FALSE(d->FNSoftVersion().empty());
  EXPECT_EQ(d->FNSoftType(), 1);
  ASSERT_EQ(d->FNGetImplementation(), 0);
  EXPECT_FALSE(d->FNImplementation().empty());
  ASSERT_EQ(d->FNGetFreeMemoryResource(), 0);
  EXPECT_GT(d->FN5YearResource(), 0);
  EXPECT_GE(d->FNMarkingFillPercentage(), 0);
  ASSERT_EQ(d->GetECRStatus(), 0);
  // Saved before the next command, which puts the expiration date into the same property.
  const double today = d->Date();
  ASSERT_EQ(d->FNGetExpirationTime(), 0);
  EXPECT_GT(d->Date(), today + 365);
  EXPECT_EQ(d->FreeRegistration(), 30);
  EXPECT_EQ(d->RegistrationNumber(), 0);
}

TEST_F(FiscalTest, RegisterWithoutStorageRefusesStorageCommands) {
  // Gives this port a register model without fiscal storage. The change is made before the driver
  // exists, so that the driver starts with it.
  EditState([](nlohmann::json& j) { Device(j, "com3")["profile"] = "cashcore"; });
  auto d = NewDriver();
  d->set_ComNumber(3);
  d->set_BaudRate(2);
  EXPECT_EQ(d->FNGetStatus(), 55);
  EXPECT_EQ(d->FNBuildRegistrationReport(), 55);
  // Its shifts and receipts work without one.
  ASSERT_EQ(d->OpenSession(), 0);
  d->set_Price(Rub(1000));
  d->set_Quantity(1);
  d->set_Department(1);
  ASSERT_EQ(d->Sale(), 0);
  d->set_Summ1(Rub(1000));
  ASSERT_EQ(d->CloseCheck(), 0);
  EXPECT_EQ(d->PrintReportWithCleaning(), 0);
}

}  // namespace
}  // namespace emutest

namespace emutest {
namespace {

TEST_F(FiscalTest, TheArchiveAndAnOpenReceiptSurviveARestart) {
  {
    auto d = Com1();
    Register(*d);
    d->set_Price(Rub(4200));
    d->set_Quantity(1);
    d->set_Department(1);
    ASSERT_EQ(d->Sale(), 0);
  }
  auto d = Com1();  // a new world, read from the state file
  EXPECT_EQ(LifeState(*d), 3);
  // Cleared first, so that the 42.00 read next can come only from the receipt kept in the state
  // file.
  d->set_Summ1(Rub(0));
  ASSERT_EQ(d->CheckSubTotal(), 0);
  EXPECT_EQ(Kop(d->Summ1()), 4200);
  d->set_Summ1(Rub(5000));
  ASSERT_EQ(d->CloseCheck(), 0);
  EXPECT_EQ(Kop(d->Change()), 800);
  d->set_DocumentNumber(1);
  ASSERT_EQ(d->FNFindDocument(), 0);
  EXPECT_EQ(d->DocumentType(), 1);
  EXPECT_EQ(d->INN(), kINN);
}

TEST_F(FiscalTest, AStateFileWithoutTheFiscalPartLoadsAsAFreshStorage) {
  EditState([](nlohmann::json& j) {
    for (auto& dev : j["devices"]) dev.erase("fiscal");
  });
  auto d = Com1();
  EXPECT_EQ(LifeState(*d), 1);
  ASSERT_EQ(d->FNGetExpirationTime(), 0);
  // Dates are counted in days, so this bound catches a missing date that was loaded as zero or as
  // some small number.
  EXPECT_GT(d->Date(), 40000);
  Register(*d);
  EXPECT_EQ(d->DocumentNumber(), 1);
}

}  // namespace
}  // namespace emutest

namespace emutest {
namespace {

TEST_F(FiscalTest, TheOtherTableLayoutKeepsExtendedModesInTable13) {
  EditState([](nlohmann::json& j) { Device(j, "com1")["profile"] = "cashcorefn"; });
  auto d = Com1();
  d->set_ModelParamNumber(28);
  ASSERT_EQ(d->ReadModelParamValue(), 0);
  EXPECT_TRUE(d->ModelParamValue().ToBool());
  d->set_ModelParamNumber(71);
  ASSERT_EQ(d->ReadModelParamValue(), 0);
  EXPECT_TRUE(d->ModelParamValue().ToBool());
  // Table 13 gets the values that must come back. Table 18 gets different ones in fields of the
  // same numbers, so reading the wrong table would show in the checks at the end.
  const struct {
    int table, field;
    int64_t value;
  } writes[] = {{13, 21, 0x11}, {13, 22, 0x80000004LL}, {18, 21, 0x02}, {18, 22, 1}};
  for (const auto& w : writes) {
    d->set_TableNumber(w.table);
    d->set_RowNumber(1);
    d->set_FieldNumber(w.field);
    // 0x80000004 does not fit a signed 32-bit field as a positive number. Going through uint32_t
    // keeps its bits, which then read as -2147483644; the last check casts back to compare them.
    d->set_ValueOfFieldInteger(static_cast<int32_t>(static_cast<uint32_t>(w.value)));
    ASSERT_EQ(d->WriteTable(), 0) << w.table << "/" << w.field;
  }
  Register(*d);
  SetRegistration(*d);
  d->set_RegistrationReasonCode(4);
  ASSERT_EQ(d->FNBuildReregistrationReport(), 0);
  ASSERT_EQ(d->FNGetFiscalizationResult(), 0);
  EXPECT_EQ(d->WorkModeEx(), 0x11);
  EXPECT_EQ(static_cast<uint32_t>(d->RegistrationReasonCodeEx()), 0x80000004u);
}

TEST_F(FiscalTest, AFailedModelParameterReadLeavesNoStaleValue) {
  auto d = Com1();
  d->set_ModelParamNumber(32);
  ASSERT_EQ(d->ReadModelParamValue(), 0);
  // There must be a value other than zero first, or the check after the failed read would prove
  // nothing.
  EXPECT_NE(d->ModelParamValue().ToInteger(), 0);
  d->set_ModelParamNumber(9999);
  EXPECT_NE(d->ReadModelParamValue(), 0);
  EXPECT_EQ(d->ModelParamValue().ToInteger(), 0);
  EXPECT_FALSE(d->ModelParamValue().ToBool());
}

TEST_F(FiscalTest, KeyUpdateCommandNeedsTheFirmwareGuard) {
  auto d = Com1();
  d->set_BinaryConversion(1);
  std::string hex;
  for (uint8_t b : velmor::kOKPKeyUpdateCommand) {
    // Two hex digits, a space and the closing zero byte fill the four characters exactly.
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02X ", b);
    hex += buf;
  }
  d->set_TransferBytes(velmor::FromUtf8(hex));
  ASSERT_EQ(d->ExchangeBytes(), 0);
  // The exchange replaces the command in this property with the reply, so the next command has to
  // be set anew.
  EXPECT_EQ(d->TransferBytes(), u"FE 00 FE") << "nothing to update: see the printout";
  d->set_TransferBytes(u"FE E1 00 00 00 00");
  EXPECT_EQ(d->ExchangeBytes(), 0x33);
}

}  // namespace
}  // namespace emutest
