// The currency converter: the rate table in the yellow rate fields and its
// seven rate files, the seven conversion fields that convert each other
// through the US dollar, and the transfer of the calculator's sum into them.
#pragma once

namespace valkalk {

struct MainWindow;

// Fills the rate fields from the rate files (start-up, quietly).
void loadRates(MainWindow& w);

} // namespace valkalk
