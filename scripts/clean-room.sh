#!/usr/bin/env bash
# Proves the README on a machine that has nothing: builds a bare Debian root
# (essential packages and apt, nothing else) from the Debian archive this
# machine's apt is configured for, copies the committed files of this
# checkout into it, and runs the README's test command there, as a new user
# would. Then starts the window program under xvfb-run and checks that it
# stays up: a missing run-time plugin or font shows there, not in a build.
#
# Needs root (chroot and mounts); installs mmdebstrap when it is missing.
#   FUZZ_SECONDS   fuzzing per target inside the room (default 5)
#   KEEP_ROOT=1    leave the root in place for a look afterwards
#   CLEAN_ROOM_DIR where the root is made (default /var/tmp/quorvik1-clean-room)
set -euo pipefail
cd "$(dirname "$0")/.."

fuzz_seconds=${FUZZ_SECONDS:-5}
window_seconds=5
# Outside the checkout, so that nothing searching the tree wanders into the
# root's /proc and /dev.
room=${CLEAN_ROOM_DIR:-/var/tmp/quorvik1-clean-room}
root=$room/root
project=/home/builder/quorvik1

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
  timings+=("$(printf '%-34s %5d s' "$step_name" $((SECONDS - step_started)))")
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
remove_root() {
  # --one-file-system: should an unmount have failed, the host's /dev or
  # /proc behind it is never touched.
  [ -d "$root" ] && "${sudo_cmd[@]}" rm -rf --one-file-system "$root"
  return 0
}
finish() {
  local status=$?
  unmount_all
  if ((status != 0)); then
    [ -n "$step_name" ] && echo "clean room: FAILED at step '$step_name' (exit $status)" >&2
    ((${#timings[@]})) && report
  fi
  if [ "${KEEP_ROOT:-0}" = 1 ]; then
    echo "The root stays in $root"
  else
    remove_root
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
    LANG=C.UTF-8 TERM=dumb FUZZ_SECONDS="$fuzz_seconds" bash -c "$1"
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

begin_step "bare Debian $suite root"
unmount_all
remove_root
mkdir -p "$room"
extra=()
printf '%s\n' "${sources[@]}" | grep -q ' https://' && extra+=(--include=ca-certificates)
"${sudo_cmd[@]}" mmdebstrap --quiet --variant=apt "${extra[@]}" "$suite" "$root" "${sources[@]}"
"${sudo_cmd[@]}" cp /etc/resolv.conf "$root/etc/resolv.conf"
end_step

begin_step "committed files into the room"
"${sudo_cmd[@]}" mkdir -p "$root$project"
git archive --format=tar HEAD | "${sudo_cmd[@]}" tar -x -C "$root$project"
mount_into_root proc proc /proc
mount_into_root bind /dev /dev
mount_into_root devpts devpts /dev/pts
mount_into_root tmpfs tmpfs /dev/shm
end_step

begin_step "./test.sh (FUZZ_SECONDS=$fuzz_seconds)"
in_root "cd $project && ./test.sh"
end_step

begin_step "window under xvfb-run for ${window_seconds} s"
in_root "cd $project && scripts/window-stays-up.sh $window_seconds"
end_step

report
