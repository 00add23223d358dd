#!/usr/bin/env bash
# Runs the same generated inputs through the programs of several builds and
# compares each build's output bytes, mirror files and exit codes with those
# of the first: commentmeter on generated sources, primefactors on lists of
# integers, baseconvert on dialogues, numbertables once. A foreign build's
# programs start under the emulator its cache names. The code addresses in
# failure reports differ from build to build and are left out.
# Usage: tests/cross_compare.sh REFERENCE_BUILD BUILD...
set -euo pipefail
(($# >= 2)) || { echo "usage: cross_compare.sh REFERENCE_BUILD BUILD..." >&2; exit 2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Deterministic pseudo-random text: awk's generator with a fixed seed.
generate() { awk -v seed="$1" -v kind="$2" -f - <<'AWK'
BEGIN {
  srand(seed)
  if (kind == "source") {
    pieces = "{|}|'|\r\n|\n|\r| |  |a|begin|end;|x := 1;|{ comment }|'str'|}{|''"
    n = split(pieces, piece, "|")
    count = int(rand() * 400)
    for (i = 0; i < count; i++) printf "%s", piece[1 + int(rand() * n)]
  } else if (kind == "factors") {
    split("0 1 -1 2 3 4 -7 2147483647 -2147483648 2147483646 1000000007 999999937 65536 2147395600 1291 1667 x 12a 99999999999", fixed, " ")
    for (i in fixed) if (rand() < 0.5) printf "%s\r\n", fixed[i]
    for (i = 0; i < 40; i++) printf "%d\r\n", int(rand() * 2147483647)
    printf "0\r\n"
  } else {
    base = int(rand() * 38)
    digits = ""
    len = 1 + int(rand() * 9)
    for (i = 0; i < len; i++) digits = digits substr("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-", 1 + int(rand() * 37), 1)
    target = rand() < 0.1 ? 0 : int(rand() * 38)
    printf "%d\r%s\r%d\r\r", base, digits, target
  }
}
AWK
}

# Runs program $2 of build $1 in folder $3 with standard input from $4;
# standard output and the exit code land beside the input.
run() {
  local build="$1" program="$2" folder="$3" input="$4" status=0
  local emulator
  emulator="$(sed -n 's/^CMAKE_CROSSCOMPILING_EMULATOR:[A-Z]*=//p' "$build/CMakeCache.txt")"
  (cd "$folder" && timeout 10 $emulator "$build/bin/$program" <"$input" >"$input.out" 2>"$input.err") ||
    status=$?
  echo "$status" >"$input.status"
  # Failure reports name code addresses, which differ between builds.
  sed -E -i 's/ at [0-9A-F]{8}\./ at ADDRESS./; s/ at [0-9A-F]{4}:[0-9A-F]{4}/ at ADDRESS/' "$input.out"
}

# One tree of outputs per build.
collect() {
  local build="$1" tree="$2"
  mkdir -p "$tree"
  for seed in $(seq 1 60); do
    local folder="$tree/commentmeter-$seed"
    mkdir -p "$folder"
    generate "$seed" source >"$folder/p.dpr"
    printf 'p\r\n\r\n' >"$folder/input"
    run "$build" commentmeter "$folder" "$folder/input"
  done
  for seed in $(seq 1 20); do
    local folder="$tree/primefactors-$seed"
    mkdir -p "$folder"
    generate "$seed" factors >"$folder/input"
    run "$build" primefactors "$folder" "$folder/input"
  done
  for seed in $(seq 1 80); do
    local folder="$tree/baseconvert-$seed"
    mkdir -p "$folder"
    generate "$seed" dialogue >"$folder/input"
    run "$build" baseconvert "$folder" "$folder/input"
  done
  mkdir -p "$tree/numbertables"
  printf '\r\n\r\n\r\n' >"$tree/numbertables/input"
  run "$build" numbertables "$tree/numbertables" "$tree/numbertables/input"
}

# The builds run side by side: each baseconvert dialogue ends with its
# one-second wait.
reference="$(realpath "$1")"
shift
collect "$reference" "$work/reference" &
for build in "$@"; do
  collect "$(realpath "$build")" "$work/$(basename "$build")" &
done
wait
failed=0
for build in "$@"; do
  build="$(realpath "$build")"
  name="$(basename "$build")"
  if diff -r "$work/reference" "$work/$name" >"$work/$name.diff"; then
    echo "$name: the same as $(basename "$reference")"
  else
    echo "$name: differs from $(basename "$reference") in $(grep -c '^diff\|^Only' "$work/$name.diff") files:"
    head -40 "$work/$name.diff"
    failed=1
  fi
done
exit "$failed"
