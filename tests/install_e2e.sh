#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR under umask 000 and under umask
# 077 and checks that exactly the programs (stripped), their manual pages,
# the README with the documents it links to and the licence land there, in
# folders of mode 0755; runs each installed program once and renders each
# installed manual page; then checks both packages, made under either umask,
# and the README's way to uninstall, also after cpack.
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

# Under umask 000 every new folder would be writable for all, under 077
# closed to all but its owner. The first install is the one run below.
for mask in 000 077; do
  (umask "$mask" && DESTDIR="$root/$mask" cmake --install "$build" --prefix /usr >/dev/null)
done
prefix="$root/000/usr"

# What is installed, and nothing more: no fault_trigger, no test or bench
# programs, and no lintian override, which belongs to the .deb alone.
installed="bin/baseconvert
bin/commentmeter
bin/numbertables
bin/primefactors
share/doc/consoleprograms/CONTRIBUTING.md
share/doc/consoleprograms/LICENSE
share/doc/consoleprograms/README.md
share/doc/consoleprograms/changelog.gz
share/doc/consoleprograms/copyright
$(cd "$source_dir" && printf 'share/doc/consoleprograms/%s\n' docs/*.md)
share/man/man1/baseconvert.1.gz
share/man/man1/commentmeter.1.gz
share/man/man1/numbertables.1.gz
share/man/man1/primefactors.1.gz"
installed="$(LC_ALL=C sort <<<"$installed")"
files() { (cd "$1" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort); }

# Under FOLDER: what is not of mode 0755 (folders, programs) or 0644 (other
# files), and which programs keep a symbol table or debug information.
wrong_modes() {
  (cd "$1" && find . \( -type d ! -perm 0755 \) -o \
    \( -type f -path './bin/*' ! -perm 0755 \) -o \( -type f ! -path './bin/*' ! -perm 0644 \) |
    LC_ALL=C sort)
}
unstripped() {
  local program
  for program in "$1"/bin/*; do
    if readelf -S --wide "$program" | grep -qE ' \.(symtab|debug_[a-z_]+) '; then
      basename "$program"
    fi
  done
}
# The tree NAME in FOLDER holds exactly the files WANTED, each stripped
# program and every folder of mode 0755, every other file of mode 0644.
check_tree() {
  local name="$1" folder="$2" wanted="$3" wrong
  wrong="$(files "$folder")"
  [[ "$wrong" == "$wanted" ]] || fail "$name: files differ:"$'\n'"$wrong"
  wrong="$(wrong_modes "$folder")"
  [[ -z "$wrong" ]] || fail "$name: modes other than 0755 and 0644:"$'\n'"$wrong"
  wrong="$(unstripped "$folder")"
  [[ -z "$wrong" ]] || fail "$name: not stripped: $wrong"
}
for mask in 000 077; do
  check_tree "install under umask $mask" "$root/$mask/usr" "$installed"
done

# Every relative link of the installed documents leads to an installed file,
# and one to a heading (#name) to a heading of that file.
slugs() {
  sed -n 's/^#\{1,6\} //p' "$1" | tr 'A-Z' 'a-z' | sed 's/[^a-z0-9 _-]//g; s/ /-/g'
}
doc_dir="$prefix/share/doc/consoleprograms"
while IFS= read -r document; do
  while IFS= read -r link; do
    [[ "$link" == *://* || "$link" == mailto:* ]] && continue
    target="${link%%#*}"
    anchor="${link#"$target"}"
    file="$(dirname "$document")/$target"
    [[ -n "$target" ]] || file="$document"
    if [[ ! -f "$file" ]]; then
      fail "${document#"$doc_dir"/}: $link leads to no installed file"
    elif [[ -n "$anchor" ]] && ! slugs "$file" | grep -qxF "${anchor#\#}"; then
      fail "${document#"$doc_dir"/}: $link leads to no heading"
    fi
  done < <(grep -o '](\([^) ]*\))' "$document" | sed 's/^](//; s/)$//')
done < <(find "$doc_dir" -name '*.md')

# Runs an installed program (or one from the folder given third) with the
# given input; its output goes to $out.
run() {
  local input="$1" program="$2" folder="${3:-$prefix/bin}"
  status=0
  printf '%b' "$input" | timeout 10 "${emulator[@]}" "$folder/$program" >"$out" || status=$?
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

# A failure report names the same code address as the build's program:
# stripping moved no code.
while read -r program input want_status; do
  run "$input" "$program" "$build/bin"
  cp "$out" "$root/built-report"
  built_status="$status"
  run "$input" "$program"
  [[ "$status $built_status" == "$want_status $want_status" ]] ||
    fail "$program failing: exit status $status, built $built_status"
  grep -qE ' at [0-9A-F:]+\.' "$out" || fail "$program failing: no report $(od -c "$out" | tail -5)"
  cmp -s "$out" "$root/built-report" || fail "$program failing: report differs from the build's"
done <<'CASES'
commentmeter missing\r\n 1
baseconvert 10\r\n5\r\n256\r\n 200
CASES

# Each installed manual page renders at 80 columns without a warning, as
# the page of the version of project().
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
for page in "$prefix"/share/man/man1/*.1.gz; do
  name="$(basename "$page")"
  if command -v man >/dev/null; then
    warnings="$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >"$out")"
  else
    warnings="$(zcat "$page" | groff -t -man -Tutf8 -ww -rLL=78n 2>&1 >"$out")"
  fi
  [[ -z "$warnings" ]] || fail "$name: $warnings"
  grep -q 'EXIT STATUS' "$out" || fail "$name: rendered page has no EXIT STATUS"
  grep -q "consoleprograms $version " "$out" || fail "$name: rendered page is not of version $version"
done

# Both packages, made under umask MASK: the tree installed under /usr, the
# .deb with the lintian override besides, the .tar.gz named by the .deb's
# processor. The .deb names the source packages built into the programs.
check_packages() {
  local mask="$1" packages="$root/packages-$1" unpacked="$root/unpacked-$1" built_using
  if ! (umask "$mask" && cd "$build" && cpack -B "$packages" >"$root/cpack.log" 2>&1); then
    fail "cpack under umask $mask: $(cat "$root/cpack.log")"
    return
  fi
  mkdir "$unpacked" "$unpacked/deb" "$unpacked/tgz"
  local deb=("$packages"/consoleprograms_*.deb) version architecture
  version="$(dpkg-deb -f "$deb" Version)"
  architecture="$(dpkg-deb -f "$deb" Architecture)"
  [[ "$(basename "$deb")" == "consoleprograms_${version}_$architecture.deb" ]] ||
    fail ".deb named $(basename "$deb")"
  local tgz="$packages/consoleprograms-$version-Linux-$architecture.tar.gz"
  dpkg-deb --fsys-tarfile "$deb" | tar -x -p -C "$unpacked/deb"
  check_tree ".deb under umask $mask" "$unpacked/deb/usr" \
    "$(LC_ALL=C sort <<<"$installed"$'\n'"share/lintian/overrides/consoleprograms")"
  if [[ -f "$tgz" ]]; then
    tar -x -p -z -f "$tgz" -C "$unpacked/tgz"
    check_tree ".tar.gz under umask $mask" \
      "$unpacked/tgz/consoleprograms-$version-Linux-$architecture/usr" "$installed"
  else
    fail ".tar.gz not named by its processor: $(cd "$packages" && ls ./*.tar.gz)"
  fi
  local changelog="$unpacked/deb/usr/share/doc/consoleprograms/changelog.gz"
  [[ "$(zcat "$changelog" | head -1)" == "consoleprograms ($version) unstable; urgency=medium" ]] ||
    fail ".deb: changelog begins $(zcat "$changelog" | head -1)"
  built_using="$(dpkg-deb -f "$deb" Built-Using)"
  grep -qxE '[a-z0-9][a-z0-9.+-]+ \(= [^)]+\)(, [a-z0-9][a-z0-9.+-]+ \(= [^)]+\))+' \
    <<<"$built_using" || fail ".deb: Built-Using '$built_using'"
}

# An install by --prefix alone, as the README's, into a folder with blanks;
# packages made before it and after it, which install into folders of their
# own through the same rules; then the README's way to remove it: every file
# that the build's manifest lists, then the documents' two folders, and
# nothing is left.
check_packages 000
removed="$root/a prefix with blanks"
(umask 000 && cmake --install "$build" --prefix "$removed" >/dev/null)
check_tree "install --prefix" "$removed" "$installed"
check_packages 077
xargs -d '\n' rm <"$build/install_manifest.txt"
rmdir "$removed/share/doc/consoleprograms/docs" "$removed/share/doc/consoleprograms" ||
  fail "the documents' folders are not left empty"
[[ -z "$(files "$removed")" ]] || fail "left after removal:"$'\n'"$(files "$removed")"

if ((failures > 0)); then
  echo "install: $failures failed"
  exit 1
fi
echo "install: every check passed"
