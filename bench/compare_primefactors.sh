#!/usr/bin/env bash
# The primefactors row of bench/compare.sh alone, for a quick look: 100,000
# random values from 1 to 2^31 - 1 vs GNU factor on the same values, the
# median of 21 alternating rounds, and whether the factor lines are factor's
# byte for byte. Columns as in bench/compare.sh.
# Usage: bench/compare_primefactors.sh   (BIN: folder of the built programs,
# default build/bin, built with the default preset when missing)
set -euo pipefail
source "$(dirname "$0")/common.sh"
need_programs primefactors
pin_to_one_processor
build_helpers
make_values
row "row" "measured" "baseline" "ratio" "target" "met"
primefactors_rows 21
