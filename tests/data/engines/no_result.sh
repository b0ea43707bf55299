#!/bin/sh
# Ends with status 0 without writing a result.
exit 0
