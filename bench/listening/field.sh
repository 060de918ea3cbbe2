#!/usr/bin/env bash
# The field table of `quorvik1 listen` beside multimon-ng (-a MORSE_CW): beacon
# lines keyed by ebook2cw under a receiver's filter, drift, retuning steps,
# Doppler S-curves, fading, a neighbour, an ident before the beacon, a loud
# carrier, hum with static crashes, slow and fast keying, a low tone; each at
# two SNRs.
#
#   bench/listening/field.sh BUILD_DIR [SNR_DB...]      (default: +20 and 0)
#
# ONLY=TEXT keeps the conditions whose name holds TEXT; SHOW=1 prints every
# line not heard right; SAVE=DIR keeps the recordings heard wrong; ROUNDS=N
# reads every row N times over (16 N frames), in noise of its own each time,
# for differences smaller than chance moves 16 frames. Installs ebook2cw, sox and multimon-ng (the keyer and
# the comparison only; the product needs none of them) when missing.
set -euo pipefail
build=$(cd "${1:?usage: $0 BUILD_DIR [SNR_DB...]}" && pwd)
shift
cd "$(dirname "$0")/../.."
program=$build/bin/listen_field
[ -x "$program" ] || { echo "no $program: build the target listen_field first" >&2; exit 1; }

if ! command -v ebook2cw >/dev/null || ! command -v sox >/dev/null || ! command -v multimon-ng >/dev/null; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
    --no-install-recommends ebook2cw sox libsox-fmt-base multimon-ng
fi

"$program" samples/beacon-pass.txt "$@"
