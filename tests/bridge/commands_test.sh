#!/usr/bin/env bash
# Commands from the page: the globals, invoking, the invoke key, the origin,
# the parse form of large replies and replies after a reload.
exec bash "$(dirname "$0")/run_cases.sh" "$1" globals invoke keys foreign large reload
