#!/usr/bin/env bash
# Every command, option and --format value that `quorvik1 --help` shows is in
# the man page and is offered by the bash completion, so neither falls behind
# when the command line grows; and the man page states listen's ranges as
# --help does.
# Usage: help_matches_docs_test.sh PROGRAM MAN_PAGE COMPLETION_FILE
set -u
program=$1
man_page=$2
source "$(dirname "$0")/../completion/complete.sh" "$3"

help=$("$program" --help) || { echo "FAIL: $program --help failed"; exit 1; }
[[ -s $man_page ]] || { echo "FAIL: no man page $man_page"; exit 1; }

failed=0
total=0
check() {  # NAME CONDITION...
  local name=$1
  shift
  total=$((total + 1))
  if ! "$@"; then
    echo "FAIL $name"
    failed=$((failed + 1))
  fi
}
in_man_page() { grep -qF -- "$1" "$man_page"; }
offered() {  # WORD, then the command line before it; completes WORD's first letter
  local word=$1
  shift
  completions "$@" "${word:0:1}" | grep -qxF -- "$word"
}

# The usage lines: "  quorvik1 decode [FILE|-] [--format table|csv|json|jsonl]".
usage=$(sed -n '/^Usage:/,/^$/s/^  quorvik1 //p' <<<"$help")
[[ -n $usage ]] || { echo "FAIL: no usage lines in --help"; exit 1; }
while read -r command rest; do
  if [[ $command == -* ]]; then
    # "--help | --version": options of the program itself.
    for option in $command $(grep -o -- '--[a-z-]*' <<<"$rest"); do
      check "option $option in the man page" in_man_page "\\fB$option\\fR"
      check "option $option offered" offered "$option" quorvik1
    done
    continue
  fi
  # "archive add ...": archive's commands are its next word.
  words=("$command")
  if [[ $command == archive ]]; then
    read -r sub rest <<<"$rest"
    check "command archive $sub offered" offered "$sub" quorvik1 archive
    command="archive $sub"
    words=(archive "$sub")
  fi
  check "command $command in the man page" in_man_page "\\fBquorvik1 $command\\fR"
  check "command ${words[0]} offered" offered "${words[0]}" quorvik1
  for option in $(grep -o -- '--[a-z-]*' <<<"$rest"); do
    check "$command $option in the man page" in_man_page "\\fB$option\\fR"
    check "$command $option offered" offered "$option" quorvik1 "${words[@]}"
  done
  formats=$(grep -o -- '--format [a-z|]*' <<<"$rest" | cut -d' ' -f2)
  for format in ${formats//|/ }; do
    check "$command --format $format in the man page" in_man_page "\\fB$format\\fR"
    check "$command --format $format offered" offered "$format" quorvik1 "${words[@]}" --format
  done
done <<<"$usage"

# The ranges listen searches and its default rate: --help writes them from
# listening/limits.h, the man page states them by hand.
searched_tone=$(grep -o -- '--tone HZ .*found in [0-9]*-[0-9]* Hz' <<<"$help" | grep -o '[0-9]\+-[0-9]\+')
found_wpm=$(grep -o -- '--wpm N .*found in [0-9]*-[0-9]* WPM' <<<"$help" | grep -o '[0-9]\+-[0-9]\+')
raw_rate=$(grep -o -- '--rate HZ .*(default [0-9]*)' <<<"$help" | grep -o '[0-9]\+)' | tr -d ')')
check "listen's searched tones in --help" test -n "$searched_tone"
check "listen's found speeds in --help" test -n "$found_wpm"
check "listen's default rate in --help" test -n "$raw_rate"
in_man_page_folded() { tr '\n' ' ' <"$man_page" | grep -qF -- "$1"; }
check "tones $searched_tone Hz in the man page" in_man_page_folded "between ${searched_tone%-*} and ${searched_tone#*-} Hz"
check "speeds $found_wpm WPM in the man page" in_man_page_folded "between ${found_wpm%-*} and ${found_wpm#*-} words per minute"
check "default rate $raw_rate in the man page" in_man_page_folded "(default $raw_rate)"

echo "$((total - failed)) passed, $failed failed"
((failed == 0))
