#!/usr/bin/env bash
# The SGP4 engine's passes over 30 days (ISS, NOAA 19, FO-29, a Molniya, a
# GPS satellite; four stations) against skyfield's find_events.
set -euo pipefail
exec /usr/bin/python3 "$KORMELIN_SOURCE/tests/tools/compare_passes.py" \
    "$KORMELIN_BUILD/tests/engine_passes" "$KORMELIN_SOURCE/tests/fixtures/engine_passes.tle" 30
