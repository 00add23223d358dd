#!/usr/bin/env bash
# Every performance target, measured side by side in one run, on one
# processor. Each time is the median over alternating rounds: in each round
# every program of a row runs once after the other, so that a slow or a fast
# spell of the shared machine falls on all of them alike.
#
# Columns:
#   row       what is measured, and its unit
#   measured  the program's figure (for peak memory: the small input)
#   baseline  what it is held against (for peak memory: the large input)
#   ratio     measured / baseline (for peak memory: large / small)
#   target    the target of the row
#   met       whether the run meets the target
#
# Rows:
#   commentmeter on a generated 100 MB source (a source with brace comments
#     and quoted strings, CR LF lines) vs dd bs=128 copying the same file;
#     7 rounds.
#   primefactors on 100,000 random values from 1 to 2^31 - 1 (CR LF lines)
#     vs GNU factor on the same values (LF lines), both writing to files;
#     11 rounds; and whether its factor lines are byte for byte factor's.
#   start to exit of commentmeter (a one-byte source), numbertables (empty
#     input) and primefactors (input 0), output to a file: the mean of 50
#     starts vs the mean of 50 starts of a trivial statically linked C
#     program; 21 rounds. The 50 runs append to one file; each time measured
#     elsewhere writes a new file.
#   baseconvert: CPU time (user + system) of one whole dialogue through a
#     file, its one-second wait included; the median of 5.
#   peak memory (/usr/bin/time -f %M, KB) of each program on a small and on
#     a large input: commentmeter on a 1 MB and on a 100 MB source;
#     numbertables on empty input and on a 100 MB line without an end;
#     primefactors on the input 0 and on a million values; baseconvert on one
#     dialogue and on 2 MB of typed digits without an Enter. Flat means the
#     large input takes at most 64 KB more.
# Usage: bench/compare.sh   (BIN: folder of the built programs, default
# build/bin, built with the default preset when one is missing); under a
# minute once the programs are built.
set -euo pipefail
source "$(dirname "$0")/common.sh"
need_programs commentmeter numbertables primefactors baseconvert
pin_to_one_processor
build_helpers

# A source with brace comments, quoted strings and CR LF line ends; about 15%
# of the counted characters are comment, so the share stays computable.
make_source() {
  local size="$1" out="$2" chunk="$work/chunk" i
  : >"$chunk"
  for i in $(seq 1 200); do
    printf "  Total := Total + Values[%d]; { add the %dth value }\r\n" "$i" "$i" >>"$chunk"
    printf "  WriteLn('value ''%d'' of {many}', Total);\r\n" "$i" >>"$chunk"
    printf "  if Total > Limit then Exit;\r\n" >>"$chunk"
  done
  # cat fails once head has what it needs, which ends the loop.
  while cat "$chunk"; do :; done 2>/dev/null | head -c "$size" >"$out" || true
}

cd "$work"
make_source $((100 * 1024 * 1024)) big.dpr
make_source $((1024 * 1024)) small.dpr
printf 'x' >one.dpr
# commentmeter's answers: the program name, then Enter at the end.
for name in big small one; do printf '%s\r\n\r\n' "$name" >"$name.answers"; done
make_values
: >empty
printf '0\r\n' >zero
printf '2\r\n1010\r\n8\r\n\r\n' >dialogue

row "row" "measured" "baseline" "ratio" "target" "met"

cm=() dd=()
for round in 1 2 3 4 5 6 7; do
  # Each writes a new file, so that neither pays for freeing the last one's.
  rm -f big.cmt copy
  cm+=("$(wall_ns big.answers cm.out "$bin/commentmeter")")
  dd+=("$(wall_ns empty dd.out dd if=big.dpr of=copy bs=128)")
done
cm_ns="$(median "${cm[@]}")" dd_ns="$(median "${dd[@]}")"
row "commentmeter, 100 MB source vs dd bs=128 (ms)" "$(millis "$cm_ns")" "$(millis "$dd_ns")" \
  "$(ratio "$cm_ns" "$dd_ns")" "<= 1.05x" "$(holds "$(ratio "$cm_ns" "$dd_ns")" 1.05)"
rm -f copy big.cmt

primefactors_rows 11

# Start to exit: the mean of 50 starts, for each program and the trivial one.
declare -A starts=()
start_of() {
  rm -f start.out
  spawn 50 "$1" start.out "${@:2}" | cut -d' ' -f1
}
for round in $(seq 1 21); do
  starts[trivial]+=" $(start_of empty "$work/trivial")"
  starts[commentmeter]+=" $(start_of one.answers "$bin/commentmeter")"
  starts[numbertables]+=" $(start_of empty "$bin/numbertables")"
  starts[primefactors]+=" $(start_of zero "$bin/primefactors")"
done
# shellcheck disable=SC2086 # the lists split into their values on purpose
trivial_ns="$(median ${starts[trivial]})"
for program in commentmeter numbertables primefactors; do
  # shellcheck disable=SC2086
  ns="$(median ${starts[$program]})"
  case "$program" in
    commentmeter) what="one-byte source" ;;
    numbertables) what="empty input" ;;
    primefactors) what="input 0" ;;
  esac
  row "start to exit, $program, $what, vs trivial C (us)" "$(micros "$ns")" \
    "$(micros "$trivial_ns")" "$(ratio "$ns" "$trivial_ns")" "<= 1.1x" \
    "$(holds "$(ratio "$ns" "$trivial_ns")" 1.1)"
done

cpu=()
for round in 1 2 3 4 5; do
  rm -f bc.out
  cpu+=("$(spawn 1 dialogue bc.out "$bin/baseconvert" | cut -d' ' -f2)")
  grep -q '1010 in het 2-tallig stelsel is 12 in het 8-tallig' bc.out
done
cpu_us="$(median "${cpu[@]}")"
row "baseconvert, CPU time of one dialogue (ms)" "$(millis $((cpu_us * 1000)))" "-" "-" \
  "< 1 ms" "$(holds "$cpu_us" 1000 below)"

if [[ ! -x /usr/bin/time ]]; then
  echo "peak memory: /usr/bin/time is not installed (Debian package 'time')"
  exit 0
fi
# Peak memory in KB of one run; standard input from the command before it.
peak() { /usr/bin/time -o peak.kb -f %M "$@" >peak.out 2>/dev/null || true; tail -1 peak.kb; }
memory_row() {
  local program="$1" small="$2" large="$3"
  row "peak memory, $program (KB)" "$small" "$large" "$(ratio "$large" "$small")" \
    "< 1536 KB, flat" \
    "$(awk -v s="$small" -v l="$large" 'BEGIN { print (s < 1536 && l < 1536 && l <= s + 64) ? "yes" : "NO" }')"
}
memory_row "commentmeter, 1 MB / 100 MB source" "$(peak "$bin/commentmeter" <small.answers)" \
  "$(peak "$bin/commentmeter" <big.answers)"
memory_row "numbertables, empty input / a 100 MB line" "$(peak "$bin/numbertables" <empty)" \
  "$(head -c $((100 * 1024 * 1024)) /dev/zero | tr '\0' x | peak "$bin/numbertables")"
memory_row "primefactors, input 0 / a million values" "$(peak "$bin/primefactors" <zero)" \
  "$(for copy in 1 2 3 4 5 6 7 8 9 10; do head -n -1 values.crlf; done | peak "$bin/primefactors")"
memory_row "baseconvert, one dialogue / 2 MB of digits" "$(peak "$bin/baseconvert" <dialogue)" \
  "$(head -c $((2 * 1024 * 1024)) /dev/zero | tr '\0' 1 | peak "$bin/baseconvert")"
rm -f big.cmt small.cmt one.cmt
