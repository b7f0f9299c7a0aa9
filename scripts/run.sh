#!/usr/bin/env bash
# Installs what is missing, builds, and starts Kormelin on the bundled sample
# data. The sample element sets date from January 2018, so the clock starts
# there unless KORMELIN_CLOCK says otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh run
scripts/build.sh release
cd build/run
export KORMELIN_CLOCK=${KORMELIN_CLOCK:-2018-01-21T12:00:00Z}
exec ../kormelin "$@"
