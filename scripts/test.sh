#!/usr/bin/env bash
# Installs what the bridge and its tests need, builds the tests and the
# programs they run into build/test/ (under AddressSanitizer and
# UndefinedBehaviorSanitizer, but for the soak run's build, whose memory
# figures must be the program's own), starts Xvfb and runs every test; a
# skipped test fails the run (scripts/ctest.sh). Then it builds the Windows
# program with mingw-w64 and runs its tests under Wine. Arguments go to
# ctest (for example -R EndToEnd) and leave the Windows part out.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bash scripts/deps.sh test

jobs=$(nproc)
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRIDGE_TESTS=ON -DBRIDGE_SANITIZE=ON >/dev/null
cmake --build build/test -j "$jobs"

# A display of the tests' own, unless one was given.
if [[ -z "${BRIDGE_TEST_DISPLAY:-}" ]]; then
  number=$((90 + RANDOM % 400))
  while [[ -e /tmp/.X11-unix/X$number || -e /tmp/.X$number-lock ]]; do number=$((number + 1)); done
  Xvfb ":$number" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
  export DISPLAY=":$number"
  for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
else
  export DISPLAY=$BRIDGE_TEST_DISPLAY
fi

# The tests' texts are Vietnamese: they run in a UTF-8 locale, and those
# that need another one set it themselves.
export LANG=C.UTF-8
unset LC_ALL LC_CTYPE
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
bash scripts/ctest.sh build/test --output-on-failure -j "$jobs" "$@"

# The Windows build, cross-compiled and tested under Wine (it installs its
# own tools and starts its own display). Skipped when only some Linux tests
# were asked for.
if (($# == 0)); then
  bash scripts/windows/test.sh
fi
