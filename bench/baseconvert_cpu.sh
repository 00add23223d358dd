#!/usr/bin/env bash
# CPU time (user + sys) of one whole baseconvert dialogue through a pipe, the
# one-second wait included: the wait must sleep, not spin. Target: under 20 ms.
# Usage: bench/baseconvert_cpu.sh [RUNS]   (BIN: folder of the built programs,
# default build/bin, built with the default preset when missing)
set -euo pipefail
source "$(dirname "$0")/common.sh"
need_programs baseconvert
runs="${1:-5}"
mkfifo "$work/pipe"

# Milliseconds of a time as `times` writes it, such as "0m0.003s".
millis() { awk -v t="$1" 'BEGIN { split(t, p, "m"); sub("s", "", p[2]); printf "%d", (p[1] * 60 + p[2]) * 1000 + 0.5 }'; }

worst=0
for ((run = 1; run <= runs; run++)); do
  # The answers come through a pipe, from a writer outside the subshell: in
  # there `times` shows the CPU time (user and sys, to the millisecond) of its
  # one child, baseconvert, on its second line.
  printf '2\r\n1010\r\n8\r\n\r\n' >"$work/pipe" &
  (
    "$bin/baseconvert" <"$work/pipe" >"$work/out"
    times >"$work/times"
  )
  wait
  read -r user sys < <(tail -1 "$work/times")
  grep -q '1010 in het 2-tallig stelsel is 12 in het 8-tallig' "$work/out"
  cpu_ms=$(($(millis "$user") + $(millis "$sys")))
  echo "run $run: $cpu_ms ms CPU (user $user, sys $sys)"
  if ((cpu_ms > worst)); then worst=$cpu_ms; fi
done
echo "baseconvert: at most $worst ms CPU per dialogue (target: under 20 ms)"
((worst < 20))
