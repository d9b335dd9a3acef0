#!/usr/bin/env bash
# Two builds of hyetra-cli on a table of runs: standard output, standard error and exit code
# must be the same byte for byte. For speed work on the number texts and the CSV.
#
#   bench/cli_same_output.sh BEFORE AFTER
#
# The runs cover lengths up to a million minutes, steps, both methods, precisions 1 to 99, the
# units, languages and encodings, sets, summaries, the ends of the number range and errors.
set -uo pipefail
before=$1
after=$2
runs=(
  "--T 120" "--T 1440 --calc-by-show" "--T 1000000 --calc-by-show" "--T 100000" "--T 10080 --precision 1"
  "--T 10080 --precision 12 --calc-by-show" "--T 500 --precision 99" "--T 300 --precision 30 --calc-by-show"
  "--T 1440 --unit mm/h" "--T 1440 --unit L/s/hm2 --calc-by-show --precision 2" "--T 120 --lang en"
  "--T 120 --lang zh --unit mm/h" "--T 1440 --step 5" "--T 1440 --step 5 --method block"
  "--T 1440 --step 2.5 --method block --calc-by-show" "--T 100 --step 0.1" "--T 100 --step 0.3 --precision 6"
  "--T 1440 --step 5 --P 1,2,5,100" "--T 1440 --P 2,5 --method block --lang en" "--T 1 --summary"
  "--T 1440 --summary --P 1,2,3" "--T 120 --csv-encoding gb18030" "--T 120 --csv-encoding utf-8-bom --lang en"
  "--T 120 --a1 1e20" "--T 120 --a1 1e-12 --precision 20" "--T 120 --n 1.5" "--T 120 --a1 0"
  "--T 60 --r 0.999 --precision 8" "--T 120 --a1 1e300 --precision 99" "--T 120 --a1 -5" "--T 120.7" "--T 0.5"
  "--T 120 --a1 1e-300 --precision 99" "--T 50000 --a1 3000 --q-form --ln --P 50 --calc-by-show --precision 3"
  "--T 1440 --step 7 --r 0.1 --precision 5 --unit mm/h" "--T 1440 --precision 0"
  "--T 120 --b 0 --n 0.9999 --precision 15"
)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
different=0
for run in "${runs[@]}"; do
  read -ra args <<<"$run"
  "$before" "${args[@]}" >"$tmp/before.out" 2>"$tmp/before.err"
  before_status=$?
  "$after" "${args[@]}" >"$tmp/after.out" 2>"$tmp/after.err"
  after_status=$?
  if [[ $before_status != "$after_status" ]] || ! cmp -s "$tmp/before.out" "$tmp/after.out" ||
    ! cmp -s "$tmp/before.err" "$tmp/after.err"; then
    echo "different: hyetra-cli $run (exit $before_status, $after_status)"
    different=$((different + 1))
  fi
done
echo "${#runs[@]} runs, $different different"
[[ $different == 0 ]]
