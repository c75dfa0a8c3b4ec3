#include "wizard/ReasonCodesLink.h"

namespace wizard {
namespace {
TReasonCodesLink& Link() {
  static TReasonCodesLink link;
  return link;
}
}  // namespace

void SetReasonCodesLink(TReasonCodesLink NewLink) { Link() = std::move(NewLink); }
const TReasonCodesLink& ReasonCodesLink() { return Link(); }

}  // namespace wizard
