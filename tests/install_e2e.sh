#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR, checks that exactly the
# programs, their manual pages, the README and the licence land there, runs
# each installed program once and renders each installed manual page.
# Usage: tests/install_e2e.sh BUILD_DIR SOURCE_DIR [EMULATOR...]
# (a foreign build's programs start under the emulator named)
set -euo pipefail
build="$1"
source_dir="$2"
emulator=("${@:3}")
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null
prefix="$root/usr"

# What is installed, and nothing more: no fault_trigger, no test or bench
# programs.
expected="bin/baseconvert
bin/commentmeter
bin/numbertables
bin/primefactors
share/doc/consoleprograms/LICENSE
share/doc/consoleprograms/README.md
share/doc/consoleprograms/changelog.gz
share/doc/consoleprograms/copyright
share/lintian/overrides/consoleprograms
share/man/man1/baseconvert.1.gz
share/man/man1/commentmeter.1.gz
share/man/man1/numbertables.1.gz
share/man/man1/primefactors.1.gz"
actual="$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)"
[[ "$actual" == "$expected" ]] || fail "installed files differ:"$'\n'"$actual"

# Runs an installed program with the given input; its output goes to $out.
run() {
  local input="$1" program="$2"
  status=0
  printf '%b' "$input" | timeout 10 "${emulator[@]}" "$prefix/bin/$program" >"$out" || status=$?
}
expect_output() {
  local name="$1" want="$2"
  [[ "$status" == 0 ]] || fail "$name: exit status $status"
  cmp -s "$out" <(printf '%b' "$want") || fail "$name: output $(od -c "$out" | head -20)"
}

work="$root/work"
mkdir "$work"
out="$root/out"
cd "$work"

# commentmeter's worked example: {a}b gives a mirror {a} and a blank, 4, 3, 75.0.
printf '{a}b' >w.dpr
run 'w\r\n\r\n' commentmeter
expect_output commentmeter 'welk programma is te beoordelen :       4 karakters in totaal\r\n      3 karakters commentaar\r\n  75.0% commentaar\r\n'
cmp -s w.cmt <(printf '{a} ') || fail "commentmeter: mirror $(od -c w.cmt)"

run '' numbertables
[[ "$status" == 0 ]] || fail "numbertables: exit status $status"
cmp -s "$out" "$source_dir/tests/data/numbertables_expected.txt" || fail "numbertables: output differs"

run '2147483646\r\n0\r\n' primefactors
expect_output primefactors 'Type nu a in :  2 3 3 7 11 31 151 331\r\nType nu a in : '

run '2\r\n1010\r\n8\r\n\r\n' baseconvert
expect_output baseconvert 'geef het grondtal : 2\r\ngeef het getal    : 1010\r\nin welk stelsel wilt u uitvoer (10 geadviseerd)? : 8\r\n1010 in het 2-tallig stelsel is 12 in het 8-tallig\r\nhet programma is klaar druk op enter om verder te gaan\r\n\r\n'

# Each installed manual page renders at 80 columns without a warning.
for page in "$prefix"/share/man/man1/*.1.gz; do
  name="$(basename "$page")"
  if command -v man >/dev/null; then
    warnings="$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >"$out")"
  else
    warnings="$(zcat "$page" | groff -t -man -Tutf8 -ww -rLL=78n 2>&1 >"$out")"
  fi
  [[ -z "$warnings" ]] || fail "$name: $warnings"
  grep -q 'EXIT STATUS' "$out" || fail "$name: rendered page has no EXIT STATUS"
done

if ((failures > 0)); then
  echo "install: $failures failed"
  exit 1
fi
echo "install: every check passed"
