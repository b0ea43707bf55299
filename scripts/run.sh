#!/usr/bin/env bash
# Installs what the bridge needs, builds it into build/ and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh run
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target alert-bridge
exec ./build/alert-bridge
