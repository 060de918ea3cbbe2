#!/usr/bin/env bash
# Starts the window program on a virtual display and fails unless it is
# still up after SECONDS (default 5): a missing platform plugin, library or
# font that a build cannot see ends it at once. Prints whatever it said.
#   window-stays-up.sh [SECONDS [PROGRAM]]   PROGRAM: default the build's
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-5}
program=${2:-build/bin/quorvik1-decoder}
log=$(mktemp)
# Qt wants a private runtime folder; a bare system has none.
runtime=$(mktemp -d)
trap 'rm -rf "$log" "$runtime"' EXIT
export XDG_RUNTIME_DIR=$runtime

unset QT_QPA_PLATFORM
xvfb-run -a bash -c '
  "$1" >"$2" 2>&1 &
  window=$!
  sleep "$3"
  if kill -0 "$window" 2>/dev/null; then
    kill "$window"
    wait "$window" || true
    exit 0
  fi
  wait "$window" && status=0 || status=$?
  echo "$1 did not stay up for $3 s (exit $status)" >&2
  exit 1' window "$program" "$log" "$seconds" && up=1 || up=0

if [ -s "$log" ]; then
  echo "The window program said:"
  sed 's/^/  /' "$log"
fi
((up)) && echo "The window program stayed up for $seconds s."
((up))
