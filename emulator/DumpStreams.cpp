// Memory dumps of the register's internal devices: DampRequest opens a
// stream of one device's memory, GetData delivers it in blocks of 128 bytes,
// InterruptDataStream ends it. The content is made up, the same for the same
// device code and serial number: the bytes 00..FF first, then a generator.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "common/Cp1251.h"
#include "common/Utf.h"
#include "emulator/OpSupport.h"
#include "emulator/World.h"

namespace velmor::emu {

namespace {

constexpr int64_t kBlock = 128;

struct Memory {
  int code;
  int64_t size;
  const char16_t* name;
};
// "86h" has no memory on the emulated models: no blocks.
constexpr Memory kMemories[] = {
    {0x00, 128, u"Стационарная проверка ФП"},
    {0x01, 1024, u"Накопитель ФП1"},
    {0x02, 1024, u"Накопитель ФП2"},
    {0x03, 16, u"Часы"},
    {0x04, 2048, u"Энергонезависимая память"},
    {0x05, 1024, u"Процессор ФП / Память программ ФП"},
    {0x06, 256 * 1024, u"Память программ"},
    {0x07, 4113, u"Оперативная память"},
    {0x08, 64 * 1024, u"Образ файловой системы"},
    {0x09, 8 * 1024 * 1024, u"Образ uLinux"},
    {0x0A, 32 * 1024, u"Исполняемый файл ПО"},
    {0x86, 0, u"Память программ КЯ"},
};

const Memory* FindMemory(int code) {
  for (const Memory& m : kMemories)
    if (m.code == code) return &m;
  return nullptr;
}

struct Stream {
  const Memory* memory = nullptr;
  uint32_t seed = 0;
  int64_t next = 1;  // the block GetData delivers next, from 1
};
std::mutex gMu;
std::map<std::string, Stream>& Streams() {
  static std::map<std::string, Stream> streams;
  return streams;
}
std::string Key(const Ctx& x) { return x.w.Dir().string() + '\n' + x.dev->name; }

int64_t BlockCount(const Memory& m) { return (m.size + kBlock - 1) / kBlock; }

int DampRequest(Ctx& x) {
  const int code = x.c.I(P::DeviceCode);
  const Memory* m = FindMemory(code);
  if (!m) {
    x.extra = u"DeviceCode " + Num(code);
    return rc::BadParams;
  }
  std::lock_guard<std::mutex> guard(gMu);
  Streams()[Key(x)] = Stream{m, DumpSeed(x.dev->serial, code), 1};
  x.c.Set(P::DataBlockNumber, BlockCount(*m));
  x.c.SetStr(P::DeviceCodeDescription, m->name);
  return rc::Ok;
}

int GetData(Ctx& x) {
  std::lock_guard<std::mutex> guard(gMu);
  auto it = Streams().find(Key(x));
  if (it == Streams().end() || it->second.next > BlockCount(*it->second.memory)) {
    return rc::NoData;
  }
  Stream& s = it->second;
  const int64_t from = (s.next - 1) * kBlock;
  const int64_t to = std::min(from + kBlock, s.memory->size);
  std::string bytes;
  bytes.reserve(static_cast<size_t>(to - from));
  for (int64_t i = from; i < to; ++i) bytes.push_back(static_cast<char>(DumpByte(s.seed, i)));
  x.c.SetStr(P::DataBlock, velmor::Cp1251::ToUnicode(bytes));
  x.c.Set(P::DataBlockNumber, s.next);
  ++s.next;
  return rc::Ok;
}

int InterruptDataStream(Ctx& x) {
  std::lock_guard<std::mutex> guard(gMu);
  Streams().erase(Key(x));
  return rc::Ok;
}

const OpRegistrar kDumpOps{
    {"DampRequest", {0, kDevice | kOperator, DampRequest}},
    {"GetData", {0, kDevice | kOperator, GetData}},
    {"InterruptDataStream", {0, kDevice | kOperator, InterruptDataStream}},
};

}  // namespace

uint32_t DumpSeed(const std::u16string& serial, int code) {
  // FNV-1a over the serial number's UTF-8 bytes and the device code.
  uint32_t h = 2166136261u;
  for (unsigned char ch : velmor::ToUtf8(serial) + static_cast<char>(code & 0xFF)) h = (h ^ ch) * 16777619u;
  return h;
}

uint8_t DumpByte(uint32_t seed, int64_t offset) {
  if (offset < 256) return static_cast<uint8_t>(offset);
  uint32_t v = seed + static_cast<uint32_t>(offset) * 0x9E3779B9u;
  v ^= v >> 16;
  v *= 0x85EBCA6Bu;
  v ^= v >> 13;
  v *= 0xC2B2AE35u;
  v ^= v >> 16;
  return static_cast<uint8_t>(v);
}

}  // namespace velmor::emu
