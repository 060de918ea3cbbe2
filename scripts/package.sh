#!/usr/bin/env bash
# Builds the Debian package quorvik1_<version>_<arch>.deb from the committed
# tree, checks it with lintian, and leaves it in build-package/.
#
#   scripts/package.sh [SOURCE.tar]
#
# The tree comes from `git archive HEAD`, so what is not committed stays out;
# SOURCE.tar, a `git archive` made elsewhere, serves where there is no .git
# (the clean room). The version has one home, CMake's project(VERSION):
# debian/changelog is not kept in git but written here into the export, from
# that version, dated with the commit's time (git archive gives every file
# that time) so that the same commit builds the same package.
# Installs what packaging needs (apt-get; asks for sudo when not root).
set -euo pipefail
cd "$(dirname "$0")/.."

output=build-package
tarball=${1:-}

scripts/install-packages.sh dpkg-dev lintian

if [ -n "$tarball" ]; then
  [ -f "$tarball" ] || { echo "package: no such archive: $tarball" >&2; exit 1; }
  tarball=$(realpath "$tarball")
elif ! git rev-parse --verify -q HEAD >/dev/null 2>&1; then
  echo "package: not a git checkout with a commit; name a git archive of the tree instead" >&2
  exit 1
elif [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "package: uncommitted changes are left out; the package is built from HEAD" >&2
fi

version=$(if [ -n "$tarball" ]; then tar -xOf "$tarball" CMakeLists.txt; else git show HEAD:CMakeLists.txt; fi |
  sed -n 's/^project(quorvik1 VERSION \([0-9][0-9.]*\).*/\1/p')
[ -n "$version" ] || { echo "package: no project(quorvik1 VERSION ...) in CMakeLists.txt" >&2; exit 1; }
arch=$(dpkg --print-architecture)
source_dir=$output/quorvik1-$version

rm -rf "$output"
mkdir -p "$source_dir"
if [ -n "$tarball" ]; then
  tar -xf "$tarball" -C "$source_dir"
else
  git archive --format=tar HEAD | tar -x -C "$source_dir"
fi

maintainer=$(sed -n 's/^Maintainer: //p' "$source_dir/debian/control")
released=$(LC_ALL=C TZ=UTC date -R -d "@$(stat -c %Y "$source_dir/CMakeLists.txt")")
cat >"$source_dir/debian/changelog" <<EOF
quorvik1 ($version) unstable; urgency=medium

  * Version $version of the Quorvik-1 CW telemetry decoder.

 -- $maintainer  $released
EOF

scripts/install-packages.sh --build-dep "$source_dir"

echo "Building quorvik1 $version for $arch"
log=$output/build.log
if ! (cd "$source_dir" &&
      DEB_BUILD_OPTIONS="parallel=$(nproc) ${DEB_BUILD_OPTIONS:-}" dpkg-buildpackage -us -uc -b) >"$log" 2>&1; then
  tail -n 60 "$log" >&2
  echo "package: dpkg-buildpackage failed; the whole log is in $log" >&2
  exit 1
fi
rm -rf "$source_dir"

changes=$output/quorvik1_${version}_${arch}.changes
echo "lintian:"
lintian --display-info --fail-on error,warning "$changes"

echo "The package: $output/quorvik1_${version}_${arch}.deb"
