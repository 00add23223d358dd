#!/usr/bin/env bash
# Whole-process comparisons, measured side by side in one run:
#   1. commentmeter on a generated 100 MB source vs dd bs=128 and cat copying it
#   2. peak memory of commentmeter on a 1 MB and on a 100 MB source
#   3. and 4. primefactors vs GNU factor, numbertables start-up vs a trivial C
#      program (bench/compare_primefactors.sh)
#   5. processor time of a whole baseconvert dialogue (bench/baseconvert_cpu.sh)
# Usage: bench/compare.sh   (builds the default preset first when needed)
set -euo pipefail
source "$(dirname "$0")/common.sh"
need_programs commentmeter

# Everything measured here runs on one processor, the last one: a process moved
# from one processor to another mid-run loses its caches, and such moves
# differ from run to run.
if command -v taskset >/dev/null; then taskset -cp "$(($(nproc) - 1))" $$ >/dev/null; fi

# Wall-clock time of one run, in seconds with millisecond resolution.
time_once() { { TIMEFORMAT=%R; time "$@" >/dev/null 2>&1; } 2>&1; }

# The middle one of an odd number of times.
median() { printf '%s\n' "$@" | sort -g | awk '{ t[NR] = $1 } END { print t[(NR + 1) / 2] }'; }

# A Pascal-like source with comments, strings and CR LF line ends; about 15%
# of the counted characters are comment, so the share stays computable.
make_source() {
  local size="$1" out="$2" chunk="$work/chunk"
  : >"$chunk"
  for i in $(seq 1 200); do
    printf "  Total := Total + Values[%d]; { add the %dth value }\r\n" "$i" "$i" >>"$chunk"
    printf "  WriteLn('value ''%d'' of {many}', Total);\r\n" "$i" >>"$chunk"
    printf "  if Total > Limit then Exit;\r\n" >>"$chunk"
  done
  # cat fails once head has what it needs, which ends the loop.
  while cat "$chunk"; do :; done 2>/dev/null | head -c "$size" >"$out" || true
}

measure_commentmeter() {
  # Runs in the source's folder; the answer names the source, then Enter.
  (cd "$work" && printf '%s\r\n\r\n' "$1" | "$bin/commentmeter")
}

make_source $((100 * 1024 * 1024)) "$work/big.dpr"
make_source $((1024 * 1024)) "$work/small.dpr"

echo "commentmeter (one forward pass, 128-byte blocks)"
row "case" "time/size" "baseline" "ratio"
# The median of nine runs of each; the three take turns, so that a slow or a
# fast spell of the shared machine falls on all of them alike.
cm_times=() dd_times=() cat_times=()
for _ in 1 2 3 4 5 6 7 8 9; do
  cm_times+=("$(time_once measure_commentmeter big)")
  dd_times+=("$(time_once dd if="$work/big.dpr" of="$work/copy" bs=128)")
  cat_times+=("$(time_once cat "$work/big.dpr")")
done
cm="$(median "${cm_times[@]}")"
dd_time="$(median "${dd_times[@]}")"
cat_time="$(median "${cat_times[@]}")"
row "100 MB source vs dd bs=128 (s)" "$cm" "$dd_time" "$(ratio "$cm" "$dd_time")"
row "100 MB source vs cat (s)" "$cm" "$cat_time" "$(ratio "$cm" "$cat_time")"

if [[ -x /usr/bin/time ]]; then
  peak() { (cd "$work" && printf '%s\r\n\r\n' "$1" | /usr/bin/time -f %M "$bin/commentmeter" 2>&1 >/dev/null | tail -1); }
  small_kb="$(peak small)"
  big_kb="$(peak big)"
  row "peak memory, 1 MB vs 100 MB source (KB)" "$small_kb" "$big_kb" "$(ratio "$big_kb" "$small_kb")"
else
  echo "peak memory: /usr/bin/time is not installed (Debian package 'time')"
fi

for script in compare_primefactors.sh baseconvert_cpu.sh; do
  if [[ -f "$root/bench/$script" ]]; then
    echo
    BIN="$bin" bash "$root/bench/$script"
  fi
done
