#!/usr/bin/env bash
# Configures and builds. Usage: scripts/build.sh [release|asan]
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:-release}
jobs=$(nproc 2>/dev/null || echo 2)
case "$kind" in
  release) cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DKORMELIN_TESTS=OFF >/dev/null
           cmake --build build -j"$jobs" ;;
  asan)    cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKORMELIN_SANITIZE=ON -DKORMELIN_TESTS=ON >/dev/null
           cmake --build build-asan -j"$jobs" ;;
  bench)   cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DKORMELIN_TESTS=OFF -DKORMELIN_BENCH=ON >/dev/null
           cmake --build build-bench -j"$jobs" ;;
  *) echo "usage: $0 [release|asan|bench]" >&2; exit 2 ;;
esac
