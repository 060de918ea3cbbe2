#!/usr/bin/env bash
# Times the archive on the million-line log of bench/cli (half of it beacon
# lines) and prints the ratios that matter, all from one run on one machine:
#   - archive add into a new archive beside decode --format csv (goal <= 15x);
#   - the archive's bytes per frame on disk, database and WAL (goal <= 100);
#   - archive export of everything beside decode --format csv (goal <= 3x);
#   - adding the same log again (every frame already there);
#   - the channel series of the long-term chart (archive_bench).
# Each figure is the median of RUNS runs, commands taking turns. Wall-clock
# and CPU time (user + system) are both given: on a machine shared with
# other builds the CPU time is the steadier figure.
#
#   bench/archive/archive_throughput.sh BUILD_DIR [RUNS]
set -euo pipefail

build=$(realpath "${1:?usage: $0 BUILD_DIR [RUNS]}")
runs=${2:-5}
program=$build/bin/quorvik1
[ -x "$program" ] || { echo "no $program: build the target quorvik1 first" >&2; exit 1; }
"$(dirname "$0")"/../../scripts/install-packages.sh time

log=$build/bench-data/mixed-1M.log
[ -s "$log" ] || { echo "no $log: run bench/cli/decode_throughput.sh once, which makes it" >&2; exit 1; }
# On disk, as an operator's archive is: fsync and page writes count.
work=$(mktemp -d -p "$build/bench-data")
trap 'rm -rf "$work"' EXIT
archive=$work/archive.sqlite

# "wall cpu" seconds of one run; output to /dev/null, messages to $work/err.
timed() {
  /usr/bin/time -f '%e %U %S' -o "$work/time" "$@" > /dev/null 2> "$work/err"
  awk '{ printf "%.3f %.3f\n", $1, $2 + $3 }' "$work/time"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
verdict() { awk -v v="$1" -v g="$2" 'BEGIN { print (v <= g) ? "met" : "NOT met" }'; }

declare -A wall=() cpu=()
record() {  # name wall cpu
  wall[$1]+="$2"$'\n'
  cpu[$1]+="$3"$'\n'
}
bytes=0
for ((r = 0; r < runs; r++)); do
  record decode $(timed "$program" decode "$log" --format csv)
  rm -f "$archive" "$archive-wal" "$archive-shm"
  record add $(timed "$program" archive add "$log" --date 2026-12-01 --archive "$archive")
  bytes=$(( $(stat -c %s "$archive") + $( [ -e "$archive-wal" ] && stat -c %s "$archive-wal" || echo 0) ))
  record again $(timed "$program" archive add "$log" --date 2026-12-01 --archive "$archive")
  record export $(timed "$program" archive export --archive "$archive")
done
frames=$(grep -c QUORVIK1 "$log")
"$program" archive stats --archive "$archive" | grep -q "^frames   $frames$" || { echo "the archive does not hold $frames frames" >&2; exit 1; }

m() { local -n table=$1; printf '%s' "${table[$2]}" | median; }
echo "Log: $(wc -l < "$log") lines, $frames beacon lines; median of $runs runs, taking turns"
printf '  %-36s %8s s wall %8s s CPU\n' "quorvik1 decode --format csv" "$(m wall decode)" "$(m cpu decode)"
printf '  %-36s %8s s wall %8s s CPU\n' "quorvik1 archive add (new archive)" "$(m wall add)" "$(m cpu add)"
printf '  %-36s %8s s wall %8s s CPU\n' "quorvik1 archive add (all there)" "$(m wall again)" "$(m cpu again)"
printf '  %-36s %8s s wall %8s s CPU\n' "quorvik1 archive export (csv)" "$(m wall export)" "$(m cpu export)"
per_frame=$(awk -v b="$bytes" -v f="$frames" 'BEGIN { printf "%.1f", b / f }')
echo
echo "Goals:"
row() { printf '  %-40s %8s  (<= %s)  %s\n' "$1" "$2" "$3" "$(verdict "$2" "$3")"; }
row "add / decode csv, wall" "$(ratio "$(m wall add)" "$(m wall decode)")" 15
row "add / decode csv, CPU" "$(ratio "$(m cpu add)" "$(m cpu decode)")" 15
row "bytes per frame (database + WAL)" "$per_frame" 100
row "export / decode csv, wall" "$(ratio "$(m wall export)" "$(m wall decode)")" 3
row "export / decode csv, CPU" "$(ratio "$(m cpu export)" "$(m cpu decode)")" 3

if [ -x "$build/bin/archive_bench" ]; then
  echo
  echo "Channel series (goal: 500,000 frames into 1,000 buckets in <= 100 ms):"
  "$build/bin/archive_bench" --benchmark_repetitions="$runs" --benchmark_report_aggregates_only=true 2>&1 |
    grep -E '_(median|mean) '
fi
