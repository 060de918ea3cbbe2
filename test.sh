#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the optimised build
# (with the benchmarks, so that they keep building), the same tests under
# AddressSanitizer and UBSan, then bounded fuzzing.
#   SKIP_SANITIZERS=1  leaves out the sanitizer build, for a second run of
#                      the same commit elsewhere (the clean room): it needs
#                      no package the optimised build does not, and it is
#                      the longest step.
set -euo pipefail
cd "$(dirname "$0")"

scripts/ensure-packages.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

cmake --preset default -DQUORVIK1_BENCHMARKS=ON >/dev/null
cmake --build --preset default -j "$jobs"
ctest --preset default -j "$jobs"

if [ "${SKIP_SANITIZERS:-0}" != 1 ]; then
  cmake --preset asan >/dev/null
  cmake --build --preset asan -j "$jobs"
  ctest --preset asan -j "$jobs"
else
  echo "sanitizer build skipped (SKIP_SANITIZERS=1)"
fi

if [ -x scripts/fuzz.sh ]; then
  scripts/fuzz.sh
fi
