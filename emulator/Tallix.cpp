// The fast-payment operations (the QR code of a payment prints through
// LoadAndPrint2DBarcode, emulator/Barcodes.cpp).
//
// A register keeps one payment at a time, for the life of the process: a new
// payment replaces the last one. Its status moves 1, 2, 3, 4 over successive
// queries (the switch "tallixPaymentFails" makes the fourth query end in 5);
// it is cancelled while not final and refunded in part (7) or in full (8) once
// paid. The register's static payment link is made from its serial number, so
// a link is this register's exactly when it equals the one it gives out.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "emulator/NetSupport.h"
#include "emulator/OpSupport.h"

namespace velmor::emu {
namespace {

namespace fs = std::filesystem;
using std::u16string;

constexpr std::u16string_view kLinkBase = u"https://qr.example.test/";
constexpr int kNoPayment = 0x34;  // "Нет данных"
constexpr int kWrongState = 0x73;

struct Payment {
  u16string serverId, clientId;
  int64_t amount = 0;  // kopecks
  int64_t refunded = 0;
  int status = 0;
};

std::mutex gMu;
std::map<std::string, Payment>& Payments() {
  static std::map<std::string, Payment> payments;
  return payments;
}
std::string Key(const Ctx& x) { return x.w.Dir().string() + '\n' + x.dev->name; }

bool IsFinal(int status) { return status == 4 || status == 5 || status == 6 || status == 8; }

u16string RandomHex(size_t n) {
  static std::mt19937_64 gen{std::random_device{}()};
  static const char16_t digits[] = u"0123456789ABCDEF";
  u16string s;
  for (size_t i = 0; i < n; ++i) s += digits[gen() % 16];
  return s;
}
u16string RandomDigits(size_t n) {
  static std::mt19937_64 gen{std::random_device{}()};
  u16string s;
  for (size_t i = 0; i < n; ++i) s += static_cast<char16_t>(u'0' + gen() % 10);
  return s;
}

u16string CashRegisterLink(const Device& d) { return u16string(kLinkBase) + u"AS" + d.serial + u"?type=01"; }

void Show(Ctx& x, const Payment& p, std::u16string_view response) {
  x.c.SetStr(P::TallixServerPaymentID, p.serverId);
  x.c.SetStr(P::TallixClientPaymentID, p.clientId);
  x.c.Set(P::TallixPayStatus, p.status);
  x.c.SetBool(P::TallixIsStatusFinal, IsFinal(p.status));
  x.c.SetStr(P::TallixProcessingResponse, u16string(response));
}

// The amount of Summ1 in kopecks; 0 when it is no positive whole number of
// kopecks.
int64_t Kopecks(const Ctx& x) {
  const int64_t raw = x.c.I64(P::Summ1);
  if (raw <= 0 || raw % 100 != 0) return 0;
  return raw / 100;
}

int NewPayment(Ctx& x, bool byCode) {
  const int64_t amount = Kopecks(x);
  if (amount == 0) {
    x.extra = u"сумма";
    return rc::BadParams;
  }
  std::lock_guard lock(gMu);
  Payment p;
  p.serverId = u"AD" + RandomHex(30);
  p.clientId = RandomDigits(16);
  p.amount = amount;
  Payments()[Key(x)] = p;
  if (!byCode) x.c.SetStr(P::BarCode, u16string(kLinkBase) + p.serverId);
  Show(x, p, byCode ? u"Платеж по кассовой ссылке создан" : u"Платеж создан");
  return rc::Ok;
}

int TallixCreatePayData(Ctx& x) { return NewPayment(x, false); }

int TallixCreatePayDataByCode(Ctx& x) {
  if (x.c.S(P::TallixCashRegisterCode) != CashRegisterLink(*x.dev)) {
    x.extra = u"кассовая ссылка";
    return rc::BadParams;
  }
  return NewPayment(x, true);
}

int TallixCreateCashRegisterCode(Ctx& x) {
  x.c.SetStr(P::TallixCashRegisterCode, CashRegisterLink(*x.dev));
  x.c.SetStr(P::TallixProcessingResponse, u"Кассовая ссылка создана");
  return rc::Ok;
}

Payment* Current(Ctx& x) {
  auto it = Payments().find(Key(x));
  return it == Payments().end() ? nullptr : &it->second;
}

int TallixGetPayStatus(Ctx& x) {
  std::lock_guard lock(gMu);
  Payment* p = Current(x);
  if (!p) return kNoPayment;
  if (p->status < 3) {
    ++p->status;
  } else if (p->status == 3) {
    p->status = net::SwitchOn(x.w, "tallixPaymentFails", "VELMOR_EMU_TALLIX_FAIL") ? 5 : 4;
  }
  Show(x, *p, u"Статус платежа получен");
  return rc::Ok;
}

int TallixCancel(Ctx& x) {
  std::lock_guard lock(gMu);
  Payment* p = Current(x);
  if (!p) return kNoPayment;
  if (IsFinal(p->status) || p->status == 7) return kWrongState;
  p->status = 6;
  Show(x, *p, u"Платеж отменен");
  return rc::Ok;
}

int TallixRefund(Ctx& x) {
  std::lock_guard lock(gMu);
  Payment* p = Current(x);
  if (!p || p->serverId != x.c.S(P::TallixServerPaymentID)) return kNoPayment;
  if (p->status != 4 && p->status != 7) return kWrongState;
  const int64_t amount = Kopecks(x);
  if (amount == 0 || amount > p->amount - p->refunded) {
    x.extra = u"сумма";
    return rc::BadParams;
  }
  p->refunded += amount;
  p->status = p->refunded == p->amount ? 8 : 7;
  Show(x, *p, u"Возврат выполнен");
  return rc::Ok;
}

const OpRegistrar kTallixOps{
    {"TallixCreatePayData", {0, kDevice, TallixCreatePayData}},
    {"TallixCreatePayDataByCode", {0, kDevice, TallixCreatePayDataByCode}},
    {"TallixCreateCashRegisterCode", {0, kDevice, TallixCreateCashRegisterCode}},
    {"TallixGetPayStatus", {0, kDevice, TallixGetPayStatus}},
    {"TallixCancel", {0, kDevice, TallixCancel}},
    {"TallixRefund", {0, kDevice, TallixRefund}},
};

}  // namespace
}  // namespace velmor::emu
