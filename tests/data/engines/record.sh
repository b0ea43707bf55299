#!/bin/sh
# Records how it was started into the folder $ENGINE_RECORD, then succeeds.
printf '%s\n' "$0" "$@" > "$ENGINE_RECORD/args"
/bin/pwd > "$ENGINE_RECORD/cwd"
if [ -f "$2" ]; then echo present; else echo missing; fi > "$ENGINE_RECORD/placeholder"
cp "$1" "$ENGINE_RECORD/input.png"
# Standard input must be at its end at once: this would wait otherwise.
cat > "$ENGINE_RECORD/stdin"
printf 'recorded\n' > "$2.txt"
