#!/usr/bin/env bash
# Installs Debian packages from the archive apt is configured for, without
# their recommended packages, and quick when nothing is missing. Another
# install running on this machine is waited for, not failed on.
#   install-packages.sh PACKAGE...          whichever of them is missing
#   install-packages.sh --build-dep FOLDER  what FOLDER/debian/control builds with
set -euo pipefail

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

apt_get() {  # apt-get ARGUMENTS, after an update; its log only on failure
  local log
  log=$(mktemp)
  local options=(-o DPkg::Lock::Timeout=600 -o Dpkg::Use-Pty=0)
  if ! { "${sudo_cmd[@]}" apt-get "${options[@]}" update -qq &&
         DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get "${options[@]}" -y -qq \
           --no-install-recommends "$@"; } >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "install-packages: apt-get $1 failed; the whole log is in $log" >&2
    exit 1
  fi
  rm -f "$log"
}

if [ "${1:-}" = --build-dep ]; then
  folder=${2:?--build-dep needs a folder that holds debian/control}
  if ! (cd "$folder" && dpkg-checkbuilddeps) >/dev/null 2>&1; then
    echo "Installing what $folder/debian/control builds with"
    # apt-get reads a folder's debian/control when the name has a slash.
    apt_get build-dep "$(cd "$folder" && pwd)/"
  fi
  exit 0
fi

missing=()
for p in "$@"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  apt_get install "${missing[@]}"
fi
