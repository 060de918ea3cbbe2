#!/usr/bin/env bash
# Times the command-line decoder on a 1,000,000-line mixed log (half of it
# beacon lines, CR LF line ends) beside grep on the same file, then measures
# the decoder's peak memory on a stream of about 1 GB generated on the fly.
#
#   bench/cli/decode_throughput.sh BUILD_DIR [RUNS] [STREAM_MIB]
#
# The log is generated once under BUILD_DIR/bench-data and kept for later
# runs. Each timing is the median of RUNS runs (default 5).
set -euo pipefail

build=${1:?usage: $0 BUILD_DIR [RUNS] [STREAM_MIB]}
runs=${2:-5}
stream_mib=${3:-1024}
program=$build/bin/quorvik1
[ -x "$program" ] || { echo "no $program: build the target quorvik1 first" >&2; exit 1; }

data=$build/bench-data
log=$data/mixed-1M.log
out=$data/out
mkdir -p "$data"

if [ ! -s "$log" ]; then
  echo "Generating $log ..."
  # Odd lines are beacon lines whose payload symbols vary, even lines are the
  # decoder's chatter between beacons.
  awk 'BEGIN {
    symbols = "ABCDFGHIJKLMNOPQRSUVWXYZ0123456789"
    for (i = 0; i < 1000000; i++) {
      if (i % 2) {
        payload = ""
        for (k = 0; k < 31; k++) payload = payload substr(symbols, (i * 7 + k * 13) % 34 + 1, 1)
        printf "%02d:%02d:%02d QUORVIK1 %s\r\n", (i / 3600) % 24, (i / 60) % 60, i % 60, payload
      } else {
        printf "cw decoder: signal %d dB, no tag on this line %d\r\n", i % 30, i
      }
    }
  }' > "$log.part"
  mv "$log.part" "$log"
fi

# Wall-clock seconds of one run of the command, output to $out.
seconds() {
  local start end
  start=$(date +%s%N)
  "$@" > "$out"
  end=$(date +%s%N)
  awk -v ns=$((end - start)) 'BEGIN { printf "%.3f\n", ns / 1e9 }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

time_median() {
  for ((r = 0; r < runs; r++)); do seconds "$@"; done | median
}

echo "Log: $(wc -l < "$log") lines, $(du -m "$log" | cut -f1) MiB, $(grep -c QUORVIK1 "$log") beacon lines; median of $runs runs"
grep_s=$(time_median grep -c QUORVIK1 "$log")
printf '%-34s %8s s\n' "grep -c QUORVIK1" "$grep_s"
for format in jsonl csv json table; do
  s=$(time_median "$program" decode "$log" --format "$format")
  printf '%-34s %8s s  %5.1fx grep  (%d MiB out)\n' "quorvik1 decode --format $format" "$s" \
    "$(awk -v a="$s" -v b="$grep_s" 'BEGIN { print a / b }')" "$(( $(stat -c %s "$out") / 1048576 ))"
done
rm -f "$out"

# Peak memory on a long stream that never exists as a file. The json format
# sets its frames aside in a temporary file, so its stream is kept smaller.
beacon=$'12:34:56 QUORVIK1 BAAAAA 49O ZZZ AAAAAAAAAAAAAAA BA9P\r'
peak() {
  local format=$1 mib=$2
  { yes "$beacon" | head -c "$((mib * 1048576))"; } |
    /usr/bin/time -f '%M %e' "$program" decode --format "$format" 2>&1 >/dev/null | tail -1
}
echo "Peak memory (maximum resident set) decoding a stream through a pipe:"
for format in jsonl csv table; do
  read -r kib secs < <(peak "$format" "$stream_mib")
  printf '  --format %-6s %6d MiB in: %6d KiB peak, %6s s\n' "$format" "$stream_mib" "$kib" "$secs"
done
json_mib=$((stream_mib / 10 > 0 ? stream_mib / 10 : 1))
read -r kib secs < <(peak json "$json_mib")
printf '  --format %-6s %6d MiB in: %6d KiB peak, %6s s\n' json "$json_mib" "$kib" "$secs"
