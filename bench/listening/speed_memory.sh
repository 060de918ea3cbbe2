#!/usr/bin/env bash
# Speed and peak memory of `quorvik1 listen` (one thread, so one core):
# a 48 kHz recording of the sample pass sent twice (about 12 minutes) as a
# WAV file at several SNRs and as pure noise of the same length, the median
# of RUNS runs each; then peak memory for 12 minutes and for an hour of raw
# audio on standard input, which should be the same.
#
#   bench/listening/speed_memory.sh BUILD_DIR [RUNS]
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${1:?usage: $0 BUILD_DIR [RUNS]}
runs=${2:-3}
program=$build/bin/quorvik1
synthesize=$build/bin/synthesize_pass
for p in "$program" "$synthesize"; do
  [ -x "$p" ] || { echo "no $p: build the targets quorvik1 and synthesize_pass first" >&2; exit 1; }
done
data=$build/bench-data/listening
mkdir -p "$data"

# Processor seconds (user and system) of one run: on a machine shared with
# other work the wall clock says more about the neighbours.
seconds() {
  /usr/bin/time -f "%U %S" -o "$data/cpu.txt" "$@" > /dev/null 2>&1
  awk '{ printf "%.3f\n", $1 + $2 }' "$data/cpu.txt"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "| SNR (dB in 2.5 kHz) | audio | listen (processor time) | times real time |"
echo "|---:|---:|---:|---:|"
for snr in 10 0 -5 -10 -13 -16 noise; do
  wav=$data/pass-twice-$snr.wav
  [ -s "$wav" ] || "$synthesize" samples/beacon-pass.txt "$wav" "$snr" 20 700 48000 1 2 2>/dev/null
  audio=$(soxi -D "$wav" 2>/dev/null || awk -v b="$(stat -c %s "$wav")" 'BEGIN { printf "%.1f", (b - 44) / 96000 }')
  s=$(for ((r = 0; r < runs; r++)); do seconds "$program" listen "$wav"; done | median)
  label=$([ "$snr" = noise ] && echo "pure noise" || printf "%+d" "$snr")
  awk -v l="$label" -v a="$audio" -v s="$s" 'BEGIN { printf "| %s | %.0f s | %.2f s | %.0fx |\n", l, a, s, a / s }'
done

# Four signals in the passband at once (700, 1050, 1400, 1750 Hz, all at
# 0 dB), each heard by a chain of its own.
wav=$data/pass-twice-0-four.wav
[ -s "$wav" ] || "$synthesize" samples/beacon-pass.txt "$wav" 0 20 700 48000 1 2 4 2>/dev/null
audio=$(soxi -D "$wav" 2>/dev/null || awk -v b="$(stat -c %s "$wav")" 'BEGIN { printf "%.1f", (b - 44) / 96000 }')
s=$(for ((r = 0; r < runs; r++)); do seconds "$program" listen "$wav"; done | median)
awk -v a="$audio" -v s="$s" 'BEGIN { printf "| +0, four signals | %.0f s | %.2f s | %.0fx |\n", a, s, a / s }'

raw=$data/pass-twice-0.raw
[ -s "$raw" ] || "$synthesize" samples/beacon-pass.txt "$raw" 0 20 700 48000 1 2 2>/dev/null
echo
echo "| raw audio on standard input | peak memory (max RSS) | lines heard |"
echo "|---|---:|---:|"
for copies in 1 5; do
  log=$data/time.log
  lines=$( { for ((c = 0; c < copies; c++)); do cat "$raw"; done; } |
           /usr/bin/time -v -o "$log" "$program" listen - | wc -l)
  rss=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$log")
  minutes=$(awk -v b="$(stat -c %s "$raw")" -v c="$copies" 'BEGIN { printf "%.0f", b * c / 96000 / 60 }')
  echo "| $minutes minutes at 48 kHz | $((rss / 1024)) MiB | $lines |"
done
