#!/usr/bin/env bash
# Records a page cannot make the host ignore: strings cut between the halves
# of a surrogate pair are answered with the decoding error.
exec bash "$(dirname "$0")/run_cases.sh" "$1" surrogate
