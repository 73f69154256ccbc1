#!/usr/bin/env bash
# The bridge's receiving end under libFuzzer for a bounded time, seeded with
# the records pages post and with texts that once ended the host.
source "$(dirname "$0")/../../fuzz_lib.sh"
fuzz_init "${1:?build folder}" fuzz_bridge_receiver
ids='"callback":1,"error":2'
seed permission $'\x01{"cmd":"velmo",'"$ids"',"__velmoModule":"Notification","message":{"cmd":"isNotificationPermissionGranted"},"__VELMO_INVOKE_KEY__":"@K"}'
seed manage $'\x01{"cmd":"velmo",'"$ids"',"__velmoModule":"Window","message":{"cmd":"manage","data":{"label":"main","cmd":{"type":"innerSize","payload":[1,{"a":null}]}}},"__VELMO_INVOKE_KEY__":"@K"}'
seed create $'\x01{"cmd":"velmo",'"$ids"',"__velmoModule":"Window","message":{"cmd":"createWebview","options":{"label":"x","width":1,"min-width":2,"theme":"DARK"}},"__VELMO_INVOKE_KEY__":"@K"}'
seed foreign $'\x02{"cmd":"get_rooms",'"$ids"',"__VELMO_INVOKE_KEY__":"@K"}'
seed plugin $'\x01{"cmd":"plugin:nope|x",'"$ids"',"__VELMO_INVOKE_KEY__":"@K"}'
seed initialized $'\x01{"cmd":"__initialized",'"$ids"',"url":"http://localhost:5000/","__VELMO_INVOKE_KEY__":"@K"}'
seed wrong-key $'\x01{"cmd":"get_rooms",'"$ids"',"__VELMO_INVOKE_KEY__":["not","it"]}'
seed mouse $'\x01__WEBVIEW_MOUSE_MOVE__'
seed overflow $'\x011e999'
seed overflow-field $'\x01{"cmd":"get_rooms",'"$ids"',"__VELMO_INVOKE_KEY__":"@K","n":-1e999}'
seed deep-key $'\x01{"cmd":"get_rooms",'"$ids"',"__VELMO_INVOKE_KEY__":'"$(deep_arrays 100000)"'}'
seed deep-payload $'\x01{"cmd":"velmo",'"$ids"',"__velmoModule":"Window","__VELMO_INVOKE_KEY__":"@K","message":{"cmd":"manage","data":{"cmd":{"type":"innerSize","payload":'"$(deep_arrays 100000)"'}}}}'
seed deep-at-bound $'\x01{"cmd":"velmo",'"$ids"',"__velmoModule":"Window","__VELMO_INVOKE_KEY__":"@K","message":{"cmd":"manage","data":{"cmd":{"type":"innerSize","payload":'"$(deep_arrays 124)"'}}}}'
fuzz_run 20 210000
