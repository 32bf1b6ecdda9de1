// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench_ratios.h"

int main(int argc, char** argv) { return valkalk::bench::runWithRatios(argc, argv); }
