#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/*.cpp) with clang in build-fuzz and runs
# each for a bounded time, starting from the fixtures that suit it.
# Usage: scripts/fuzz.sh [seconds per target, default 60] [target ...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
build=${KORMELIN_FUZZ_BUILD:-build-fuzz}
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKORMELIN_FUZZ=ON -DKORMELIN_TESTS=OFF \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" >/dev/null

if [ $# -gt 0 ]; then
  names=("$@")
else
  names=()
  for src in fuzz/*.cpp; do names+=("$(basename "${src%.cpp}")"); done
fi
targets=()
for n in "${names[@]}"; do targets+=("fuzz_$n"); done
cmake --build "$build" --target "${targets[@]}" -j2

# Seeds: the small element fixtures for the readers (the big files only
# slow every run down), and three full-size data files for the loader.
seeds_for() {
  case "$1" in
    amsat_reader) echo tests/fixtures/bad.amsat tests/fixtures/edge.amsat ;;
    nasa_reader) echo tests/fixtures/bad.tle tests/fixtures/edge.tle tests/fixtures/mixed.tle ;;
    omm_reader) echo tests/fixtures/omm/sample_omm.json tests/fixtures/omm/sample_omm.kvn tests/fixtures/omm/six_digit.csv ;;
    data_files)
      /usr/bin/python3 -c '
import sys
city = bytes((i * 7) % 251 for i in range(4800))
sats = bytes((i * 13) % 253 for i in range(44400))
sys.stdout.buffer.write(bytes([110, 4800 & 255, 4800 >> 8]) + bytes(range(110)) + city + sats)' \
        >"$build/data_files.seed"
      echo "$build/data_files.seed" ;;
    *) ;;
  esac
}
max_len_for() {
  case "$1" in
    data_files) echo 60000 ;;
    batch_reports) echo 256 ;;
    *) echo 16384 ;;
  esac
}
# The batch reports write a message for every refused record: their own
# output is closed (libFuzzer's reports still go to the log).
extra_options_for() {
  case "$1" in
    batch_reports) echo "-close_fd_mask=3" ;;
    *) ;;
  esac
}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
status=0
for n in "${names[@]}"; do
  corpus="$build/corpus/$n"
  mkdir -p "$corpus"
  for seed in $(seeds_for "$n"); do cp -f "$seed" "$corpus/"; done
  echo "== fuzz_$n for ${seconds}s"
  log="$build/fuzz_$n.log"
  if "$build/fuzz/fuzz_$n" "$corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len="$(max_len_for "$n")" $(extra_options_for "$n") -print_final_stats=1 >"$log" 2>&1; then
    grep -E "^stat::number_of_executed_units|^stat::average_exec_per_sec|^stat::peak_rss_mb" "$log" || true
    grep -E "^#[0-9]+.*DONE" "$log" | tail -1 || true
  else
    echo "fuzz_$n FAILED; see $log"
    tail -40 "$log"
    status=1
  fi
done
exit $status
