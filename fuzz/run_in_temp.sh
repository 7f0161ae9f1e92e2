#!/usr/bin/env bash
# Runs a fuzz program with a temp folder of its own (TMPDIR) and fails if the program
# leaves anything there, or touches what another run has there: each run makes one
# fresh directory of its own and removes it at exit.
# Usage: run_in_temp.sh TEMPDIR PROGRAM [ARGS...]
set -uo pipefail
tmp=$1
shift
rm -rf "$tmp"
mkdir -p "$tmp/la_fuzz_other_run"
echo keep >"$tmp/la_fuzz_other_run/file"
TMPDIR="$tmp" "$@"
code=$?
if [[ $(cat "$tmp/la_fuzz_other_run/file" 2>/dev/null) != keep ]]; then
  echo "run_in_temp: the run changed another run's files in $tmp"
  exit 1
fi
left=$(cd "$tmp" && ls -A | grep -vx la_fuzz_other_run)
if [[ -n $left ]]; then
  echo "run_in_temp: left behind in $tmp:"
  printf '%s\n' "$left"
  exit 1
fi
rm -rf "$tmp"
exit $code
