#!/usr/bin/env bash
# The quality table of `quorvik1 listen` beside multimon-ng (-a MORSE_CW) on
# the same synthesized audio: frames exactly right and character error rate
# against SNR in 1 dB steps, and beacons heard in pure noise.
#
#   bench/listening/quality.sh BUILD_DIR [FROM_DB [TO_DB [SEEDS]]]
#
# SNR: key-down tone power over the noise power in 2.5 kHz. The pass is
# samples/beacon-pass.txt at 20 WPM and 700 Hz, 48 kHz; multimon-ng gets it
# resampled by sox to the 22050 Hz raw mono it reads. Installs sox and
# multimon-ng (the comparison only; the product needs neither) when missing.
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${1:?usage: $0 BUILD_DIR [FROM_DB [TO_DB [SEEDS]]]}
from=${2:--16}
to=${3:-12}
seeds=${4:-1}
program=$build/bin/listen_quality
[ -x "$program" ] || { echo "no $program: build the target listen_quality first" >&2; exit 1; }

if ! command -v sox >/dev/null || ! command -v multimon-ng >/dev/null; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
    --no-install-recommends sox multimon-ng
fi

"$program" samples/beacon-pass.txt "$from" "$to" "$seeds" 2> >(grep -v '^sox WARN' >&2)
