#!/usr/bin/env bash
# Installs what is missing, builds, and starts the decoder window.
set -euo pipefail
cd "$(dirname "$0")"

scripts/ensure-packages.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found (DISPLAY and WAYLAND_DISPLAY are empty)." >&2
  echo "Start ./run.sh from a desktop session, or under a virtual one: xvfb-run ./run.sh" >&2
  echo "The command-line decoder works without one: build/bin/quorvik1 decode FILE" >&2
  exit 1
fi
exec build/bin/quorvik1-decoder "$@"
