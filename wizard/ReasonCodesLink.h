// What the work-mode page takes from the fiscal storage pages: the dialog
// that picks the extended reason codes and the texts of the time zones.
// The program's start-up installs them; without them the page offers no
// time zone and says that the dialog is not available.
#pragma once

#include <QStringList>

#include <cstdint>
#include <functional>

class QWidget;

namespace wizard {

struct TReasonCodesLink {
  // Shows the dialog with the bits of Code ticked; true (and Code set to the
  // ticked bits) when the user answers OK.
  std::function<bool(QWidget* Parent, uint32_t& Code)> EditCodes;
  // The 11 zones and the hint shown for each.
  QStringList TimeZoneNames;
  QStringList TimeZoneHints;
};

void SetReasonCodesLink(TReasonCodesLink Link);
const TReasonCodesLink& ReasonCodesLink();

}  // namespace wizard
