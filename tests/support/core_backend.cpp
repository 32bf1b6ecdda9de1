// SPDX-License-Identifier: GPL-3.0-or-later
// The scenario tables run against the form model alone.
#include "support/scenario.h"

namespace valkalk::test {

std::unique_ptr<Harness> makeHarness() { return std::make_unique<Harness>(); }

} // namespace valkalk::test
