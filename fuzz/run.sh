#!/usr/bin/env bash
# Builds the fuzz targets and runs each from its seed corpus.
#   fuzz/run.sh              a short run of each target, as in CI
#   fuzz/run.sh 600          each target for 600 seconds
#   fuzz/run.sh 600 NAME     one target; a NAME that is none is an error (exit 2)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
only="${2:-}"

# A name that is no target is an error, before anything is built.
targets="$(cd fuzz && ls *_fuzz.cc | sed 's/_fuzz\.cc$//')"
if [[ -n "$only" ]] && ! grep -qxF -- "$only" <<<"$targets"; then
  echo "fuzz/run.sh: no fuzz target '$only'; the targets:" $targets >&2
  exit 2
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

status=0
for target in build-fuzz/bin/*_fuzz; do
  name="$(basename "$target" _fuzz)"
  [[ -n "$only" && "$only" != "$name" ]] && continue
  seeds="fuzz/corpus/$name"
  work="build-fuzz/corpus/$name"
  mkdir -p "$work" "$seeds"
  # New inputs go to the work folder; the committed seeds stay as they are.
  if "$target" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="build-fuzz/$name-" "$work" "$seeds" \
      >"build-fuzz/$name.log" 2>&1; then
    runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "build-fuzz/$name.log" | grep -o '[0-9]*$')"
    echo "fuzz $name: ${runs:-?} runs, no finding"
  else
    echo "fuzz $name: FAILED"
    tail -40 "build-fuzz/$name.log"
    status=1
  fi
done
exit "$status"
