// The payment service's answers: every answer record parses any text to a
// record or raises std::runtime_error (not JSON, not an object, a field of
// the wrong type); nothing else may escape, crash or leak. The log masking
// and the cash link code read the same texts.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "testprogram/receipts/Sbp.Types.h"

namespace {

template <class Record>
void TryParse(std::string_view text) {
  Record r;
  try {
    r.Parse(text);
  } catch (const std::runtime_error&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velmor;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  TryParse<TSbpAuthorizeResp>(text);
  TryParse<TSbpCreatePayDataResp>(text);
  TryParse<TSbpCancelResp>(text);
  TryParse<TSbpRefundResp>(text);
  TryParse<TSbpCreateCashRegisterCodeResp>(text);
  TSbpGetPayStatusResp status;
  try {
    status.Parse(text);
  } catch (const std::runtime_error&) {
  }
  (void)status.StatusDesc();
  TSbpGetProcessingInfos infos;
  try {
    infos.Parse(text);
  } catch (const std::runtime_error&) {
  }
  if (infos.processingInfos.HasValue)
    for (const auto& p : infos.processingInfos.FValue)
      if (p.settings.HasValue)
        for (const auto& s : p.settings.FValue) try {
            (void)s.SettingTypeAsString();
          } catch (const EOptionalEmpty&) {
          }
  (void)MaskSecrets(text);
  try {
    (void)ExtractCashLinkCode(text);
  } catch (const std::runtime_error&) {
  }
  return 0;
}
