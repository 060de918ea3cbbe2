#!/usr/bin/env bash
# Proves the README on a machine that has nothing: builds a bare Debian root
# (essential packages and apt, nothing else) from the Debian archive this
# machine's apt is configured for, copies the committed files of this
# checkout into it, and runs the README's test command there, as a new user
# would (without the sanitizer build: .ci/run has just run it on the same
# commit, and it needs nothing the optimised build does not; and without the
# style check, which compares with git history the room does not have).
# Then starts the window program under xvfb-run and checks that it stays up:
# a missing run-time plugin or font shows there, not in a build.
# Then builds the Debian package there (scripts/package.sh) and installs it
# into a second bare root, as an operator would: only run-time libraries may
# come with it, and the programs, the man page and the menu entry must work.
# Both roots are unpacked from one bare base, made once.
#
# Needs root (chroot and mounts); installs mmdebstrap when it is missing.
#   FUZZ_SECONDS   fuzzing per target inside the room (default 5)
#   KEEP_ROOT=1    leave the roots in place for a look afterwards
#   CLEAN_ROOM_DIR where the roots are made (default /var/tmp/quorvik1-clean-room)
set -euo pipefail
cd "$(dirname "$0")/.."

fuzz_seconds=${FUZZ_SECONDS:-5}
window_seconds=5
# Outside the checkout, so that nothing searching the tree wanders into the
# root's /proc and /dev.
room=${CLEAN_ROOM_DIR:-/var/tmp/quorvik1-clean-room}
base=$room/base.tar
source_tar=$room/quorvik1.tar
build_root=$room/root
install_root=$room/install-root
root=$build_root  # the root that in_root and mount_into_root work in
project=/home/builder/quorvik1
checks=/root/checks  # in the install root: the sample and the window check

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

step_name=""
step_started=0
timings=()
begin_step() {
  step_name=$1
  step_started=$SECONDS
  echo "== clean room: $step_name"
}
end_step() {
  timings+=("$(printf '%-42s %5d s' "$step_name" $((SECONDS - step_started)))")
  step_name=""
}
report() {
  echo
  echo "Clean room steps:"
  printf '  %s\n' "${timings[@]}"
}

mounted=()
unmount_all() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    "${sudo_cmd[@]}" umount -l "${mounted[i]}" 2>/dev/null || true
  done
  mounted=()
}
remove_root() {  # folder
  # --one-file-system: should an unmount have failed, the host's /dev or
  # /proc behind it is never touched.
  [ -d "$1" ] && "${sudo_cmd[@]}" rm -rf --one-file-system "$1"
  return 0
}
remove_everything() {
  remove_root "$build_root"
  remove_root "$install_root"
  "${sudo_cmd[@]}" rm -f "$base" "$source_tar" "$room"/quorvik1_*.deb
}
finish() {
  local status=$?
  unmount_all
  if ((status != 0)); then
    [ -n "$step_name" ] && echo "clean room: FAILED at step '$step_name' (exit $status)" >&2
    ((${#timings[@]})) && report
  fi
  if [ "${KEEP_ROOT:-0}" = 1 ]; then
    echo "The roots stay in $room"
  else
    remove_everything
  fi
  exit "$status"
}
trap finish EXIT
trap 'exit 130' INT TERM

mount_into_root() {  # type-or-bind source target
  mkdir -p "$root$3"
  if [ "$1" = bind ]; then
    "${sudo_cmd[@]}" mount --bind "$2" "$root$3"
  else
    "${sudo_cmd[@]}" mount -t "$1" "$2" "$root$3"
  fi
  mounted+=("$root$3")
}

in_root() {
  "${sudo_cmd[@]}" chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin \
    LANG=C.UTF-8 TERM=dumb FUZZ_SECONDS="$fuzz_seconds" SKIP_SANITIZERS=1 SKIP_STYLE=1 DEBIAN_FRONTEND=noninteractive bash -c "$1"
}

# A fresh root at $root from the base, with the host's name servers and the
# kernel's file systems.
unpack_root() {
  unmount_all
  remove_root "$root"
  "${sudo_cmd[@]}" mkdir -p "$root"
  "${sudo_cmd[@]}" tar -xf "$base" -C "$root" --numeric-owner
  "${sudo_cmd[@]}" cp /etc/resolv.conf "$root/etc/resolv.conf"
  mount_into_root proc proc /proc
  mount_into_root bind /dev /dev
  mount_into_root devpts devpts /dev/pts
  mount_into_root tmpfs tmpfs /dev/shm
}

installed_packages() {
  in_root "dpkg-query -W -f '\${Package}\n' | sort"
}

# The host's Debian archive as apt knows it: every source whose release
# file says Origin Debian, as one-line entries. No host name is written down
# here; whatever mirror this machine uses is the one the room uses.
debian_sources() {
  apt-cache policy | awk '
    /^ *[0-9]+ [a-z+]+:\/\// { site = $2; split($3, part, "/"); suite = part[1]; component = part[2]; next }
    /^ *release / && site != "" {
      if ($0 ~ /o=Debian,/) print "deb " site " " suite " " component
      site = ""
    }' | sort -u
}

begin_step "tools on the host"
if ! command -v mmdebstrap >/dev/null; then
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends mmdebstrap
fi
mapfile -t sources < <(debian_sources)
if ((${#sources[@]} == 0)); then
  "${sudo_cmd[@]}" apt-get update -qq
  mapfile -t sources < <(debian_sources)
fi
((${#sources[@]})) || { echo "clean room: apt knows no source of Debian's archive" >&2; exit 1; }
suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
end_step

begin_step "bare Debian $suite base"
unmount_all
remove_everything
mkdir -p "$room"
extra=()
printf '%s\n' "${sources[@]}" | grep -q ' https://' && extra+=(--include=ca-certificates)
"${sudo_cmd[@]}" mmdebstrap --quiet --variant=apt "${extra[@]}" "$suite" "$base" "${sources[@]}"
end_step

begin_step "committed files into a bare root"
unpack_root
git archive --format=tar HEAD >"$source_tar"
"${sudo_cmd[@]}" mkdir -p "$root$project"
"${sudo_cmd[@]}" tar -xf "$source_tar" -C "$root$project"
# package.sh builds from the same archive: the room has no .git.
"${sudo_cmd[@]}" cp "$source_tar" "$root$project.tar"
end_step

begin_step "./test.sh (FUZZ_SECONDS=$fuzz_seconds, no sanitizer build)"
in_root "cd $project && ./test.sh"
end_step

begin_step "window under xvfb-run for ${window_seconds} s"
in_root "cd $project && scripts/window-stays-up.sh $window_seconds"
end_step

begin_step "scripts/package.sh"
in_root "cd $project && scripts/package.sh $project.tar"
packages=("$root$project"/build-package/quorvik1_*.deb)
((${#packages[@]} == 1)) && [ -f "${packages[0]}" ] ||
  { echo "clean room: expected one quorvik1_*.deb, found: ${packages[*]}" >&2; exit 1; }
package_file=$(basename "${packages[0]}")
cp "${packages[0]}" "$room/"
version=$(dpkg-deb -f "$room/$package_file" Version)
unmount_all
remove_root "$build_root"
end_step

begin_step "second bare root from the base"
root=$install_root
unpack_root
"${sudo_cmd[@]}" mkdir -p "$root$checks"
"${sudo_cmd[@]}" cp "$room/$package_file" "$root$checks/"
"${sudo_cmd[@]}" cp samples/beacon-pass.txt scripts/window-stays-up.sh "$root$checks/"
end_step

begin_step "apt-get install ./quorvik1_*.deb"
before=$(installed_packages)
in_root "apt-get -qq update && cd $checks && apt-get install -y -qq --no-install-recommends ./$package_file >/dev/null"
pulled=$(comm -13 <(echo "$before") <(installed_packages))
echo "$(wc -l <<<"$pulled") packages installed: $(paste -sd ' ' <<<"$pulled")"
if grep -E -- '-dev$' <<<"$pulled"; then
  echo "clean room: the package pulled in development packages (above)" >&2
  exit 1
fi
end_step

begin_step "quorvik1 --version"
said=$(in_root "quorvik1 --version")
echo "$said"
[ "$said" = "quorvik1 $version" ] || { echo "clean room: expected 'quorvik1 $version'" >&2; exit 1; }
end_step

begin_step "quorvik1 decode of the sample"
decoded=$(in_root "quorvik1 decode $checks/beacon-pass.txt")
tail -n 3 <<<"$decoded"
grep -qx '8 frames decoded from 12 lines\.' <<<"$decoded" ||
  { echo "clean room: the sample did not decode to 8 frames" >&2; exit 1; }
end_step

begin_step "quorvik1 listen runs the installed listener"
# A second of silence as raw samples: only the listener program reads
# audio, so this passes only when quorvik1 finds it where it was installed.
heard=$(in_root "head -c 96000 /dev/zero | quorvik1 listen --format jsonl")
[ -z "$heard" ] || { echo "clean room: silence was heard as: $heard" >&2; exit 1; }
end_step

begin_step "tools for the checks below"
in_root "apt-get install -y -qq --no-install-recommends xvfb xauth man-db desktop-file-utils >/dev/null"
end_step

begin_step "window under xvfb-run for ${window_seconds} s"
in_root "$checks/window-stays-up.sh $window_seconds /usr/bin/quorvik1-decoder"
end_step

begin_step "man quorvik1 renders"
for page in quorvik1 quorvik1-decoder; do
  # groff's complaints go to standard error: a sound page has none.
  complaints=$(in_root "MANWIDTH=80 man --warnings $page 2>&1 >/dev/null")
  rendered=$(in_root "MANWIDTH=80 man $page")
  if [ -n "$complaints" ] || ! grep -q '^SYNOPSIS' <<<"$rendered"; then
    printf '%s\n' "$complaints" "$rendered" >&2
    echo "clean room: man $page does not render cleanly" >&2
    exit 1
  fi
  echo "man $page: $(wc -l <<<"$rendered") lines"
done
end_step

begin_step "desktop entry, icon, bash completion"
in_root "desktop-file-validate /usr/share/applications/quorvik1-decoder.desktop"
in_root "test -f /usr/share/icons/hicolor/64x64/apps/quorvik1-decoder.png"
in_root "source /usr/share/bash-completion/completions/quorvik1 && complete -p quorvik1"
end_step

report
