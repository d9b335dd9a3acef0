#!/usr/bin/env bash
# How long scripts/run.sh takes, from its start until the main window is on the screen, and what
# it prints on the way: each run starts it on a private Xvfb display, waits for the window (by
# its title) and closes it.
#
#   bench/run_start.sh [runs] [run script]      default 5 runs of scripts/run.sh
#
# HYETRA_BUILD_DIR is passed on. Prints one line per run: seconds and the number of lines printed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-5}
script=${2:-$root/scripts/run.sh}

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  DISPLAY=$display xwininfo -root >/dev/null 2>&1 && break
  sleep 0.1
done

out=$(mktemp)
for _ in $(seq "$runs"); do
  start=$(date +%s.%N)
  DISPLAY=$display "$script" >"$out" 2>&1 &
  app=$!
  until DISPLAY=$display xwininfo -root -tree 2>/dev/null | grep -q '"Hyetra Ver'; do
    if ! kill -0 "$app" 2>/dev/null; then
      echo "run.sh ended without a window:" >&2
      cat "$out" >&2
      exit 1
    fi
    sleep 0.02
  done
  shown=$(date +%s.%N)
  kill "$app"
  wait "$app" 2>/dev/null || true
  # Qt's own notes on a display without a session (XDG_RUNTIME_DIR) are not the script's.
  printed=$(grep -cv -e '^QStandardPaths:' -e '^$' "$out" || true)
  printf '%.2f s, %d lines printed\n' "$(echo "$shown - $start" | bc)" "$printed"
done
rm -f "$out"
