#!/usr/bin/env bash
# Installs the packages the bridge needs on Debian 12: `deps.sh run` for
# building and running it, `deps.sh test` for its tests as well.
set -euo pipefail

run_packages=(
  build-essential cmake ninja-build pkg-config
  tk8.6-dev tesseract-ocr tesseract-ocr-eng
  libx11-dev libxcomposite-dev libxrandr-dev libpng-dev libutf8proc-dev
)
test_packages=(
  googletest libgtest-dev libbenchmark-dev clang libclang-rt-14-dev
  xvfb xdotool x11-utils x11-xserver-utils xauth fonts-dejavu-core imagemagick procps
  tk8.6 openbox picom xcompmgr
)

packages=("${run_packages[@]}")
if [[ "${1:-run}" == test ]]; then
  packages+=("${test_packages[@]}")
fi

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
