#!/usr/bin/env bash
# Runs the port tests, which bind the fixed port 5000, inside a fresh network
# namespace of their own so that nothing else on the machine is touched.
set -euo pipefail
build=$1
if [ "$(id -u)" -ne 0 ] || ! unshare -n true 2>/dev/null; then
  echo "skipped: the port tests need root to make a private network namespace (unshare -n)"
  exit 0
fi
exec unshare -n bash -c 'ip link set lo up && ULMIX_PRIVATE_NETNS=1 exec "$1/tests/core_tests" --gtest_filter="Ports*:*/PortsHeld.*"' _ "$build"
