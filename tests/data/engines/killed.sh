#!/bin/sh
# Ends by a signal.
echo "about to be killed" >&2
kill -KILL $$
