#!/usr/bin/env bash
# Bounded fuzzing: builds the libFuzzer targets with clang (the "fuzz" preset)
# and runs each for FUZZ_SECONDS (default 30) on a scratch copy of its
# committed corpus, which is never written. A crash, a hang or a broken
# property fails the run and names the input that shows it.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-30}
build=build-fuzz
scratch=$build/scratch
targets=(decode line lookup settings limits convert listen archive udp)
# Long enough for each target's interesting inputs (over a hundred beacon
# lines for decode, a full row and more for convert), short enough to stay fast.
# listen: a few seconds of 8 kHz audio, or a small sound file; udp: a few
# dozen datagrams; archive: a batch-size byte and a few dozen lines.
declare -A max_len=([decode]=8192 [line]=512 [lookup]=16 [settings]=1024 [limits]=2048 [convert]=4096 [listen]=65536 [archive]=4096 [udp]=16384)

# The conversion and archive targets write files: a memory-backed folder keeps it fast.
work=$(mktemp -d -p /dev/shm quorvik1-fuzz.XXXXXX 2>/dev/null || mktemp -d)
trap 'rm -rf "$work"' EXIT

probe='extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }'
if ! command -v clang++ >/dev/null ||
   ! clang++ -x c++ -fsanitize=fuzzer -o "$work/probe" - <<<"$probe" 2>/dev/null; then
  echo "fuzz.sh: clang++ with the libFuzzer runtime is not installed; fuzzing skipped"
  exit 0
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "${targets[@]/#/fuzz_}"

rm -rf "$scratch"
mkdir -p "$scratch"
export TMPDIR=$work
# Leaks of the libraries we build on are theirs, not findings.
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan-suppressions.txt

started=$SECONDS
failed=()
report=()
for target in "${targets[@]}"; do
  corpus=$scratch/corpus/$target
  artifacts=$scratch/artifacts/$target/
  log=$scratch/$target.log
  mkdir -p "$scratch/corpus" "$artifacts"
  cp -r "fuzz/corpus/$target" "$corpus"
  options=(-max_total_time="$seconds" -max_len="${max_len[$target]}" -timeout=10 -rss_limit_mb=2048
           -print_final_stats=1 -artifact_prefix="$artifacts")
  [ -f "fuzz/dict/$target.dict" ] && options+=(-dict="fuzz/dict/$target.dict")

  echo "fuzz_$target: ${seconds}s"
  if "$build/bin/fuzz_$target" "${options[@]}" "$corpus" >"$log" 2>&1; then
    outcome=passed
  else
    outcome=FAILED
    failed+=("$target")
    tail -n 40 "$log"
    for reproducer in "$artifacts"*; do
      [ -e "$reproducer" ] || continue
      echo "Reproducer: $reproducer"
      echo "  replay it: $build/bin/fuzz_$target $reproducer"
      echo "  once fixed, add it to fuzz/corpus/$target/ beside a unit test of the fix"
    done
  fi
  execs=$(grep -oP 'stat::average_exec_per_sec:\s*\K[0-9]+' "$log" || echo "-")
  runs=$(grep -oP 'stat::number_of_executed_units:\s*\K[0-9]+' "$log" || echo "-")
  report+=("$(printf '%-16s %-7s %12s runs %10s exec/s' "fuzz_$target" "$outcome" "$runs" "$execs")")
done

echo
echo "Fuzzing took $((SECONDS - started)) s:"
printf '  %s\n' "${report[@]}"
if ((${#failed[@]})); then
  echo "Fuzzing found faults in: ${failed[*]} (logs in $scratch)" >&2
  exit 1
fi
