#!/usr/bin/env bash
# A short libFuzzer run: the seed corpus first, then a few seconds of mutations.
# New inputs go to a scratch folder, never into the repo's seeds; the run's temp folder
# must be left as it was (run_in_temp.sh).
# Usage: smoke.sh FUZZER SEEDS WORKDIR [SECONDS]
set -euo pipefail
fuzzer=$1 seeds=$2 work=$3 seconds=${4:-4}
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work"
mkdir -p "$work/corpus"
cd "$work"
exec "$here/run_in_temp.sh" "$work/tmp" "$fuzzer" -seed=1 -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$work/" "$work/corpus" "$seeds"
