#!/usr/bin/env bash
# The table in docs/engines.md of the classic engine's AOS/LOS difference
# from SGP4 by element age. Usage: scripts/engine_differences.sh [BUILD_DIR]
# (a build with tests: scripts/build.sh asan).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
exec /usr/bin/python3 "$here/scripts/engine_differences.py" "${1:-$here/build-asan}"
