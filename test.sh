#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the optimised build
# (with the benchmarks, so that they keep building), the style check
# (scripts/check-style.sh; SKIP_STYLE=1 skips it), the same tests under
# AddressSanitizer and UBSan, then bounded fuzzing.
set -euo pipefail
cd "$(dirname "$0")"

scripts/ensure-packages.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

cmake --preset default -DQUORVIK1_BENCHMARKS=ON >/dev/null
cmake --build --preset default -j "$jobs"
ctest --preset default -j "$jobs"
STYLE_JOBS=$jobs scripts/check-style.sh build

cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"

if [ -x scripts/fuzz.sh ]; then
  scripts/fuzz.sh
fi
