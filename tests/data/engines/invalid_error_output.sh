#!/bin/sh
# Fails with a byte that is not UTF-8 on the error stream.
printf 'cannot read \377\n' >&2
exit 1
