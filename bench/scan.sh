#!/usr/bin/env bash
# The comment scan held against the block floor: commentmeter beside
# dd bs=128 (the same 128-byte reads and writes, no scan) on three generated
# sources (bench/make_corpus.c: short tokens, dense quotes and braces, plain
# long lines).
#
# Rows:
#   instructions per source byte of a whole run on a 10 MB source, counted
#     by valgrind --tool=callgrind (user space, start to exit), for
#     commentmeter and for dd copying the same file;
#   wall-clock time on a 100 MB source, the median of 5 alternating rounds,
#     commentmeter against dd, both writing a new file;
#   peak memory of commentmeter on a 1 MB and on a 100 MB short-token source.
# Usage: bench/scan.sh   (BIN as for compare.sh; CORPORA="short plain" for a
# few; needs valgrind). Under a minute, most of it under callgrind.
set -euo pipefail
source "$(dirname "$0")/common.sh"
command -v valgrind >/dev/null || { echo "bench/scan.sh: valgrind is not installed" >&2; exit 2; }
need_programs commentmeter
pin_to_one_processor
build_helpers
cc -O2 -o "$work/make_corpus" "$root/bench/make_corpus.c"
corpora="${CORPORA:-short dense plain}"
cd "$work"
: >empty

# Instructions of one run under callgrind: the "I refs" count it reports.
instructions() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    grep -o 'I *refs: *[0-9,]*' | grep -o '[0-9,]*$' | tr -d ,
}
per_byte() { awk -v n="$1" -v b="$2" 'BEGIN { printf "%.2f", n / b }'; }

row "row" "measured" "baseline" "ratio" "target" "met"
for kind in $corpora; do
  "$work/make_corpus" "$kind" $((10 * 1024 * 1024)) >"$kind.dpr"
  printf '%s\r\n\r\n' "$kind" >"$kind.answers"
  bytes="$(stat -c %s "$kind.dpr")"
  cm="$(instructions "$bin/commentmeter" <"$kind.answers")"
  dd="$(instructions dd if="$kind.dpr" of=copy bs=128)"
  row "instructions per byte, $kind, 10 MB, vs dd bs=128" "$(per_byte "$cm" "$bytes")" \
    "$(per_byte "$dd" "$bytes")" "$(ratio "$cm" "$dd")" "<= 4.0" \
    "$(holds "$(per_byte "$cm" "$bytes")" 4.0)"
  rm -f copy "$kind.cmt"
done

for kind in $corpora; do
  "$work/make_corpus" "$kind" $((100 * 1024 * 1024)) >"$kind.dpr"
  cm=() dd=()
  for round in 1 2 3 4 5; do
    rm -f "$kind.cmt" copy
    cm+=("$(wall_ns "$kind.answers" cm.out "$bin/commentmeter")")
    dd+=("$(wall_ns empty dd.out dd if="$kind.dpr" of=copy bs=128)")
  done
  cm_ns="$(median "${cm[@]}")" dd_ns="$(median "${dd[@]}")"
  row "wall time, $kind, 100 MB, vs dd bs=128 (ms)" "$(millis "$cm_ns")" "$(millis "$dd_ns")" \
    "$(ratio "$cm_ns" "$dd_ns")" "<= 1.04x" "$(holds "$(ratio "$cm_ns" "$dd_ns")" 1.04)"
  rm -f "$kind.dpr" "$kind.cmt" copy
done

if [[ -x /usr/bin/time ]]; then
  peak() { /usr/bin/time -o peak.kb -f %M "$@" >peak.out 2>/dev/null || true; tail -1 peak.kb; }
  "$work/make_corpus" short $((1024 * 1024)) >small.dpr
  "$work/make_corpus" short $((100 * 1024 * 1024)) >large.dpr
  printf 'small\r\n\r\n' >small.answers
  printf 'large\r\n\r\n' >large.answers
  small="$(peak "$bin/commentmeter" <small.answers)"
  large="$(peak "$bin/commentmeter" <large.answers)"
  row "peak memory, commentmeter, 1 MB / 100 MB source (KB)" "$small" "$large" \
    "$(ratio "$large" "$small")" "flat" \
    "$(awk -v s="$small" -v l="$large" 'BEGIN { print (l <= s + 64) ? "yes" : "NO" }')"
fi
