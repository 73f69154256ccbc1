# The loopback collector that the fixture pages report to (collector.py).
# Sourced by the bridge's page tests.

# The collector writing into $1; its port ends up in $1/port, its pid in
# collector_pid.
start_collector() {
  python3 "$(dirname "${BASH_SOURCE[0]}")/collector.py" "$1" &
  collector_pid=$!
  for _ in $(seq 100); do [ -s "$1/port" ] && break; sleep 0.05; done
}

# Whether the collector in $1 has a report of kind $2.
has_report() {
  grep -q "\"kind\": *\"$2\"" "$1/reports" 2>/dev/null
}

# How many reports of kind $2 the collector in $1 has.
count_reports() {
  grep -c "\"kind\": *\"$2\"" "$1/reports" 2>/dev/null || true
}
