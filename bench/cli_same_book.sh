#!/usr/bin/env bash
# Two builds of hyetra-cli on a table of runs that write a picture and a book: the books and
# pictures must be the same byte for byte; where a book differs, the runs also compare the
# decoded pixels of the books' charts (bench/png_pixels.py) and each part of the books but
# the chart. For speed work on the chart, its PNG and the document.
#
#   bench/cli_same_book.sh BEFORE AFTER
set -uo pipefail
before=$1
after=$2
here=$(cd "$(dirname "$0")" && pwd)
runs=(
  "--T 120" "--T 120 --lang en" "--T 1440 --step 5 --method block --P 1,2,3,5,10,20,30,50,100"
  "--T 1440 --step 5 --P 1,2,5,100 --unit mm/h" "--T 180 --step 10 --method block --P 2,5 --lang en"
  "--T 1440 --step 1 --method end --P 3" "--T 60 --r 0.999 --precision 8 --unit L/s/hm2"
  "--T 120 --P 2,5,10 --method block --step 5 --formula-table @/table.csv --durations 5,10,30,60,120"
  "--T 180 --step 5 --method block --P 2,5 --formula @/lines.csv --q-form"
  "--T 10080 --step 5 --method block --P 1,100" "--T 5000 --a1 3000 --q-form --ln --P 50"
)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export QT_QPA_PLATFORM=offscreen
different=0
pixels_different=0
for run in "${runs[@]}"; do
  for side in before after; do
    mkdir -p "$tmp/$side"
    printf 'P,A,b,n\n2,5000,20,0.7\n5,8000,25,0.75\n' >"$tmp/$side/lines.csv"
    read -ra args <<<"${run//@/$tmp/$side}"
    program=$before
    [[ $side == after ]] && program=$after
    "$program" "${args[@]}" --picture "$tmp/$side/p.png" --book "$tmp/$side/b.docx" >/dev/null 2>"$tmp/$side/err"
    echo $? >>"$tmp/$side/err"
    sed -i "s|$tmp/$side|@|g" "$tmp/$side/err"
  done
  same=1
  for file in p.png b.docx err; do
    cmp -s "$tmp/before/$file" "$tmp/after/$file" || same=0
  done
  if [[ $same == 0 ]]; then
    different=$((different + 1))
    if python3 "$here/png_pixels.py" --same-book "$tmp/before/b.docx" "$tmp/after/b.docx" &&
      cmp -s "$tmp/before/err" "$tmp/after/err" &&
      python3 "$here/png_pixels.py" --same "$tmp/before/p.png" "$tmp/after/p.png"; then
      echo "bytes differ, pixels and texts the same: hyetra-cli $run"
    else
      echo "different: hyetra-cli $run"
      pixels_different=$((pixels_different + 1))
    fi
  fi
  rm -rf "$tmp/before" "$tmp/after"
done
echo "${#runs[@]} runs, $different with other bytes, $pixels_different with other pixels or texts"
[[ $pixels_different == 0 ]]
