#!/bin/sh
# Succeeds with notes on the error stream, which the caller drops.
echo "Warning: Invalid resolution 0 dpi. Using 70 instead." >&2
echo "Estimating resolution as 236" >&2
printf 'buy,0.01\n' > "$2.txt"
