#!/usr/bin/env bash
# Runs ctest in the given build folder with the given arguments and fails
# when a test was skipped (a missing display or tool must not pass as a
# success), unless BRIDGE_ALLOW_SKIPS=1 is set by hand.
#
#   scripts/ctest.sh BUILD_FOLDER [ctest arguments]
set -euo pipefail
folder=$1
shift
log=$(mktemp)
trap 'rm -f "$log"' EXIT

status=0
(cd "$folder" && ctest --no-tests=error "$@") 2>&1 | tee "$log" || status=$?
((status == 0)) || exit "$status"

skipped=$(grep -c '(Skipped)$' "$log" || true)
if ((skipped > 0)) && [[ ${BRIDGE_ALLOW_SKIPS:-} != 1 ]]; then
  echo "ctest.sh: $skipped test(s) in $folder were skipped; a skip counts as a failure (set BRIDGE_ALLOW_SKIPS=1 to allow skips)" >&2
  exit 1
fi
