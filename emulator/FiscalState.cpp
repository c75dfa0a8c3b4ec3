#include "emulator/FiscalState.h"

#include "common/Utf.h"
#include "emulator/World.h"

namespace velmor::emu {

using nlohmann::json;

int UnsentCount(const FiscalState& f) {
  int n = 0;
  for (const auto& d : f.docs) n += d.ofdTicket ? 0 : 1;
  return n;
}

const FiscalDoc* FirstUnsent(const FiscalState& f) {
  for (const auto& d : f.docs)
    if (!d.ofdTicket) return &d;
  return nullptr;
}

bool MarkSent(FiscalState& f, int number) {
  for (auto& d : f.docs)
    if (d.number == number) {
      d.ofdTicket = true;
      return true;
    }
  return false;
}

int EffectiveLifeState(const Device& d) {
  if (d.fnLifeState == fnlife::Closed && UnsentCount(d.fiscal) == 0) return fnlife::ArchiveOnly;
  return d.fnLifeState;
}

namespace {

std::string S8(const std::u16string& s) { return velmor::ToUtf8(s); }
std::u16string S16(const json& j, const char* key) { return velmor::FromUtf8(j.value(key, std::string())); }

json TotalsToJson(const Totals& t) { return {{"sums", t.sums}, {"counts", t.counts}}; }

void TotalsFromJson(const json& j, Totals& t) {
  if (!j.is_object()) return;
  if (j.contains("sums")) t.sums = j.at("sums").get<std::array<int64_t, 4>>();
  if (j.contains("counts")) t.counts = j.at("counts").get<std::array<int, 4>>();
}

}  // namespace

json FiscalToJson(const FiscalState& f) {
  json j;
  json regs = json::array();
  for (const auto& r : f.registrations)
    regs.push_back({{"documentNumber", r.documentNumber},
                    {"inn", S8(r.inn)},
                    {"rnm", S8(r.rnm)},
                    {"innOfd", S8(r.innOfd)},
                    {"taxType", r.taxType},
                    {"workMode", r.workMode},
                    {"workModeEx", r.workModeEx},
                    {"reasonCode", r.reasonCode},
                    {"reasonCodeEx", r.reasonCodeEx}});
  j["registrations"] = std::move(regs);
  json docs = json::array();
  for (const auto& d : f.docs)
    docs.push_back({{"number", d.number},
                    {"type", d.type},
                    {"dateTime", d.dateTime},
                    {"fiscalSign", d.fiscalSign},
                    {"ofdTicket", d.ofdTicket},
                    {"sessionNumber", d.sessionNumber},
                    {"operationType", d.operationType},
                    {"total", d.total},
                    {"receiptNumber", d.receiptNumber},
                    {"registration", d.registration},
                    {"unconfirmed", d.unconfirmed},
                    {"firstUnconfirmed", d.firstUnconfirmed}});
  j["docs"] = std::move(docs);
  j["openDocument"] = f.openDocument;
  json tags = json::array();
  for (const auto& t : f.tags)
    tags.push_back({{"number", t.number}, {"type", t.type}, {"int", t.intValue}, {"text", S8(t.text)}});
  j["tags"] = std::move(tags);
  j["expiry"] = f.expiry;
  j["receiptType"] = f.receiptType;
  json lines = json::array();
  for (const auto& l : f.lines)
    lines.push_back({{"kind", l.kind},
                     {"name", S8(l.name)},
                     {"price", l.price},
                     {"quantity", l.quantity},
                     {"amount", l.amount},
                     {"department", l.department},
                     {"taxes", l.taxes}});
  j["lines"] = std::move(lines);
  j["receiptNumber"] = f.receiptNumber;
  j["cash"] = f.cash;
  j["cashIn"] = f.cashIn;
  j["cashOut"] = f.cashOut;
  j["shift"] = TotalsToJson(f.shift);
  j["grand"] = TotalsToJson(f.grand);
  json last = json::array();
  for (const auto& l : f.lastDocument) last.push_back(S8(l));
  j["lastDocument"] = std::move(last);
  return j;
}

void FiscalFromJson(const json& j, FiscalState& f) {
  if (!j.is_object()) return;
  f = FiscalState{};
  for (const auto& r : j.value("registrations", json::array())) {
    Registration x;
    x.documentNumber = r.value("documentNumber", 0);
    x.inn = S16(r, "inn");
    x.rnm = S16(r, "rnm");
    x.innOfd = S16(r, "innOfd");
    x.taxType = r.value("taxType", 0);
    x.workMode = r.value("workMode", 0);
    x.workModeEx = r.value("workModeEx", 0);
    x.reasonCode = r.value("reasonCode", 0);
    x.reasonCodeEx = r.value("reasonCodeEx", uint32_t{0});
    f.registrations.push_back(std::move(x));
  }
  for (const auto& d : j.value("docs", json::array())) {
    FiscalDoc x;
    x.number = d.value("number", 0);
    x.type = d.value("type", 0);
    x.dateTime = d.value("dateTime", 0.0);
    x.fiscalSign = d.value("fiscalSign", uint32_t{0});
    x.ofdTicket = d.value("ofdTicket", false);
    x.sessionNumber = d.value("sessionNumber", 0);
    x.operationType = d.value("operationType", 0);
    x.total = d.value("total", int64_t{0});
    x.receiptNumber = d.value("receiptNumber", 0);
    x.registration = d.value("registration", -1);
    if (x.registration >= static_cast<int>(f.registrations.size())) x.registration = -1;
    x.unconfirmed = d.value("unconfirmed", 0);
    x.firstUnconfirmed = d.value("firstUnconfirmed", 0.0);
    f.docs.push_back(x);
  }
  f.openDocument = j.value("openDocument", 0);
  for (const auto& t : j.value("tags", json::array()))
    f.tags.push_back({t.value("number", 0), t.value("type", 0), t.value("int", int64_t{0}), S16(t, "text")});
  f.expiry = j.value("expiry", 0.0);
  f.receiptType = j.value("receiptType", 0);
  for (const auto& l : j.value("lines", json::array())) {
    ReceiptLine x;
    x.kind = l.value("kind", 0);
    x.name = S16(l, "name");
    x.price = l.value("price", int64_t{0});
    x.quantity = l.value("quantity", 0.0);
    x.amount = l.value("amount", int64_t{0});
    x.department = l.value("department", 1);
    if (l.contains("taxes")) x.taxes = l.at("taxes").get<std::array<int, 4>>();
    f.lines.push_back(std::move(x));
  }
  f.receiptNumber = j.value("receiptNumber", 0);
  f.cash = j.value("cash", int64_t{0});
  f.cashIn = j.value("cashIn", int64_t{0});
  f.cashOut = j.value("cashOut", int64_t{0});
  TotalsFromJson(j.value("shift", json::object()), f.shift);
  TotalsFromJson(j.value("grand", json::object()), f.grand);
  for (const auto& l : j.value("lastDocument", json::array()))
    if (l.is_string()) f.lastDocument.push_back(velmor::FromUtf8(l.get<std::string>()));
}

}  // namespace velmor::emu
