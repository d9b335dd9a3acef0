#!/usr/bin/env bash
# hyetra-cli's start-up as a whole process against a static "hello world" in C++ built here with
# the same compiler: `hyetra-cli --T 1 --summary` should take at most 2 × as long.
#
#   bench/cli_startup.sh [hyetra-cli] [runs]
#
# Default: build-bench/cli/hyetra-cli (the Release build of the benchmarks), 200 runs each after
# 20 warm-ups, both timed by hyperfine (Debian's hyperfine) in one session, without a shell.
# Where perf exists, also the CPU time of each (perf stat's task-clock, the same runs), which a
# loaded machine scatters less than the wall clock; the load average is printed with them.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cli=${1:-$here/../build-bench/cli/hyetra-cli}
runs=${2:-200}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cat >"$tmp/hello.cpp" <<'CPP'
#include <cstdio>
int main() { std::puts("hello world"); }
CPP
g++ -O2 -static -o "$tmp/hello" "$tmp/hello.cpp"

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
hyperfine -N --warmup 20 --runs "$runs" --export-json "$tmp/startup.json" \
  -n hello "$tmp/hello" -n hyetra-cli "$cli --T 1 --summary" >&2
python3 - "$tmp/startup.json" <<'PY'
import json, sys
results = {r['command']: r for r in json.load(open(sys.argv[1]))['results']}
hello, cli = results['hello']['median'], results['hyetra-cli']['median']
print(f"static hello world: {hello * 1e3:.2f} ms, hyetra-cli --T 1 --summary: {cli * 1e3:.2f} ms "
      f"(medians), ratio {cli / hello:.2f} (goal: at most 2)")
PY
if command -v perf >/dev/null && perf stat -x, -e task-clock true 2>/dev/null; then
  clock() { perf stat -x, -e task-clock -r "$runs" "$@" 2>&1 >/dev/null | awk -F, '$3 == "task-clock" { print $1 }'; }
  hello=$(clock "$tmp/hello")
  cli_ms=$(clock "$cli" --T 1 --summary)
  python3 -c "import sys; h, c = map(float, sys.argv[1:]); print(f'task-clock: static hello world {h:.2f} ms, hyetra-cli {c:.2f} ms, ratio {c / h:.2f}')" "$hello" "$cli_ms"
fi
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
