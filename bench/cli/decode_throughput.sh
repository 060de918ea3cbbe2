#!/usr/bin/env bash
# Times the command-line decoder in one run and prints every ratio that
# matters for it, so that all of them come from the same machine at the same
# moment (these machines are noisy; figures from separate runs do not
# compare):
#   - each format on a 1,000,000-line mixed log (half of it beacon lines,
#     CR LF line ends) beside grep -c on the same file, and the formats
#     beside each other (json vs jsonl, table vs csv);
#   - quorvik1 decode --format json beside a plain Python loop that writes
#     the same bytes (reference_decode.py) on the log's first 100,000 lines;
#   - quorvik1's start-up (hyperfine, no shell in between);
#   - the share of the quality verdict, when BUILD_DIR has decoding_bench
#     (built with -DQUORVIK1_BENCHMARKS=ON): decoding the log's lines with
#     and without judging them;
#   - peak memory decoding a stream of about 1 GB generated on the fly.
# Timed commands take turns (one run of each, then the next round), and each
# figure is the median of its runs. Output goes to a file in memory.
#
#   bench/cli/decode_throughput.sh BUILD_DIR [RUNS] [STREAM_MIB]
#
# The logs are generated once under BUILD_DIR/bench-data and kept for later
# runs. RUNS defaults to 7 (3 for the slow Python loop).
set -euo pipefail

build=$(realpath "${1:?usage: $0 BUILD_DIR [RUNS] [STREAM_MIB]}")
runs=${2:-7}
stream_mib=${3:-1024}
here=$(cd "$(dirname "$0")" && pwd)
program=$build/bin/quorvik1
[ -x "$program" ] || { echo "no $program: build the target quorvik1 first" >&2; exit 1; }

# What only this benchmark needs.
"$here"/../../scripts/install-packages.sh python3 hyperfine time
python=/usr/bin/python3

data=$build/bench-data
log=$data/mixed-1M.log
short_log=$data/mixed-100k.log
matrix=$data/matrix.txt
mkdir -p "$data"
scratch=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
trap 'rm -rf "$scratch"' EXIT
out=$scratch/out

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
[ -s "$short_log" ] || head -n 100000 "$log" > "$short_log"
"$program" matrix > "$matrix"

# Wall-clock seconds of one run of the command, output to $out. The last
# output is removed first: freeing its memory is no part of the next run.
seconds() {
  local start end
  rm -f "$out"
  start=$(date +%s%N)
  "$@" > "$out"
  end=$(date +%s%N)
  awk -v ns=$((end - start)) 'BEGIN { printf "%.4f\n", ns / 1e9 }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
verdict() {  # value comparison goal: "met" or "NOT met"
  awk -v v="$1" -v c="$2" -v g="$3" 'BEGIN { ok = (c == "<=") ? v <= g : (c == ">=") ? v >= g : v < g; print ok ? "met" : "NOT met" }'
}

# Runs each named command once per round, RUNS rounds; times[name] holds
# its runs, one per line, and bytes[name] the size of its last output.
declare -A times=() bytes=()
take_turns() {  # rounds name... (the commands are in the array cmd_<name>)
  local rounds=$1 r name
  shift
  for ((r = 0; r < rounds; r++)); do
    for name in "$@"; do
      local -n cmdline="cmd_$name"
      times[$name]+="$(seconds "${cmdline[@]}")"$'\n'
      bytes[$name]=$(stat -c %s "$out")
    done
  done
}
median_of() { printf '%s' "${times[$1]}" | median; }

cmd_grep=(grep -c QUORVIK1 "$log")
for format in jsonl csv json table; do
  eval "cmd_$format=(\"\$program\" decode \"\$log\" --format $format)"
done
echo "Log: $(wc -l < "$log") lines, $(du -m "$log" | cut -f1) MiB, $(grep -c QUORVIK1 "$log") beacon lines; median of $runs runs each, taking turns"
take_turns "$runs" grep jsonl csv json table
declare -A med=()
for name in grep jsonl csv json table; do med[$name]=$(median_of "$name"); done
printf '%-34s %8s s\n' "grep -c QUORVIK1" "${med[grep]}"
for format in jsonl csv json table; do
  printf '%-34s %8s s  %6sx grep  (%d MiB out)\n' "quorvik1 decode --format $format" "${med[$format]}" \
    "$(ratio "${med[$format]}" "${med[grep]}")" "$((bytes[$format] / 1048576))"
done

# The Python loop and quorvik1 on the short log; both must write the same
# bytes, or they would not be doing the same work.
cmd_python=("$python" "$here/reference_decode.py" "$matrix" "$short_log")
cmd_short=("$program" decode "$short_log" --format json)
"${cmd_python[@]}" > "$scratch/python.json"
"${cmd_short[@]}" > "$scratch/quorvik1.json"
same="same bytes"
cmp -s "$scratch/python.json" "$scratch/quorvik1.json" || same="OUTPUTS DIFFER"
python_runs=$((runs < 3 ? runs : 3))
take_turns "$python_runs" python short
med[python]=$(median_of python)
med[short]=$(median_of short)
echo
echo "On $(wc -l < "$short_log") lines (median of $python_runs runs each, taking turns; $same):"
printf '%-34s %8s s\n' "Python plain loop" "${med[python]}" "quorvik1 decode --format json" "${med[short]}"

# Start-up: the whole program for a command that does next to nothing.
hyperfine --shell=none --warmup 20 --runs 200 --style none --export-json "$scratch/startup.json" \
  "$program --version" > /dev/null
startup_ms=$("$python" -c 'import json, sys; print("%.2f" % (json.load(open(sys.argv[1]))["results"][0]["median"] * 1000))' "$scratch/startup.json")

# The verdict's share: the same lines decoded with and without judging them.
judged_share=""
if [ -x "$build/bin/decoding_bench" ]; then
  "$build/bin/decoding_bench" --benchmark_filter='^BM_Decode(AndJudge)?BeaconLine_MillionLineLog' \
    --benchmark_repetitions="$runs" --benchmark_report_aggregates_only=true \
    --benchmark_out="$scratch/verdict.json" --benchmark_out_format=json > /dev/null
  read -r decode_ms judge_ms < <("$python" -c '
import json, sys
runs = {b["run_name"].split("/")[0]: b["real_time"] for b in json.load(open(sys.argv[1]))["benchmarks"] if b.get("aggregate_name") == "median"}
print(runs["BM_DecodeBeaconLine_MillionLineLog"], runs["BM_DecodeAndJudgeBeaconLine_MillionLineLog"])' "$scratch/verdict.json")
  judged_share=$(awk -v d="$decode_ms" -v j="$judge_ms" -v t="${med[jsonl]}" 'BEGIN { printf "%.1f", (j - d) / (t * 1000) * 100 }')
fi

echo
echo "Ratios (goal in brackets):"
row() { printf '  %-44s %8s  (%s %s)  %s\n' "$1" "$2" "$3" "$4" "$(verdict "$2" "$3" "$4")"; }
row "jsonl / grep -c" "$(ratio "${med[jsonl]}" "${med[grep]}")" "<=" 5
row "csv / grep -c" "$(ratio "${med[csv]}" "${med[grep]}")" "<=" 5
row "json / jsonl" "$(ratio "${med[json]}" "${med[jsonl]}")" "<=" 1.2
row "table / csv" "$(ratio "${med[table]}" "${med[csv]}")" "<=" 1.5
row "Python loop / quorvik1 json (100k lines)" "$(ratio "${med[python]}" "${med[short]}")" ">=" 100
row "start-up of quorvik1 --version, ms" "$startup_ms" "<" 5
if [ -n "$judged_share" ]; then
  row "verdict's judging, % of jsonl time" "$judged_share" "<=" 10
  printf '  (decoding the log'"'"'s lines: %.0f ms, with the verdict judged: %.0f ms)\n' "$decode_ms" "$judge_ms"
fi

# Peak memory on a long stream that never exists as a file.
beacon=$'12:34:56 QUORVIK1 BAAAAA 49O ZZZ AAAAAAAAAAAAAAA BA9P\r'
peak() {
  local format=$1 mib=$2
  { yes "$beacon" | head -c "$((mib * 1048576))"; } |
    /usr/bin/time -f '%M %e' "$program" decode --format "$format" 2>&1 >/dev/null | tail -1
}
echo
echo "Peak memory (maximum resident set) decoding a stream through a pipe:"
for format in jsonl csv json table; do
  read -r kib secs < <(peak "$format" "$stream_mib")
  printf '  --format %-6s %6d MiB in: %6d KiB peak, %6s s\n' "$format" "$stream_mib" "$kib" "$secs"
done
