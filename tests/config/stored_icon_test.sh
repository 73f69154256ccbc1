#!/usr/bin/env bash
# The icon's pixels sit in the executable's read-only data, 262,144 bytes of
# them (checked in a program that creates the context).
set -euo pipefail
program=$1/tests/config/config_tests
line=$(nm -S "$program" | awk '$4 == "ulmix_stored_icon_begin"')
if [ -z "$line" ]; then
  echo "FAIL: no stored icon in $program"
  exit 1
fi
read -r _ size type _ <<<"$line"
if [ "$type" != "R" ] && [ "$type" != "r" ]; then
  echo "FAIL: the stored icon is not in read-only data (symbol type $type)"
  exit 1
fi
if [ "$((16#$size))" -ne 262144 ]; then
  echo "FAIL: the stored icon has $((16#$size)) bytes, not 262144"
  exit 1
fi
section=$(readelf -sW "$program" | awk '$8 == "ulmix_stored_icon_begin" { print $7 }')
name=$(readelf -SW "$program" | sed -n "s/^ *\[ *$section\] \([^ ]*\).*/\1/p")
if [ "$name" != ".rodata" ]; then
  echo "FAIL: the stored icon is in section $name"
  exit 1
fi
echo "stored icon: 262144 bytes in .rodata"
