#!/bin/bash
# The manual pages as a reader gets them, as the build makes them for Linux
# and for Windows from their one source: the version of project() in the
# title line and in the --version line they quote, the sections in the usual
# order, each system's own words and none of the other's, and rendered at 80
# columns, with and without UTF-8, without a warning and without a line that
# runs past the edge.
# Usage: manual_pages.sh VERSION LINUX_MAN_DIR WINDOWS_MAN_DIR
set -u
# The shell counts characters of the rendered lines in this locale.
export LC_ALL=C.UTF-8
version="$1"
linux_dir="$2"
windows_dir="$3"
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The usual order; a page has some of these, in this order, and no others.
usual="NAME SYNOPSIS DESCRIPTION OPTIONS EXIT_STATUS DIAGNOSTICS ENVIRONMENT FILES NOTES BUGS EXAMPLES SEE_ALSO"

# Words that belong to one system's pages alone, as extended regular
# expressions over the rendered text: Linux signals, shell statuses, locks and
# modes; the Windows exit code of Ctrl-C and its .exe names in the reports.
linux_only='SIGINT|status 130|flock|mode 0[0-7]{3}|without \.exe|man (commentmeter|numbertables|primefactors|baseconvert)'
windows_only='0xC000013A|module [a-z]+\.exe|manual\\'

pages=0
for page in "$linux_dir"/*.1 "$windows_dir"/*.1; do
  pages=$((pages + 1))
  name="$(basename "$page" .1)"
  if [[ "$page" == "$windows_dir"/* ]]; then
    name_of_page="$name (Windows)" own="$windows_only" foreign="$linux_only"
  else
    name_of_page="$name (Linux)" own="$linux_only" foreign="$windows_only"
  fi
  grep -q '@[A-Z_]*@\|^\.\\" \(if [a-z]*\|end if\)$' "$page" &&
    fail "$name_of_page: a template word or a system's marker is left"
  if command -v man >/dev/null; then
    text="$(MANWIDTH=1000 man -l "$page" 2>/dev/null | tr -s ' \n' '  ')"
    grep -qE "$own" <<<"$text" || fail "$name_of_page: none of its own system's words ($own)"
    if grep -qE "$foreign" <<<"$text"; then
      fail "$name_of_page: the other system's words: $(grep -oE "$foreign" <<<"$text" | sort -u | tr '\n' ' ')"
    fi
  fi
  grep -q "^\.TH [A-Z]* 1 [0-9-]* \"consoleprograms $version\" " "$page" ||
    fail "$name_of_page: the title line does not carry version $version"
  while read -r quoted; do
    [[ "$quoted" == "$name (consoleprograms) $version" ]] || fail "$name_of_page: quotes \"$quoted\""
  done < <(grep -o "$name (consoleprograms) [0-9][0-9.]*" "$page")
  grep -q "$name (consoleprograms) $version" "$page" || fail "$name_of_page: no --version line"

  rest="$usual"
  while read -r section; do
    section="${section// /_}"
    case " $rest " in
      *" $section "*) rest="${rest#*"$section"}" ;;
      *) fail "$name_of_page: section $section out of the usual order or unknown" ;;
    esac
  done < <(sed -n 's/^\.SH "\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' "$page")

  if ! command -v man >/dev/null; then
    fail "man (package man-db) is needed to render the pages"
    continue
  fi
  for locale in C C.UTF-8; do
    warnings="$(LC_ALL=$locale MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)"
    [[ -z "$warnings" ]] || fail "$name_of_page ($locale): $warnings"
    number=0
    while IFS= read -r line; do
      number=$((number + 1))
      # Characters, not bytes: the shell counts in the locale of the page.
      ((${#line} <= 80)) || fail "$name_of_page ($locale): line $number has ${#line} columns"
    done < <(LC_ALL=$locale MANWIDTH=80 man -l "$page" 2>/dev/null)
  done
done

((pages == 8)) || fail "$pages pages, want four for each system"

if ((failures > 0)); then
  echo "manual pages: $failures failed"
  exit 1
fi
echo "manual pages: every check passed"
