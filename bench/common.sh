# Shared by the comparison scripts: where the built programs are (BIN, or
# build/bin built with the default preset when a needed one is missing; they
# are measured as copies), a scratch folder removed at the end, the helper
# programs, the inputs, and the rows of the printed table.
# Use: source "$(dirname "$0")/common.sh"; need_programs NAME...
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bin="${BIN:-$root/build/bin}"
[[ "$bin" == /* ]] || bin="$PWD/$bin"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

need_programs() {
  local name
  for name in "$@"; do
    if [[ ! -x "$bin/$name" ]]; then
      (cd "$root" && cmake --workflow --preset default >/dev/null)
      break
    fi
  done
  copy_for_measuring "$@"
}

# A program file fresh from the linker starts measurably slower (tens of
# microseconds on the development machine) than a plain copy of it, as an
# installed program is: the linker leaves its pages cached in a way that
# costs every start more page-fault work. So the programs are measured as
# copies in the scratch folder, and so is the trivial program they are held
# against.
copy_for_measuring() {
  local name
  mkdir -p "$work/bin"
  for name in "$@"; do cp "$bin/$name" "$work/bin/$name"; done
  bin="$work/bin"
}

# Everything measured runs on one processor: a process moved from one
# processor to another mid-run loses its caches, and such moves differ from
# run to run. On a shared machine it is the one that was idlest over half a
# second (its idle time in /proc/stat grew most), unless CPU names one.
pin_to_one_processor() {
  command -v taskset >/dev/null || return 0
  local cpu="${CPU:-}"
  if [[ -z "$cpu" ]]; then
    local before
    before="$(grep '^cpu[0-9]' /proc/stat)"
    sleep 0.5
    cpu="$( (echo "$before"; grep '^cpu[0-9]' /proc/stat) |
      awk '{ idle = $5 + $6; if ($1 in first) { if (idle - first[$1] > best) { best = idle - first[$1]; name = $1 } } else first[$1] = idle }
           END { sub("cpu", "", name); print name }')"
  fi
  [[ -n "$cpu" ]] || cpu=$(($(nproc) - 1))
  taskset -cp "$cpu" $$ >/dev/null
  echo "measuring on processor $cpu"
}

# a / b with two decimals.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }'; }

# The middle one of an odd number of values.
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[(NR + 1) / 2] }'; }

# Nanoseconds as milliseconds or microseconds, three decimals or none.
millis() { awk -v ns="$1" 'BEGIN { printf "%.3f", ns / 1e6 }'; }
micros() { awk -v ns="$1" 'BEGIN { printf "%d", ns / 1e3 + 0.5 }'; }

# "yes" when a <= b (or a < b with "below"), else "NO".
holds() { awk -v a="$1" -v b="$2" -v below="${3:-}" \
  'BEGIN { print ((below ? a < b : a <= b) ? "yes" : "NO") }'; }

row() { printf '%-58s %10s %10s %6s %-16s %s\n' "$@"; }

# The helper programs, compiled once into the scratch folder:
#   spawn RUNS IN OUT PROGRAM [ARG...] starts PROGRAM RUNS times one after
#     the other, standard input opened on IN, standard output appended to OUT
#     (standard error on /dev/null), and prints the mean wall-clock time from start to
#     exit in nanoseconds and the mean CPU time (user + system) in
#     microseconds; it fails when a run does not exit with code 0.
#   values COUNT prints COUNT values from 1 to 2147483647 of a fixed-seed
#     generator, one per CR LF line, then a line "0".
#   trivial is a statically linked C program that returns at once.
build_helpers() {
  cat >"$work/spawn.c" <<'C'
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
extern char** environ;
int main(int argc, char** argv) {
  if (argc < 5) return 2;
  int runs = atoi(argv[1]);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, argv[2], O_RDONLY, 0);
  // Appended, not emptied: emptying a file that a run has written to frees
  // its blocks, which would count against the next run.
  posix_spawn_file_actions_addopen(&files, 1, argv[3], O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  long long cpu_us = 0;
  struct timespec start, end;
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (int i = 0; i < runs; ++i) {
    pid_t pid;
    int status;
    struct rusage usage;
    if (posix_spawnp(&pid, argv[4], &files, NULL, &argv[4], environ) != 0) return 1;
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      return 1;
    }
    cpu_us += (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000LL + usage.ru_utime.tv_usec +
              usage.ru_stime.tv_usec;
  }
  clock_gettime(CLOCK_MONOTONIC, &end);
  long long total = (end.tv_sec - start.tv_sec) * 1000000000LL + (end.tv_nsec - start.tv_nsec);
  printf("%lld %lld\n", total / runs, cpu_us / runs);
  return 0;
}
C
  cat >"$work/values.c" <<'C'
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
int main(int argc, char** argv) {
  int wanted = argc > 1 ? atoi(argv[1]) : 100000;
  uint64_t state = 20240611;
  for (int count = 0; count < wanted;) {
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
  printf 'int main(void) { return 0; }\n' >"$work/trivial.c"
  cc -O2 -o "$work/spawn" "$work/spawn.c"
  cc -O2 -o "$work/values" "$work/values.c"
  cc -O2 -static -o "$work/trivial.linked" "$work/trivial.c"
  cp "$work/trivial.linked" "$work/trivial"
}

# spawn RUNS IN OUT PROGRAM [ARG...], which says so when a run fails.
spawn() {
  "$work/spawn" "$@" || { echo "a run of $4 failed (input $2)" >&2; return 1; }
}

# Wall-clock nanoseconds of one start to exit, into a new output file:
# wall_ns IN OUT PROGRAM [ARG...]
wall_ns() {
  rm -f "$2"
  spawn 1 "$@" | cut -d' ' -f1
}

# The 100,000 values for primefactors (CR LF lines and a final 0) and for GNU
# factor (LF lines, no 0), and the lines that primefactors must print for
# them: factor's lines without the "n:", each after the prompt, with CR LF.
make_values() {
  "$work/values" 100000 >"$work/values.crlf"
  tr -d '\r' <"$work/values.crlf" | head -n -1 >"$work/values.lf"
}
expected_from_factor() {
  awk '{ sub(/^[0-9]+:/, ""); printf "Type nu a in : %s\r\n", $0 } END { printf "Type nu a in : " }' "$1"
}

# Median wall-clock times over alternating rounds: primefactors and GNU
# factor on the same values, outputs to files. Prints the two medians (ns).
primefactors_vs_factor() {
  local rounds="$1" pf=() factor=() round
  for ((round = 0; round < rounds; round++)); do
    pf+=("$(wall_ns "$work/values.crlf" "$work/primefactors.out" "$bin/primefactors")")
    factor+=("$(wall_ns "$work/values.lf" "$work/factor.out" factor)")
  done
  echo "$(median "${pf[@]}") $(median "${factor[@]}")"
}

# The primefactors row and the check that its lines are factor's.
primefactors_rows() {
  local times pf_ns factor_ns same
  times="$(primefactors_vs_factor "$1")"
  read -r pf_ns factor_ns <<<"$times"
  row "primefactors, 100,000 values vs GNU factor (ms)" "$(millis "$pf_ns")" \
    "$(millis "$factor_ns")" "$(ratio "$pf_ns" "$factor_ns")" "<= 1.0x" \
    "$(holds "$(ratio "$pf_ns" "$factor_ns")" 1.0)"
  same=NO
  if cmp -s "$work/primefactors.out" <(expected_from_factor "$work/factor.out"); then same=yes; fi
  row "  its factor lines byte for byte those of GNU factor" "$same" "" "" "identical" "$same"
}
