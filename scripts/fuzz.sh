#!/usr/bin/env bash
# Builds the libFuzzer harnesses of fuzz/ (clang, AddressSanitizer, UndefinedBehaviorSanitizer)
# and runs each one after the other for the given time, on a scratch copy of its seed corpus.
#
#   scripts/fuzz.sh [seconds-per-harness]      default 10
#
# Environment:
#   HYETRA_FUZZ_BUILD_DIR   build folder (default build-fuzz/ beside the sources)
#   HYETRA_FUZZ_ONLY        names of the harnesses to run, e.g. "numbers docx_document"
#   HYETRA_FUZZ_FINDINGS    where inputs that crash, hang or leak are kept
#                           (default <build folder>/findings)
#   HYETRA_FUZZ_ARGS        further libFuzzer options, e.g. "-runs=10000000"
#   HYETRA_FUZZ_KEEP        a folder to keep each grown corpus in (<folder>/<name>/)
# Exits non-zero when any harness found something; its inputs are then in the findings folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

seconds=${1:-10}
if ! [[ $seconds =~ ^[0-9]+$ ]] || ((seconds < 1)); then
  echo "usage: scripts/fuzz.sh [seconds-per-harness]" >&2
  exit 2
fi

HYETRA_WITH_FUZZ=1 "$root/scripts/setup.sh"

build=${HYETRA_FUZZ_BUILD_DIR:-$root/build-fuzz}
findings=${HYETRA_FUZZ_FINDINGS:-$build/findings}
cmake -S "$root/fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j2

# Longest input per harness: a little above the largest real file of each kind.
declare -A max_len=(
  [rain_model_file]=4096
  [options_ini]=4096
  [numbers]=512
  [pit_table]=2048
  [update_reply]=4096
  [docx_document]=65536
  [rain_record]=4096
  [formula_table]=4096
)
harnesses=(rain_model_file options_ini numbers pit_table update_reply docx_document rain_record formula_table)
if [[ -n ${HYETRA_FUZZ_ONLY:-} ]]; then
  read -r -a harnesses <<<"$HYETRA_FUZZ_ONLY"
fi

# New inputs go to a scratch folder, on tmpfs when there is one; the repository's corpus stays.
shm=/dev/shm
[[ -d $shm && -w $shm ]] || shm=${TMPDIR:-/tmp}
scratch=$(mktemp -d "$shm/hyetra-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

extra=()
if [[ -n ${HYETRA_FUZZ_ARGS:-} ]]; then
  read -r -a extra <<<"$HYETRA_FUZZ_ARGS"
fi

failed=()
for name in "${harnesses[@]}"; do
  if [[ -z ${max_len[$name]:-} ]]; then
    echo "unknown harness: $name (known: ${!max_len[*]})" >&2
    exit 2
  fi
  work=$scratch/$name
  mkdir -p "$work/corpus" "$work/tmp"
  cp -r "$root/fuzz/corpus/$name/." "$work/corpus/"
  dict=()
  [[ -f $root/fuzz/dict/$name.dict ]] && dict=(-dict="$root/fuzz/dict/$name.dict")

  echo "== $name: ${seconds}s"
  status=0
  HYETRA_FUZZ_TMP=$work/tmp "$build/fuzz_$name" "$work/corpus" \
    -max_total_time="$seconds" -max_len="${max_len[$name]}" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$work/" "${dict[@]}" "${extra[@]}" \
    >"$work/log" 2>&1 || status=$?
  grep -E '^(stat::number_of_executed_units|Done|==[0-9]+==ERROR|SUMMARY)' "$work/log" || true
  if [[ -n ${HYETRA_FUZZ_KEEP:-} ]]; then
    rm -rf "${HYETRA_FUZZ_KEEP:?}/$name"
    mkdir -p "$HYETRA_FUZZ_KEEP"
    cp -r "$work/corpus" "$HYETRA_FUZZ_KEEP/$name"
  fi
  if ((status != 0)); then
    mkdir -p "$findings"
    tail -n 60 "$work/log" >&2
    for artifact in "$work"/crash-* "$work"/timeout-* "$work"/leak-* "$work"/oom-*; do
      if [[ -e $artifact ]]; then cp "$artifact" "$findings/${name}-$(basename "$artifact")"; fi
    done
    cp "$work/log" "$findings/$name.log"
    echo "!! $name failed (exit $status); inputs and log in $findings" >&2
    failed+=("$name")
  fi
done

if ((${#failed[@]} > 0)); then
  echo "fuzzing found problems in: ${failed[*]}" >&2
  exit 1
fi
echo "fuzzing: no crash, hang or leak in ${harnesses[*]}"
