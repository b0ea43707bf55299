#!/bin/sh
# Writes more files under the base name than the result.
printf 'buy,0.01\n' > "$2.txt"
: > "$2.hocr"
: > "$2-page1.txt"
: > "$2_debug.log"
