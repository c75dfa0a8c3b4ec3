// What the classic receipt machine asks of the ware base.
#pragma once

#include <vector>

#include "emulator/OpSupport.h"
#include "emulator/World.h"

namespace velmor::emu {

// The ware a sale takes when UseWareCode is set (WareCode), else null; code
// is the refusal when the code is out of range or names no ware.
const Ware* WareOfSale(Ctx& x, int& code);
// A closed receipt's ware lines added to their wares' sums of the shift.
void AddReceiptToWares(Device& d, int receiptType, const std::vector<ReceiptLine>& lines);

}  // namespace velmor::emu
