#!/bin/sh
# A result with CR LF line ends, blank lines and a trailing form feed.
printf 'buy,0.01\r\n\r\n\r\nsell,2\n\n\f' > "$2.txt"
