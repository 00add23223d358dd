#!/bin/bash
# The manual pages as a reader gets them: the version of project() in the
# title line and in the --version line they quote, the sections in the usual
# order, and rendered at 80 columns, with and without UTF-8, without a
# warning and without a line that runs past the edge.
# Usage: manual_pages.sh VERSION MAN_DIR
set -u
# The shell counts characters of the rendered lines in this locale.
export LC_ALL=C.UTF-8
version="$1"
man_dir="$2"
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The usual order; a page has some of these, in this order, and no others.
usual="NAME SYNOPSIS DESCRIPTION OPTIONS EXIT_STATUS DIAGNOSTICS ENVIRONMENT FILES NOTES BUGS EXAMPLES SEE_ALSO"

for page in "$man_dir"/*.1; do
  name="$(basename "$page" .1)"
  grep -q "^\.TH [A-Z]* 1 [0-9-]* \"consoleprograms $version\" " "$page" ||
    fail "$name: the title line does not carry version $version"
  while read -r quoted; do
    [[ "$quoted" == "$name (consoleprograms) $version" ]] || fail "$name: quotes \"$quoted\""
  done < <(grep -o "$name (consoleprograms) [0-9][0-9.]*" "$page")
  grep -q "$name (consoleprograms) $version" "$page" || fail "$name: no --version line"

  rest="$usual"
  while read -r section; do
    section="${section// /_}"
    case " $rest " in
      *" $section "*) rest="${rest#*"$section"}" ;;
      *) fail "$name: section $section out of the usual order or unknown" ;;
    esac
  done < <(sed -n 's/^\.SH "\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' "$page")

  if ! command -v man >/dev/null; then
    fail "man (package man-db) is needed to render the pages"
    continue
  fi
  for locale in C C.UTF-8; do
    warnings="$(LC_ALL=$locale MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)"
    [[ -z "$warnings" ]] || fail "$name ($locale): $warnings"
    number=0
    while IFS= read -r line; do
      number=$((number + 1))
      # Characters, not bytes: the shell counts in the locale of the page.
      ((${#line} <= 80)) || fail "$name ($locale): line $number has ${#line} columns"
    done < <(LC_ALL=$locale MANWIDTH=80 man -l "$page" 2>/dev/null)
  done
done

if ((failures > 0)); then
  echo "manual pages: $failures failed"
  exit 1
fi
echo "manual pages: every check passed"
