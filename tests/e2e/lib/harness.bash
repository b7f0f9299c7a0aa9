# Shared helpers for end-to-end tests: run the real program headless in a
# scratch directory and compare what it showed.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/require.bash"

: "${KORMELIN_BIN:?set by ctest}"
: "${KORMELIN_BUILD:?set by ctest}"
: "${KORMELIN_SOURCE:?set by ctest}"

FAILURES=0
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
SNAP="$WORK/snap"
mkdir -p "$SNAP"
export KORMELIN_FRONTEND=headless
export KORMELIN_SNAPSHOTS="$SNAP"
export KORMELIN_CLOCK=${KORMELIN_CLOCK:-2018-01-21T12:00:00Z}
export TZ=UTC

# Copies the sample data files into the scratch directory and enters it.
use_sample_data() {
  cp "$KORMELIN_BUILD/run/qthfile" "$KORMELIN_BUILD/run/cityfile" "$KORMELIN_BUILD/run/kepfile" "$WORK/"
  for f in "$KORMELIN_BUILD"/run/*.map; do [ -e "$f" ] && cp "$f" "$WORK/"; done
  cd "$WORK"
}

# run_kormelin SCRIPT [args...]: runs the program; sets STATUS, OUT, ERR.
run_kormelin() {
  local script=$1; shift
  KORMELIN_KEYS="$script" "$KORMELIN_BIN" "$@" >"$WORK/out" 2>"$WORK/err"
  STATUS=$?
  OUT=$(cat "$WORK/out")
  ERR=$(cat "$WORK/err")
}

fail() {
  echo "FAIL: $*" >&2
  FAILURES=$((FAILURES + 1))
}

expect_eq() {  # expect_eq WHAT ACTUAL EXPECTED
  if [ "$2" != "$3" ]; then
    fail "$1: expected [$3], got [$2]"
  fi
}

# snap_row NAME ROW: the text of screen row ROW (1-25) of a snapshot.
snap_row() { sed -n "$2p" "$SNAP/$1.txt"; }
# snap_text NAME ROW COL LEN: LEN characters from (ROW, COL).
snap_text() { snap_row "$1" "$2" | cut -c"$3-$(($3 + $4 - 1))"; }
# snap_fg NAME ROW COL: foreground colour (hex digit) of a cell.
snap_fg() { sed -n "$(($2 + 26))p" "$SNAP/$1.txt" | cut -c"$3"; }
# snap_bg NAME ROW COL: background (plus 8 when blinking) of a cell.
snap_bg() { sed -n "$(($2 + 52))p" "$SNAP/$1.txt" | cut -c"$3"; }

finish() {
  if [ "$FAILURES" -ne 0 ]; then
    echo "$FAILURES check(s) failed" >&2
    exit 1
  fi
  echo "all checks passed"
  exit 0
}
