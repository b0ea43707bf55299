#!/bin/sh
# Fails the way the engine does without its language data.
echo "Error opening data file /usr/share/tessdata/eng.traineddata" >&2
echo "Failed loading language 'eng'" >&2
exit 1
