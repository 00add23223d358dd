#!/usr/bin/env bash
# Whole-process comparisons, measured side by side in one run:
#   primefactors on 100,000 random values vs GNU factor on the same values;
#   numbertables start to exit with empty input vs a trivial C program.
# Usage: bench/compare_primefactors.sh   (BIN: folder of the built programs,
# default build/bin, built with the default preset when missing)
set -euo pipefail
source "$(dirname "$0")/common.sh"
need_programs primefactors numbertables

now_ns() { date +%s%N; }

# Best of five wall-clock times of "$@", in nanoseconds.
best_ns() {
  local best=0 start elapsed
  for _ in 1 2 3 4 5; do
    start="$(now_ns)"
    "$@"
    elapsed=$(($(now_ns) - start))
    if ((best == 0 || elapsed < best)); then best=$elapsed; fi
  done
  echo "$best"
}

seconds() { local ms=$(($1 / 1000000)); printf '%d.%03d' $((ms / 1000)) $((ms % 1000)); }
micros() { printf '%d' $(($1 / 1000)); }

# The values: a fixed-seed generator, 1 to 2147483647, CR LF lines and a
# final 0; factor gets the same values with LF alone and without the 0.
cat >"$work/values.c" <<'C'
#include <stdint.h>
#include <stdio.h>
int main(void) {
  uint64_t state = 20240611;
  for (int count = 0; count < 100000;) {
    uint64_t z = (state += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    uint32_t value = (uint32_t)((z ^ (z >> 31)) >> 33);
    if (value == 0) continue;
    printf("%u\r\n", value);
    ++count;
  }
  printf("0\r\n");
  return 0;
}
C
# Runs a program `runs` times, each with standard input and output opened on
# the given files, and prints the mean start-to-exit time in nanoseconds.
cat >"$work/spawn.c" <<'C'
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
extern char** environ;
int main(int argc, char** argv) {
  if (argc != 5) return 2;
  int runs = atoi(argv[1]);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, argv[2], O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, argv[3], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  struct timespec start, end;
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (int i = 0; i < runs; ++i) {
    pid_t pid;
    int status;
    if (posix_spawn(&pid, argv[4], &files, NULL, &argv[4], environ) != 0) return 1;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return 1;
  }
  clock_gettime(CLOCK_MONOTONIC, &end);
  long long total = (end.tv_sec - start.tv_sec) * 1000000000LL + (end.tv_nsec - start.tv_nsec);
  printf("%lld\n", total / runs);
  return 0;
}
C
printf 'int main(void) { return 0; }\n' >"$work/trivial.c"
for program in values spawn trivial; do cc -O2 -o "$work/$program" "$work/$program.c"; done

"$work/values" >"$work/values.crlf"
tr -d '\r' <"$work/values.crlf" | head -n -1 >"$work/values.lf"

# Output goes to files: a character device such as /dev/null counts as a
# console, which gets every write statement on its own.
run_primefactors() { "$bin/primefactors" <"$work/values.crlf" >"$work/primefactors.out"; }
run_factor() { factor <"$work/values.lf" >"$work/factor.out"; }

echo "primefactors (100,000 random values from 1 to 2147483647)"
row "case" "time (s)" "baseline" "ratio"
pf_ns="$(best_ns run_primefactors)"
factor_ns="$(best_ns run_factor)"
row "primefactors vs GNU factor" "$(seconds "$pf_ns")" "$(seconds "$factor_ns")" \
  "$(ratio "$pf_ns" "$factor_ns")"
# Both must have found the same factors: skip the prompt, and factor's "n:".
if cmp -s <(tr -d '\r' <"$work/primefactors.out" | head -n 100000 | cut -c16-) \
  <(cut -d: -f2 <"$work/factor.out"); then
  echo "same factors as GNU factor: yes"
else
  echo "same factors as GNU factor: NO"
  exit 1
fi

echo
echo "numbertables (start to exit, empty input, mean of 1000 runs, best of 5)"
row "case" "time (us)" "baseline" "ratio"
: >"$work/empty"
# Best of five means, the two programs interleaved so that both see the same
# machine load. $1: the row's label, $2: where standard output goes.
start_row() {
  local label="$1" out="$2" nt_ns=0 trivial_ns=0 t
  for _ in 1 2 3 4 5; do
    t="$("$work/spawn" 1000 "$work/empty" "$out" "$work/trivial")"
    if ((trivial_ns == 0 || t < trivial_ns)); then trivial_ns=$t; fi
    t="$("$work/spawn" 1000 "$work/empty" "$out" "$bin/numbertables")"
    if ((nt_ns == 0 || t < nt_ns)); then nt_ns=$t; fi
  done
  row "$label" "$(micros "$nt_ns")" "$(micros "$trivial_ns")" "$(ratio "$nt_ns" "$trivial_ns")"
}
start_row "numbertables vs trivial C, output /dev/null" /dev/null
# The 1933 bytes reach a file in 16 block writes, which the trivial program
# does not make.
start_row "numbertables vs trivial C, output to a file" "$work/start.out"
