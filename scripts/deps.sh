#!/usr/bin/env bash
# Installs the Debian 12 packages of one or more sets, skipping those that
# are there already:
#   run          building and running the bridge
#   test         its tests
#   fuzz         the trade-line filter's fuzz target (clang, libFuzzer)
#   bench        the benchmarks
#   screenshots  the README's pictures
#   reading      the table of what the bridge reads (scripts/reading-table.sh)
#   windows      cross-compiling the Windows program
#   wine         running the Windows tests under Wine
# Every set but windows and wine brings run with it. Without an argument: run.
set -euo pipefail

declare -A sets=(
  [run]="build-essential cmake ninja-build pkg-config
         tcl-dev tk8.6-dev tesseract-ocr tesseract-ocr-eng
         libx11-dev libxcomposite-dev libxrandr-dev libpng-dev libutf8proc-dev"
  [test]="googletest libgtest-dev
          xvfb xdotool x11-utils x11-xserver-utils xauth fonts-dejavu-core imagemagick procps
          tk8.6 openbox picom xcompmgr"
  [fuzz]="clang libclang-rt-14-dev"
  [bench]="xvfb x11-utils tk8.6 imagemagick fonts-dejavu-core procps"
  [screenshots]="googletest libgtest-dev xvfb xdotool x11-utils x11-xserver-utils
                 fonts-dejavu-core imagemagick xcompmgr"
  [reading]="xvfb xdotool x11-utils x11-xserver-utils tk8.6 imagemagick
             fonts-dejavu-core fonts-liberation2"
  [windows]="g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 dpkg-dev
             cmake ninja-build make pkg-config tcl8.6 bzip2 xz-utils zip"
  [wine]="wine wine64 xvfb xdotool x11-utils"
)

wanted=("${@:-run}")
if [[ " ${wanted[*]} " != *" run "* ]]; then
  for set in "${wanted[@]}"; do
    [[ $set == windows || $set == wine ]] || { wanted+=(run); break; }
  done
fi

missing=()
for set in "${wanted[@]}"; do
  [[ -n "${sets[$set]:-}" ]] || { echo "deps.sh: no package set '$set'" >&2; exit 2; }
  for package in ${sets[$set]}; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
  done
done
if ((${#missing[@]})); then
  echo "installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
