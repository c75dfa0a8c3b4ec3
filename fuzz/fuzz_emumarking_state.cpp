// The marking state as the register's database row holds it, read straight
// by the emulator's own reader: whatever JSON it is given, the reader refuses
// it with BadValue or gives a state within its limits (a queue in number
// order below the next number, notifications and codes no longer than the
// storage keeps) that writes back and reads back the same.
#include <string>

#include "emulator/JsonFile.h"
#include "emulator/MarkingState.h"
#include "fuzz/FuzzSupport.h"

using namespace velmor::emu;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const JsonFileRead Read = ParseJsonText(std::string(reinterpret_cast<const char*>(Data), Size));
  if (Read.status != JsonFileRead::Ok) return 0;
  MarkingState M;
  try {
    M = MarkingFromJson(Read.value);
  } catch (const BadValue&) {
    return 0;
  }
  fuzz::Check(M.queue.size() <= kNotificationCapacity, "the queue within the area");
  fuzz::Check(M.accepted.size() <= kMaxAcceptedCodes && M.realization.size() <= kMaxReceiptCodes,
              "saved results within their tables");
  int Last = 0;
  for (const MarkingNotification& N : M.queue) {
    fuzz::Check(N.number > Last && N.number < M.nextNumber, "numbers in order, below the next one");
    fuzz::Check(N.bytes.size() <= kMaxNotification, "a notification within its size");
    Last = N.number;
  }
  for (const MarkingCheck& C : M.accepted) fuzz::Check(C.code.size() <= kMaxMarkingCode, "a code within its size");
  fuzz::Check(M.readOffset >= 0 && M.readOffset <= static_cast<int>(kMaxNotification), "the read offset");
  fuzz::Check(MarkingFromJson(MarkingToJson(M)) == M, "written back, it reads back the same");
  return 0;
}
