#!/usr/bin/env bash
# The tree's style: clang-format's look (.clang-format), and clang-tidy's
# naming rule and bug-finding checks (.clang-tidy). Prints every finding and
# fails when there is one.
#
#   scripts/check-style.sh [BUILD_DIR]
#
# BUILD_DIR (default build) holds compile_commands.json, which every
# configure writes; its generated sources (Qt's moc) need to exist, so
# build first.
#   STYLE_SINCE=REV  checks only the files changed since REV, and the
#                    sources that include a changed header
#   STYLE_JOBS=N     clang-tidy processes at once (default: every core)
#   SKIP_STYLE=1     checks nothing, for a second run on the same commit
set -euo pipefail

if [ "${SKIP_STYLE:-0}" = 1 ]; then
  echo "style check skipped (SKIP_STYLE=1)"
  exit 0
fi

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=$(realpath "${1:-build}")
[ -f "$build/compile_commands.json" ] || { echo "no $build/compile_commands.json: configure and build first" >&2; exit 2; }
format=$(command -v clang-format-14 || command -v clang-format)
tidy=$(command -v clang-tidy-14 || command -v clang-tidy)
jobs=${STYLE_JOBS:-$(nproc)}

if [ -n "${STYLE_SINCE:-}" ]; then
  mapfile -t files < <(git diff --name-only --diff-filter=d "$STYLE_SINCE" -- '*.cpp' '*.h')
else
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
fi
if [ "${#files[@]}" -eq 0 ]; then
  echo "style: no C++ file to check"
  exit 0
fi

failed=0
echo "style: clang-format on ${#files[@]} files"
"$format" --dry-run --Werror "${files[@]}" || failed=1

# The sources clang-tidy reads: those changed, and those that include a
# changed header; only sources the build compiles have their flags.
sources=()
headers=()
for file in "${files[@]}"; do
  case $file in
    *.cpp) sources+=("$file") ;;
    *.h) headers+=("$file") ;;
  esac
done
if [ -n "${STYLE_SINCE:-}" ]; then
  for header in "${headers[@]}"; do
    mapfile -t -O "${#sources[@]}" sources < <(git grep -l -F "\"$header\"" -- '*.cpp' || true)
  done
fi
mapfile -t compiled < <(grep -o '"file": *"[^"]*"' "$build/compile_commands.json" | sed 's/.*"\([^"]*\)"$/\1/' |
                        sed "s|^$root/||" | sort -u)
mapfile -t sources < <(printf '%s\n' "${sources[@]}" | sort -u | comm -12 - <(printf '%s\n' "${compiled[@]}"))

echo "style: clang-tidy on ${#sources[@]} sources, $jobs at once"
if [ "${#sources[@]}" -gt 0 ]; then
  # Each source on its own, findings printed as they come; a header's
  # findings show once per source that includes it.
  printf '%s\n' "${sources[@]}" |
    xargs -P "$jobs" -I{} sh -c '"$1" -p "$2" --quiet "$3" 2>/dev/null || { echo "clang-tidy: findings in $3"; exit 1; }' \
      _ "$tidy" "$build" {} || failed=1
fi

if [ "$failed" -ne 0 ]; then
  echo "style: findings above (reformat with: $format -i FILE...)" >&2
  exit 1
fi
echo "style: clean"
