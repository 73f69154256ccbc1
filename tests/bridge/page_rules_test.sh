#!/usr/bin/env bash
# The page-side rules: links, notification permission, the replaced globals,
# the drag region, page events and file drops.
exec bash "$(dirname "$0")/run_cases.sh" "$1" links notification records events files
