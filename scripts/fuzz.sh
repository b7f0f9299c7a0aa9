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
    omm_reader)
      # Deep nesting cut to the fuzzing length, for the mutations to start from.
      /usr/bin/python3 -c 'import sys; sys.stdout.write("[" * 8000 + "]" * 8000)' >"$build/deep.json.seed"
      /usr/bin/python3 -c 'import sys; sys.stdout.write("<omm>" * 1600 + "</omm>" * 1600)' >"$build/deep.xml.seed"
      echo tests/fixtures/omm/sample_omm.json tests/fixtures/omm/sample_omm.kvn tests/fixtures/omm/six_digit.csv \
        tests/fixtures/omm/sample_omm_spacetrack.csv "$build/deep.json.seed" "$build/deep.xml.seed" ;;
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
# Inputs beyond the fuzzing length, each run once whole before the timed
# run: documents nested 100,000 deep (they overflowed the stack) and texts
# of 4 MB in every form (a reader that is not linear takes longer than
# -timeout on them: the CSV reader once took 32 s on 4 MB).
large_seeds_for() {
  local dir="$build/large/$1"
  case "$1" in
    omm_reader|nasa_reader|amsat_reader) ;;
    *) return 0 ;;
  esac
  mkdir -p "$dir"
  /usr/bin/python3 - "$1" "$dir" "$PWD/tests/fixtures" <<'PY'
import os, sys
name, out, fixtures = sys.argv[1:4]
deep = 100000
big = 4 << 20

def write(file, data):
    with open(os.path.join(out, file), "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode())

def repeated(head, body, tail=""):
    n = max(1, (big - len(head)) // len(body) + 1)
    return head + body * n + tail

if name == "omm_reader":
    write("deep_lists.json", "[" * deep + "]" * deep)
    write("deep_objects.json", '{"a":' * deep + "1" + "}" * deep)
    write("deep_value.json", '[{"NORAD_CAT_ID":' + "[" * deep + "]" * deep + "}]")
    write("deep.xml", "<omm>" * deep + "</omm>" * deep)
    csv = open(os.path.join(fixtures, "omm/six_digit.csv")).read().splitlines()
    write("big.csv", repeated(csv[0] + "\n", csv[1] + "\n"))
    st = open(os.path.join(fixtures, "omm/sample_omm_spacetrack.csv")).read().splitlines()
    write("big_spacetrack.csv", repeated(st[0] + "\n", st[1] + "\n"))
    obj = open(os.path.join(fixtures, "omm/sample_omm_quoted.json")).read().strip()[1:-1]
    write("big.json", "[" + ",".join([obj] * (big // len(obj) + 1)) + "]")
    kvn = open(os.path.join(fixtures, "omm/sample_omm.kvn")).read()
    write("big.kvn", repeated("", kvn))
    xml = open("/usr/lib/python3/dist-packages/sgp4/sample_omm.xml").read()
    start, end = xml.index("<omm"), xml.rindex("</omm>") + len("</omm>")
    write("big.xml", repeated(xml[:start], xml[start:end] + "\n", xml[end:]))
elif name == "nasa_reader":
    write("big.tle", repeated("", open(os.path.join(fixtures, "edge.tle")).read()))
elif name == "amsat_reader":
    write("big.amsat", repeated("", open(os.path.join(fixtures, "edge.amsat")).read()))
PY
  ls "$dir"/*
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
  log="$build/fuzz_$n.log"
  large=$(large_seeds_for "$n")
  if [ -n "$large" ]; then
    echo "== fuzz_$n on its large inputs"
    # shellcheck disable=SC2086
    if ! "$build/fuzz/fuzz_$n" -timeout=10 -rss_limit_mb=2048 $large >"$log" 2>&1; then
      echo "fuzz_$n FAILED on a large input; see $log"
      tail -40 "$log"
      status=1
      continue
    fi
  fi
  echo "== fuzz_$n for ${seconds}s"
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
