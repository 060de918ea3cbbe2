#!/usr/bin/env bash
# Pipes streams of about 1 GiB, generated on the fly, into "quorvik1 decode"
# and reports its peak memory (maximum resident set, from /usr/bin/time -v)
# and wall time for each. Memory should stay flat however long the stream:
# the ordinary streams show that it does; the streams without line ends show
# what one endless line costs.
#
#   bench/large/decode_gigabyte.sh [BUILD_DIR] [MIB]
#
# BUILD_DIR defaults to build, MIB (the length of each stream) to 1024.
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${1:-build}
mib=${2:-1024}
program=$build/bin/quorvik1
[ -x "$program" ] || { echo "no $program: build the target quorvik1 first" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "no /usr/bin/time: install the package time" >&2; exit 1; }
bytes=$((mib * 1048576))

beacon='12:34:56 quorvik1 BAAAAA 49O ZZZ AAAAAAAAAAAAAAA BA9P'
chatter='CQ CQ DE DK3XY K 5NN TU 73 EE'

# The streams, by name; each writes about $bytes bytes to standard output.
stream() {
  case $1 in
    beacon-crlf) yes "$beacon"$'\r' | head -c "$bytes" ;;
    mixed-lf) yes "$beacon"$'\n'"$chatter"$'\n'"$chatter" | head -c "$bytes" ;;
    random-bytes) head -c "$bytes" /dev/urandom ;;
    nul-bytes-one-line) head -c "$bytes" /dev/zero ;;
    beacon-then-one-long-line) printf '%s ' "$beacon"; head -c "$bytes" /dev/zero | tr '\0' 'x' ;;
  esac
}

measure() {
  local name=$1 format=$2 report
  report=$(mktemp)
  stream "$name" | /usr/bin/time -v -o "$report" "$program" decode --format "$format" >/dev/null 2>&1 || true
  local kib wall status
  kib=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$report")
  wall=$(awk -F': ' '/Elapsed \(wall clock\)/ { print $2 }' "$report")
  status=$(awk -F': ' '/Exit status/ { print $2 }' "$report")
  rm -f "$report"
  printf '  %-27s --format %-6s %8d KiB peak  %9s wall  exit %s\n' "$name" "$format" "$kib" "$wall" "$status"
}

echo "quorvik1 decode on streams of $mib MiB through a pipe:"
for name in beacon-crlf mixed-lf random-bytes nul-bytes-one-line beacon-then-one-long-line; do
  for format in jsonl table; do
    measure "$name" "$format"
  done
done
