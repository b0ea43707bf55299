#!/bin/sh
# Fills the output and then the error stream far beyond a pipe's buffer,
# and fails: a caller that reads one stream at a time stalls it for ever.
yes out | head -c 1048576
yes err | head -c 1048576 >&2
exit 3
