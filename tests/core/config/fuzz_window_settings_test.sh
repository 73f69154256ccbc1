#!/usr/bin/env bash
# The window record's reader under libFuzzer for a bounded time, seeded with
# window requests and with texts that once ended the host.
source "$(dirname "$0")/../../fuzz_lib.sh"
fuzz_init "${1:?build folder}" fuzz_window_settings
seed empty '{}'
seed main '{"label":"main","url":"index.html","title":"Ulmix","width":950,"height":650,"min-width":950,"minHeight":650,"maximized":true,"minimizable":false}'
seed every-kind '{"userAgent":null,"x":1.5,"y":-2,"theme":"DARK","titleBarStyle":"Overlay","url":"https://example.com/a","additional-browser-args":"--x","tabbingIdentifier":null}'
seed twice '{"skipTaskbar":true,"skip-taskbar":false}'
seed overflow '{"width":1e999}'
seed deep-title '{"title":'"$(deep_arrays 100000)"'}'
seed deep-objects "$(python3 -c "print('{\"a\":' * 100000, end='')")"
fuzz_run 20 210000
