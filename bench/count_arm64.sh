#!/usr/bin/env bash
# The comment scan's instructions on 64-bit ARM, counted under qemu-aarch64,
# since this machine cannot time arm64 code and valgrind runs x86 only.
# qemu runs one guest instruction per translated block (-singlestep), goes
# back to its loop after each block (-d nochain) and logs each block it runs
# (-d exec): one "Trace" line per instruction, user space, start to exit.
# (The same count of the x86-64 commentmeter under qemu-x86_64 is callgrind's
# I refs less a fixed 9,400 or so at start, whatever the source's size.)
#
# Rows, per source (bench/make_corpus.c: short, dense, plain): instructions
# per source byte of a whole run, for the arm64 commentmeter of each folder
# given and for the block floor, a static C program making dd bs=128's
# reads and writes (128 bytes in, the same out; there is no arm64 dd here).
# Usage: bench/count_arm64.sh [BIN...]   (folders with an arm64 commentmeter,
# default build-arm64/bin, built with the arm64 preset when missing; SIZE
# bytes per source, default 256 KB; CORPORA="short plain" for a few). Needs
# qemu-aarch64 and aarch64-linux-gnu-gcc; seconds per program and source.
set -euo pipefail
source "$(dirname "$0")/common.sh"
for tool in qemu-aarch64 aarch64-linux-gnu-gcc; do
  command -v "$tool" >/dev/null || { echo "bench/count_arm64.sh: $tool is not installed" >&2; exit 2; }
done
bins=()
for dir in "${@:-$root/build-arm64/bin}"; do
  [[ "$dir" == /* ]] || dir="$PWD/$dir"
  bins+=("$dir")
done
if (($# == 0)) && [[ ! -x "${bins[0]}/commentmeter" ]]; then
  (cd "$root" && cmake --preset arm64 >/dev/null && cmake --build --preset arm64 >/dev/null)
fi
for dir in "${bins[@]}"; do
  [[ -x "$dir/commentmeter" ]] || { echo "bench/count_arm64.sh: no $dir/commentmeter" >&2; exit 2; }
done
size="${SIZE:-262144}"
corpora="${CORPORA:-short dense plain}"
cc -O2 -o "$work/make_corpus" "$root/bench/make_corpus.c"
cat >"$work/blocks.c" <<'C'
#include <unistd.h>
int main(void) {
  char block[128];
  ssize_t got;
  while ((got = read(0, block, sizeof block)) > 0) {
    if (write(1, block, (size_t)got) != got) return 1;
  }
  return got < 0;
}
C
aarch64-linux-gnu-gcc -O2 -static -o "$work/blocks" "$work/blocks.c"
cd "$work"
mkfifo trace

# Instructions of one run of an arm64 program: count INPUT PROGRAM [ARG...],
# its standard input opened on INPUT, its output dropped.
count() {
  local input="$1"
  shift
  grep -c '^Trace' <trace >count.out &
  local counter=$! status=0
  qemu-aarch64 -singlestep -d nochain,exec -D trace "$@" <"$input" >/dev/null || status=$?
  # A qemu that failed before it opened the log leaves the counter waiting.
  ((status == 0)) || kill "$counter" 2>/dev/null || true
  wait "$counter" || true
  ((status == 0)) || { echo "bench/count_arm64.sh: $1 failed (input $input)" >&2; return 1; }
  cat count.out
}
per_byte() { awk -v n="$1" -v b="$2" 'BEGIN { printf "%.2f", n / b }'; }

printf '%-8s %10s  %s\n' source "per byte" program
for kind in $corpora; do
  "$work/make_corpus" "$kind" "$size" >"$kind.dpr"
  printf '%s\r\n\r\n' "$kind" >"$kind.answers"
  bytes="$(stat -c %s "$kind.dpr")"
  for dir in "${bins[@]}"; do
    n="$(count "$kind.answers" "$dir/commentmeter")"
    printf '%-8s %10s  %s\n' "$kind" "$(per_byte "$n" "$bytes")" "$dir/commentmeter"
    rm -f "$kind.cmt"
  done
  n="$(count "$kind.dpr" "$work/blocks")"
  printf '%-8s %10s  %s\n' "$kind" "$(per_byte "$n" "$bytes")" "block floor (read, write 128)"
done
