#!/usr/bin/env bash
# Records a page cannot make the host ignore or flood with: strings cut
# between the halves of a surrogate pair are answered with the decoding
# error, and 100,000 records with a wrong key write a few lines a second,
# which count every record left unwritten.
exec bash "$(dirname "$0")/run_cases.sh" "$1" surrogate key_flood
