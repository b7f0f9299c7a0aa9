#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test (unit, end-to-end, system),
# then the bounded fuzz runs. Each step says how long it took.
set -euo pipefail
cd "$(dirname "$0")/.."

step_start=0
step() { step_start=$SECONDS; echo "== $1"; }
took() { echo "== $1 took $((SECONDS - step_start)) s"; }

step "dependencies (scripts/deps.sh)"
scripts/deps.sh
took dependencies

step "ASan+UBSan build (scripts/build.sh asan)"
scripts/build.sh asan
took build

step "tests (ctest -j2)"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
(cd build-asan && ctest --output-on-failure -j2 --timeout 600) | tee "$log"
took tests
# A test skipped for a missing tool means deps.sh lacks that tool: here,
# where deps.sh has just run, that is an error, not a pass.
if grep -q '(Skipped)' "$log"; then
  echo "tests were skipped for a missing tool; scripts/deps.sh should install it:" >&2
  grep '(Skipped)' "$log" >&2
  exit 1
fi

if [ -x scripts/fuzz.sh ]; then
  step "fuzzing (scripts/fuzz.sh, ${KORMELIN_FUZZ_SECONDS:-60} s per target)"
  scripts/fuzz.sh "${KORMELIN_FUZZ_SECONDS:-60}"
  took fuzzing
fi
