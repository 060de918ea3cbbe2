#!/usr/bin/env bash
# The tree's style: clang-format's look (.clang-format) over every tracked
# C++ file, and clang-tidy's naming rule and bug-finding checks (.clang-tidy)
# over what changed. Prints every finding and fails when there is one.
#
#   scripts/check-style.sh [BUILD_DIR]
#
# BUILD_DIR (default build) holds compile_commands.json, which every
# configure writes; its generated sources (Qt's moc) need to exist, so
# build first.
#
# clang-format reads the whole tree: that takes seconds. clang-tidy parses
# each source with everything it includes, several seconds apiece, so it
# reads only what changed, which ./test.sh and CI can afford (about two
# minutes on two cores for an ordinary commit):
#   - the files with uncommitted changes, and
#   - the files changed by the commits since this branch left main
#     (git merge-base HEAD main); on main itself, or where there is no
#     main branch, the files HEAD's commit changed (a clean clone in CI:
#     its last commit; a shallow clone of depth 1: nothing more).
# A changed header is read through one source that includes it, not through
# all of them: its findings are the same from any.
#   STYLE_SINCE=REV  the commits since REV instead of since the branch point
#   STYLE_ALL=1      clang-tidy over every source (about ten minutes)
#   STYLE_JOBS=N     clang-tidy processes at once (default: every core)
#   SKIP_STYLE=1     checks nothing, for a second run on the same commit
set -euo pipefail

if [ "${SKIP_STYLE:-0}" = 1 ]; then
  echo "style check skipped (SKIP_STYLE=1)"
  exit 0
fi

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
git rev-parse --git-dir >/dev/null 2>&1 || { echo "style: $root is not a git checkout; the check reads git's file list" >&2; exit 2; }
build=$(realpath "${1:-build}")
[ -f "$build/compile_commands.json" ] || { echo "no $build/compile_commands.json: configure and build first" >&2; exit 2; }
format=$(command -v clang-format-14 || command -v clang-format)
tidy=$(command -v clang-tidy-14 || command -v clang-tidy)
jobs=${STYLE_JOBS:-$(nproc)}

failed=0
mapfile -t tracked < <(git ls-files '*.cpp' '*.h')
echo "style: clang-format on ${#tracked[@]} files"
"$format" --dry-run --Werror "${tracked[@]}" || failed=1

# What changed, as paths from the root; deleted files are gone.
changed_files() {
  git diff --name-only --diff-filter=d HEAD -- '*.cpp' '*.h'
  git ls-files --others --exclude-standard -- '*.cpp' '*.h'
  local since=${STYLE_SINCE:-}
  if [ -z "$since" ]; then
    git rev-parse -q --verify main >/dev/null && since=$(git merge-base HEAD main)
    if [ -z "$since" ] || [ "$since" = "$(git rev-parse HEAD)" ]; then
      since=$(git rev-parse -q --verify HEAD~1 || true)
    fi
  fi
  # Without it (a shallow clone of depth 1), the uncommitted changes alone.
  [ -z "$since" ] || git diff --name-only --diff-filter=d "$since" HEAD -- '*.cpp' '*.h'
}

mapfile -t compiled < <(grep -o '"file": *"[^"]*"' "$build/compile_commands.json" | sed 's/.*"\([^"]*\)"$/\1/' |
                        sed "s|^$root/||" | sort -u)
if [ "${STYLE_ALL:-0}" = 1 ]; then
  sources=("${compiled[@]}")
else
  mapfile -t files < <(changed_files | sort -u)
  sources=()
  headers=()
  for file in "${files[@]}"; do
    case $file in
      *.cpp) sources+=("$file") ;;
      *.h) headers+=("$file") ;;
    esac
  done
  mapfile -t sources < <(printf '%s\n' "${sources[@]}" | sed '/^$/d' | sort -u | comm -12 - <(printf '%s\n' "${compiled[@]}"))
  # One compiled source per changed header, preferring one already read.
  for header in "${headers[@]}"; do
    mapfile -t includers < <(git grep -l -F "\"$header\"" -- '*.cpp' | sort | comm -12 - <(printf '%s\n' "${compiled[@]}"))
    [ "${#includers[@]}" -gt 0 ] || continue
    if ! printf '%s\n' "${sources[@]}" | grep -qxF -f <(printf '%s\n' "${includers[@]}"); then
      sources+=("${includers[0]}")
    fi
  done
fi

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
