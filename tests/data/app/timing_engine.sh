#!/bin/sh
# A stand-in OCR engine that notes when it ran and reads nothing; it takes
# BRIDGE_TEST_ENGINE_SECONDS to finish when that is set.
# Arguments: input image, output base, "txt".
date +%s.%N >> "$BRIDGE_TEST_ENGINE_LOG"
if [ -n "${BRIDGE_TEST_ENGINE_SECONDS:-}" ]; then
    sleep "$BRIDGE_TEST_ENGINE_SECONDS"
fi
: > "$2.txt"
