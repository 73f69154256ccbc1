#!/usr/bin/env bash
# Hostile pages: texts that once ended the host (a number overflow, nesting
# 100,000 deep in the key or a window payload), and a cross-origin frame that
# learned the invoke key as a top-level page and posts with it.
exec bash "$(dirname "$0")/run_cases.sh" "$1" hostile framed
