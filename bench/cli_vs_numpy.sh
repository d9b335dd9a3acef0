#!/usr/bin/env bash
# hyetra-cli against bench/chicago_numpy.py on the same table: checks that both write the same
# bytes, times both in one session and prints how many times faster hyetra-cli is.
#
#   bench/cli_vs_numpy.sh [hyetra-cli] [T] [runs]
#
# Defaults: build-bench/cli/hyetra-cli (the Release build of the benchmarks), T = 1000000,
# 10 runs each. Needs Debian's python3-numpy; uses hyperfine when installed, otherwise
# /usr/bin/time. Output goes to /dev/null while timed, as in `hyetra-cli ... > /dev/null`.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cli=${1:-$here/../build-bench/cli/hyetra-cli}
T=${2:-1000000}
runs=${3:-10}
python=/usr/bin/python3
script=$here/chicago_numpy.py

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

"$cli" --T "$T" --calc-by-show >"$tmp/cli.csv"
"$python" "$script" "$T" >"$tmp/numpy.csv"
if ! cmp "$tmp/cli.csv" "$tmp/numpy.csv"; then
  echo "hyetra-cli and the numpy script write different tables" >&2
  exit 1
fi
echo "Identical output: $(wc -c <"$tmp/cli.csv") bytes, T = $T"

# One line per run: wall, user and system seconds.
if command -v hyperfine >/dev/null; then
  hyperfine -N --warmup 2 --runs "$runs" --export-json "$tmp/hyperfine.json" \
    -n hyetra-cli "$cli --T $T --calc-by-show" \
    -n numpy "$python $script $T" >&2
  "$python" - "$tmp/hyperfine.json" "$tmp" <<'EOF'
import json, sys
for result in json.load(open(sys.argv[1]))['results']:
    # hyperfine gives user and system time as means only.
    with open(f"{sys.argv[2]}/{result['command']}.times", 'w') as f:
        for wall in result['times']:
            f.write(f"{wall} {result['user']} {result['system']}\n")
EOF
else
  for name in hyetra-cli numpy; do
    for ((i = 0; i < runs + 2; ++i)); do
      if [[ $name == hyetra-cli ]]; then command=("$cli" --T "$T" --calc-by-show)
      else command=("$python" "$script" "$T"); fi
      /usr/bin/time -f '%e %U %S' -o "$tmp/run" "${command[@]}" >/dev/null
      ((i < 2)) || cat "$tmp/run" >>"$tmp/$name.times" # the first two warm up
    done
  done
fi

"$python" - "$tmp" <<'EOF'
import statistics, sys
times = {}
for name in ('hyetra-cli', 'numpy'):
    rows = [list(map(float, line.split())) for line in open(f"{sys.argv[1]}/{name}.times")]
    walls = [r[0] for r in rows]
    times[name] = (statistics.median(walls), min(walls),
                   statistics.mean(r[1] + r[2] for r in rows))
print(f"{'':12}{'median':>10}{'fastest':>10}{'user+sys':>10}")
for name, (median, fastest, cpu) in times.items():
    print(f"{name:12}{median:9.3f}s{fastest:9.3f}s{cpu:9.3f}s")
ratios = [n / c for n, c in zip(times['numpy'], times['hyetra-cli'])]
print(f"{'numpy/cli':12}" + ''.join(f"{r:9.1f}x" for r in ratios))
for goal in (4, 10):
    print(f"Goal of {goal}x on the median: {'met' if ratios[0] >= goal else 'not met'}")
EOF
