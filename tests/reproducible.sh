#!/usr/bin/env bash
# Builds the last commit twice, the programs alone and both packages, in
# folders of different names and depths, and checks that the programs, the
# .deb and the .tar.gz are the same byte for byte and that every time stamp
# in them is the commit's; the same for the Windows build and its .zip. One copy is a clone, the other an export without
# .git (as a tarball from `git archive` is), so both ways to the commit's time
# are taken.
# Usage: tests/reproducible.sh [SOURCE_DIR]   (default: this clone)
set -euo pipefail
source_dir="$(cd "${1:-$(dirname "$0")/..}" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# The .deb's ar headers carry the file modes of its parts, which follow the
# umask: both builds use the same one.
umask 022
unset SOURCE_DATE_EPOCH

git_in() { git -c safe.directory="$source_dir" -C "$source_dir" "$@"; }
commit="$(git_in rev-parse HEAD)"
epoch="$(git_in log -1 --format=%ct)"

one="$work/one/consoleprograms"
two="$work/second/copy/src"
mkdir -p "$(dirname "$one")" "$two"
git -c safe.directory="$source_dir" clone -q --no-checkout "$source_dir" "$one"
git -C "$one" checkout -q --detach "$commit"
git_in archive "$commit" | tar -x -C "$two"

# The build folder inside the source folder in one, beside it in the other.
build() {
  local source="$1" binary="$2"
  shift 2
  cmake -S "$source" -B "$binary" -DBUILD_TESTING=OFF "$@" >"$binary.log" 2>&1 &&
    cmake --build "$binary" -j4 >>"$binary.log" 2>&1 &&
    (cd "$binary" && cpack >>"$binary.log" 2>&1) || {
    cat "$binary.log"
    return 1
  }
}
mkdir -p "$work/second/build-programs" "$work/second/build-windows"
build "$one" "$one/build" &
first=$!
built=0
build "$two" "$work/second/build-programs" || built=1
wait "$first" || built=1
build "$one" "$one/build-windows" --toolchain "$one/cmake/mingw-w64-x86_64.cmake" &
first=$!
build "$two" "$work/second/build-windows" --toolchain "$two/cmake/mingw-w64-x86_64.cmake" || built=1
wait "$first" || built=1
((built == 0)) || { echo "reproducible: a build failed"; exit 1; }

packages="$(cd "$one/build" && ls consoleprograms_*.deb consoleprograms-*.tar.gz)"
products="bin/baseconvert bin/commentmeter bin/numbertables bin/primefactors $packages"
for product in $products; do
  cmp "$one/build/$product" "$work/second/build-programs/$product" || fail "$product differs"
done
zip="$(cd "$one/build-windows" && ls consoleprograms-*-windows-*.zip)"
for product in package/baseconvert.exe package/commentmeter.exe package/numbertables.exe \
  package/primefactors.exe "$zip"; do
  cmp "$one/build-windows/$product" "$work/second/build-windows/$product" || fail "$product differs"
done

# Given no build type, the build is optimised.
unoptimised="$(grep -c '"command":' "$one/build/compile_commands.json")"
unoptimised=$((unoptimised - $(grep -c '"command":.* -O2 ' "$one/build/compile_commands.json")))
((unoptimised == 0)) || fail "$unoptimised files compiled without -O2"

# Every file and folder in both packages carries the commit's time (the
# .tar.gz holds no entry for its top folder, which tar makes).
unpacked="$work/unpacked"
mkdir -p "$unpacked/tgz" "$unpacked/deb"
tar -xzf "$one/build/"consoleprograms-*.tar.gz -C "$unpacked/tgz"
dpkg-deb --fsys-tarfile "$one/build/"consoleprograms_*.deb | tar -x -C "$unpacked/deb"
stamps="$(find "$unpacked/tgz"/*/* "$unpacked/deb"/* -printf '%T@\n' | sed 's/\..*//' | sort -u)"
[[ "$stamps" == "$epoch" ]] || fail "time stamps $stamps, not the commit's $epoch"
# The .zip's own check holds its times to the commit's, among the rest.
python3 "$source_dir/tests/win32/check_package.py" "$one/build-windows" || fail "the .zip"

if ((failures > 0)); then
  echo "reproducible: $failures failed"
  exit 1
fi
echo "reproducible: two builds of $commit give the same programs and packages, Linux's and Windows'"
