// The fast-payment operations and the QR code on the tape.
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

#include <dlfcn.h>
#include <link.h>

#include "emulator/NetSupport.h"
#include "emulator/OpSupport.h"
#include "emulator/Pictures.h"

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

// ------------------------------------------------------- QR on the tape

using QrEncodeFn = int (*)(const char*, int, int, unsigned char*, int, int*);

// The file of the loaded object that holds the address, empty when none
// does (dl_iterate_phdr is as old as every glibc a host runs).
std::string ObjectHolding(const void* address) {
  struct Search {
    uintptr_t address;
    std::string file;
  } search{reinterpret_cast<uintptr_t>(address), {}};
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        auto* s = static_cast<Search*>(data);
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          const auto& ph = info->dlpi_phdr[i];
          if (ph.p_type != PT_LOAD) continue;
          const uintptr_t start = info->dlpi_addr + ph.p_vaddr;
          if (s->address >= start && s->address < start + ph.p_memsz) {
            s->file = info->dlpi_name ? info->dlpi_name : "";
            return 1;
          }
        }
        return 0;
      },
      &search);
  return search.file;
}

// The encoder of the QR module beside this module (libvelmor_qr.so), loaded
// once; null when it is not there.
QrEncodeFn QrEncoder() {
  static const QrEncodeFn fn = [] {
    const std::string self = ObjectHolding(reinterpret_cast<const void*>(&QrEncoder));
    if (self.empty()) return QrEncodeFn{};
    const fs::path module = fs::path(self).parent_path() / "libvelmor_qr.so";
    void* h = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    return h ? reinterpret_cast<QrEncodeFn>(dlsym(h, "VelmorQrEncode")) : QrEncodeFn{};
  }();
  return fn;
}

int LoadAndPrint2DBarcode(Ctx& x) {
  if (x.c.I(P::BarcodeType) != 3) {
    x.extra = u"LoadAndPrint2DBarcode";
    return rc::NotEmulated;
  }
  const std::string data = velmor::ToUtf8(x.c.S(P::BarCode));
  const int module = x.c.I(P::BarcodeParameter3);
  const int level = x.c.I(P::BarcodeParameter5);
  const int align = x.c.I(P::BarcodeAlignment);
  if (data.empty() || module < 1 || module > 16 || level < 0 || level > 3 || align < 0 || align > 2) {
    x.extra = u"параметры штрихкода";
    return rc::BadParams;
  }
  const QrEncodeFn encode = QrEncoder();
  if (!encode) {
    x.extra = u"LoadAndPrint2DBarcode: нет модуля libvelmor_qr.so";
    return rc::NotEmulated;
  }
  // A quiet zone of two modules all round; version 40 is 177 modules.
  std::vector<unsigned char> modules(181 * 181);
  int width = 0;
  if (encode(data.c_str(), level, 2, modules.data(), static_cast<int>(modules.size()), &width) != 0) {
    x.extra = u"данные штрихкода";
    return rc::BadParams;
  }
  const int headWidth = HeadWidth(Prof(x));
  const int side = width * module;
  if (side > headWidth) {
    x.extra = u"ширина штрихкода";
    return rc::BadParams;
  }
  // 0 centred, 1 left, 2 right.
  const int left = align == 1 ? 0 : align == 2 ? headWidth - side : (headWidth - side) / 2;
  DotPicture picture(side, side);
  for (int y = 0; y < side; ++y)
    for (int c = 0; c < width; ++c)
      if (modules[static_cast<size_t>((y / module) * width + c)])
        for (int k = 0; k < module; ++k) picture.SetDot(c * module + k, y);
  return PrintPicture(x, picture, left);
}

const OpRegistrar kTallixOps{
    {"TallixCreatePayData", {0, kDevice, TallixCreatePayData}},
    {"TallixCreatePayDataByCode", {0, kDevice, TallixCreatePayDataByCode}},
    {"TallixCreateCashRegisterCode", {0, kDevice, TallixCreateCashRegisterCode}},
    {"TallixGetPayStatus", {0, kDevice, TallixGetPayStatus}},
    {"TallixCancel", {0, kDevice, TallixCancel}},
    {"TallixRefund", {0, kDevice, TallixRefund}},
    {"LoadAndPrint2DBarcode", {0, kDevice | kOperator, LoadAndPrint2DBarcode}},
};

}  // namespace
}  // namespace velmor::emu
