#!/usr/bin/env bash
# What completing a quorvik1 command line offers, one case a row.
# Usage: completion_test.sh COMPLETION_FILE
set -u
source "$(dirname "$0")/complete.sh" "$1"

failed=0
total=0
# expect NAME OFFERED WORD...: completing the last WORD offers OFFERED, the
# words joined by blanks.
expect() {
  local name=$1 expected=$2 got
  shift 2
  got=$(completions "$@" | paste -sd ' ')
  total=$((total + 1))
  if [[ $got != "$expected" ]]; then
    echo "FAIL $name: offered '$got', expected '$expected'"
    failed=$((failed + 1))
  fi
}

expect "commands"                 "decode listen archive matrix convert upload help --help --version" quorvik1 ''
expect "command by prefix"        "decode"                         quorvik1 de
expect "options before a command" "--help --version"               quorvik1 --
expect "unknown command"          "<nothing>"                      quorvik1 frob ''
expect "nothing after --version"  "<nothing>"                      quorvik1 --version ''
expect "decode options"           "--format --clean-only --store --archive --help" quorvik1 decode -
expect "decode file"              "<files>"                        quorvik1 decode ''
expect "decode formats"           "table csv json jsonl"           quorvik1 decode --format ''
expect "decode format by prefix"  "json jsonl"                     quorvik1 decode --format j
expect "format after ="           "json jsonl"                     quorvik1 decode --format = j
expect "format right after ="     "table csv json jsonl"           quorvik1 decode --format =
expect "file after a format"      "<files>"                        quorvik1 decode --format csv ''
expect "file after --"            "<files>"                        quorvik1 decode -- -
expect "listen options"           "--rate --tone --wpm --format --udp --from --device --list-devices --store --upload --archive --help" quorvik1 listen --
expect "listen udp is an address" "<nothing>"                      quorvik1 listen --udp ''
expect "listen sender is an address" "<nothing>"                   quorvik1 listen --udp 7355 --from ''
expect "listen formats"           "text table csv json jsonl"      quorvik1 listen --format ''
expect "listen rate is a number"  "<nothing>"                      quorvik1 listen --rate ''
expect "listen wpm is a number"   "<nothing>"                      quorvik1 listen a.wav --wpm ''
expect "listen sound file"        "<files>"                        quorvik1 listen --tone 700 ''
expect "matrix takes no file"     "--csv --help"                   quorvik1 matrix ''
expect "archive commands"         "add export stats --help"        quorvik1 archive ''
expect "archive add file"         "<files>"                        quorvik1 archive add ''
expect "archive add options"      "--date --archive --help"        quorvik1 archive add -
expect "archive add date"         "<nothing>"                      quorvik1 archive add --date ''
expect "archive file"             "<files>"                        quorvik1 archive add --archive ''
expect "archive export no file"   "--from --to --clean-only --out-of-limits --format --archive --help" quorvik1 archive export ''
expect "archive export formats"   "csv jsonl"                      quorvik1 archive export --format ''
expect "archive export time"      "<nothing>"                      quorvik1 archive export --from ''
expect "archive stats"            "--archive --help"               quorvik1 archive stats ''
expect "convert spreadsheet"      "<files>"                        quorvik1 convert ''
expect "convert output"           "<files>"                        quorvik1 convert a.csv ''
expect "convert has no --format"  "<files>"                        quorvik1 convert --format ''
expect "upload takes no file"      "--archive --url --timeout --dry-run --include-suspect --retry-rejected --help" quorvik1 upload ''
expect "upload switches by prefix" "--include-suspect"              quorvik1 upload --in
expect "upload archive is a file" "<files>"                        quorvik1 upload --archive ''
expect "upload url is no file"    "<nothing>"                      quorvik1 upload --url ''
expect "upload timeout is a number" "<nothing>"                    quorvik1 upload --dry-run --timeout ''

echo "$((total - failed)) passed, $failed failed"
((failed == 0))
