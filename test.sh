#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the optimised build
# (with the benchmarks, so that they keep building), the same tests under
# AddressSanitizer and UBSan, then bounded fuzzing.
set -euo pipefail
cd "$(dirname "$0")"

scripts/ensure-packages.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

cmake --preset default -DQUORVIK1_BENCHMARKS=ON >/dev/null
cmake --build --preset default -j "$jobs"
ctest --preset default -j "$jobs"

cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"

if [ -x scripts/fuzz.sh ]; then
  scripts/fuzz.sh
fi
