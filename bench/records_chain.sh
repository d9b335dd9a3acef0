#!/usr/bin/env bash
# Station records through hyetra-cli records as a whole process: a synthetic record of YEARS
# years of 1-minute steps (every step listed, as a station's CSV export has it) is written once
# to a scratch folder, then read, sampled, fitted and written as the P–i–t table, timed with
# the peak memory; then the same record through fit --records to a fitted formula.
#
#   bench/records_chain.sh [hyetra-cli] [years]      defaults: build/cli/hyetra-cli, 50
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cli=${1:-$root/build/cli/hyetra-cli}
years=${2:-50}
scratch=${TMPDIR:-/tmp}/hyetra-records-bench
mkdir -p "$scratch"
record=$scratch/station-$years.csv

# Storms start in about 1 minute of 2,000 and rain 10 to 200 minutes; the rest is dry.
if [[ ! -f $record ]]; then
  echo "writing $record" >&2
  awk -v years="$years" 'BEGIN {
    srand(42); print "time,depth_mm"
    split("31 28 31 30 31 30 31 31 30 31 30 31", days, " ")
    left = 0
    for (y = 1971; y < 1971 + years; ++y)
      for (m = 1; m <= 12; ++m) {
        n = days[m] + (m == 2 && y % 4 == 0 && (y % 100 != 0 || y % 400 == 0))
        for (d = 1; d <= n; ++d) {
          prefix = sprintf("%d-%02d-%02d ", y, m, d)
          for (h = 0; h < 24; ++h)
            for (mi = 0; mi < 60; ++mi) {
              if (left == 0 && rand() < 0.0005) { left = 10 + int(rand() * 190); peak = rand() * 3 }
              v = 0
              if (left > 0) { v = int(rand() * peak * 10) / 10; --left }
              printf "%s%02d:%02d,%s\n", prefix, h, mi, v
            }
        }
      }
  }' >"$record"
fi
ls -l "$record" >&2
/usr/bin/time -f "records: %e s, peak memory %M KiB" "$cli" records --records "$record" --pit "$scratch/pit.csv" \
  --peak-ratio >/dev/null
# The whole chain to a fitted formula in one process.
/usr/bin/time -f "fit --records: %e s, peak memory %M KiB" "$cli" fit --records "$record" --form total \
  --formula-out "$scratch/formula.csv" >/dev/null
