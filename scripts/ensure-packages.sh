#!/usr/bin/env bash
# Installs, from Debian's archive, whatever the build, the tests and the window
# need and this machine lacks. Quick when everything is there already.
# The list is complete for a bare Debian 12 (essential packages and apt
# only): scripts/clean-room.sh proves it on every CI run. Recommended
# packages are never installed, so whatever a step needs is named here.
set -euo pipefail

packages=(
  # the build; scdoc writes the man pages
  cmake ninja-build g++ pkg-config scdoc
  # the window: Qt Charts' CMake package needs Qt's OpenGL development
  # files, which qt6-base-dev only recommends
  qt6-base-dev qt6-charts-dev libqt6opengl6-dev libgl-dev
  # the window's faces (Liberation Mono and Sans) and their discovery
  fonts-liberation2 fontconfig
  # listening to recordings: sound files, filters and resampling, spectra
  libsndfile1-dev libliquid-dev libfftw3-dev
  # the archive of every frame across passes
  libsqlite3-dev
  # listening to sound cards (Qt Multimedia), and the private sound server
  # the tests capture through
  qt6-multimedia-dev pulseaudio
  # sharing frames with the network over HTTPS, without Qt in the command line
  libcurl4-openssl-dev
  # unit tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # a TLS server whose certificate nobody trusts, for the HTTPS client's test
  openssl
  # fuzzing: clang with the libFuzzer and sanitizer runtimes, and
  # llvm-symbolizer, without which clang's sanitizers name no function, so
  # tests/lsan-suppressions.txt (matched by name) passes no library's leak
  clang libclang-rt-14-dev llvm
  # the style check (scripts/check-style.sh): formatting and clang-tidy
  clang-format clang-tidy
  # window tests on a virtual display, the install test, peak memory in
  # benchmarks, and the decimal-comma locale the tests switch to
  xvfb xauth desktop-file-utils time locales
  # a pseudo-terminal (script) for the command line's test of what it tells
  # a person at a terminal
  bsdutils
)

"$(dirname "$0")"/install-packages.sh "${packages[@]}"

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

# The tests prove that a decimal-comma locale changes no number.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  echo "Generating the de_DE.UTF-8 locale for the tests"
  "${sudo_cmd[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
