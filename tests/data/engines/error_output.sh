#!/bin/sh
# Fails with the bytes of $ENGINE_ERROR_FILE on its error stream and the
# status $ENGINE_STATUS.
cat "$ENGINE_ERROR_FILE" >&2
exit "$ENGINE_STATUS"
