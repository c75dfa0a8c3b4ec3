// A fresh fiscal storage attached already registered: the registration a
// user would make first, done at the factory, so a register can take
// receipts at once.
#include "common/RegNumber.h"
#include "emulator/FiscalSupport.h"
#include "emulator/World.h"

namespace velmor::emu {

namespace {
constexpr char16_t kINN[] = u"5001007329";
constexpr int kEveryTaxSystem = 0x3F;
}  // namespace

void Device::AttachRegisteredFN(int sequence) {
  AttachFreshFN(sequence);
  if (!profile->hasFN) return;
  Registration r;
  r.inn = kINN;
  r.rnm = velmor::GenerateRNM(u"0000000001", r.inn, serial, velmor::RnmFill::KeepLonger);
  r.taxType = kEveryTaxSystem;
  r.documentNumber = 1;
  if (profile->fnTable) {
    Field(profile->fnTable, 1, 2)->s = r.inn;
    Field(profile->fnTable, 1, 3)->s = r.rnm;
    Field(profile->fnTable, 1, 5)->i = r.taxType;
    Field(profile->fnTable, 1, 6)->i = r.workMode;
  }
  fiscal.registrations.push_back(r);
  FiscalDoc doc;
  doc.number = 1;
  doc.type = fndoc::Registration;
  doc.dateTime = Now();
  doc.registration = 0;
  doc.ofdTicket = true;  // the OFD has it already
  doc.fiscalSign = fiscal::DocumentSign(*this, doc);
  doc.ticketDateTime = doc.dateTime;
  doc.ticketSign = OfdTicketSign(doc);
  fiscal.docs.push_back(doc);
  documentNumber = 1;
  fnLifeState = fnlife::Fiscal;
}

}  // namespace velmor::emu
