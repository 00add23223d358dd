#!/usr/bin/env bash
# fuzz/run.sh refuses a name that is no fuzz target, before it builds
# anything: exit 2, nothing on standard output, one line on standard error
# naming the targets.
# Usage: tests/fuzz_run_e2e.sh SOURCE_DIR
set -euo pipefail
source_dir="$1"
out="$(mktemp)"
err="$(mktemp)"
trap 'rm -f "$out" "$err"' EXIT
failures=0
targets="baseconvert read_integer scan_source write_real"
for name in scan-source scan_sourc "scan_source write_real" '*' -h; do
  status=0
  timeout 20 bash "$source_dir/fuzz/run.sh" 1 "$name" >"$out" 2>"$err" </dev/null || status=$?
  want="fuzz/run.sh: no fuzz target '$name'; the targets: $targets"
  if [[ "$status" != 2 || -s "$out" || "$(cat "$err")" != "$want" ]]; then
    echo "FAIL: '$name': exit status $status, output: $(cat "$out" "$err" | head -5)"
    failures=$((failures + 1))
  fi
done
((failures == 0)) || exit 1
echo "fuzz/run.sh: every unknown name refused"
