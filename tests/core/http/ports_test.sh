#!/usr/bin/env bash
# Runs the port tests, which bind the fixed port 5000, inside a network
# namespace of their own so that nothing else on the machine is touched.
source "$(dirname "$0")/../../desktop/lib.sh"
skip_without_namespaces "the port tests"
test_init "$1"
ULMIX_PRIVATE_NETNS=1 "$BUILD_DIR/tests/core/core_http_tests" --gtest_filter="Ports*:*/PortsHeld.*"
