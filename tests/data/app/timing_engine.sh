#!/bin/sh
# A stand-in OCR engine that notes when it ran and reads nothing.
# Arguments: input image, output base, "txt".
date +%s.%N >> "$BRIDGE_TEST_ENGINE_LOG"
: > "$2.txt"
