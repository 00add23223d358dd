# Shared by the comparison scripts: where the built programs are (BIN, or
# build/bin built with the default preset when a needed one is missing), a
# scratch folder removed at the end, and the rows of the printed tables.
# Use: source "$(dirname "$0")/common.sh"; need_programs NAME...
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bin="${BIN:-$root/build/bin}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

need_programs() {
  local name
  for name in "$@"; do
    if [[ ! -x "$bin/$name" ]]; then
      (cd "$root" && cmake --workflow --preset default >/dev/null)
      return
    fi
  done
}

# a / b with two decimals.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }'; }

row() { printf '%-44s %12s %12s %8s\n' "$@"; }
