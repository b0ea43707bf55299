#!/bin/sh
: > "$2.txt"
