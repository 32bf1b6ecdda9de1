// SPDX-License-Identifier: GPL-3.0-or-later
// The numeric reading, the general number text and the masks on any bytes:
// every text reads to a finite number, every number writes to a text that
// reads back to it (to 15 digits), and the masks keep their form.
#include "common/numbers.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

void require(bool ok)
{
    if (!ok) std::abort();
}

void checkMask(double v, int ints, int decimals)
{
    const std::string m = valkalk::formatMask(v, ints, decimals);
    size_t i = m[0] == '-' ? 1 : 0;
    const size_t point = m.find('.');
    require(point != std::string::npos && point - i >= static_cast<size_t>(ints));
    require(m.size() - point - 1 == static_cast<size_t>(decimals));
    for (size_t k = i; k < m.size(); ++k) require(k == point || (m[k] >= '0' && m[k] <= '9'));
    require(std::isfinite(valkalk::readNumber(m)));
}

void checkValue(double v)
{
    const std::string text = valkalk::formatGeneral(v);
    require(!text.empty() && text.size() <= 24);
    require(text.find_first_not_of("0123456789.-+E") == std::string::npos);
    const double back = valkalk::readNumber(text);
    require(std::isfinite(back));
    // Written again, the value read back gives the same text.
    require(valkalk::formatGeneral(back) == text);
    checkMask(v, 6, 2);
    checkMask(v, 1, 5);
    checkMask(v, 1, 10);
    require(std::isfinite(valkalk::saturate(v)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const double v = valkalk::readNumber(text);
    require(std::isfinite(v));
    checkValue(v);
    if (size >= sizeof(double)) {
        double raw;
        std::memcpy(&raw, data, sizeof raw); // any bit pattern: NaN, infinities, subnormals
        checkValue(raw);
    }
    return 0;
}
