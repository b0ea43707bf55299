#!/bin/sh
# A result with a byte that is not UTF-8.
printf 'buy,0.01\nsell,\377\n' > "$2.txt"
