#!/usr/bin/env bash
# A test script that cannot run for want of a tool is reported as skipped,
# never as passed: require_tools ends it with status 77, and every script
# test has 77 as its skip status.
set -uo pipefail
source=${KORMELIN_SOURCE:?}
build=${KORMELIN_BUILD:?}
failed=0

out=$(bash -c 'source "$1"; require_tools bash kormelin-no-such-tool; echo "went on"' _ "$source/tests/e2e/lib/require.bash")
status=$?
[ "$status" -eq 77 ] || { echo "require_tools with a missing tool ended with status $status"; failed=1; }
[ "$out" = "skipped: kormelin-no-such-tool is missing (scripts/deps.sh installs it)" ] ||
  { echo "require_tools said [$out]"; failed=1; }

# No script reports a missing tool and then passes.
bad=$(grep -nE 'exit 0' "$source"/tests/e2e/*.sh "$source"/tests/system/*.sh "$source"/tests/e2e/lib/*.bash |
      grep -iE 'skip|missing|not installed')
[ -z "$bad" ] || { echo "scripts that pass when a tool is missing (use require_tools):"; echo "$bad"; failed=1; }

# Every script test carries the skip status.
listing=$(cd "$build" && ctest --show-only=json-v1) || { echo "ctest --show-only failed"; exit 1; }
without=$(python3 -c '
import json, sys
for t in json.load(sys.stdin)["tests"]:
    if not t["name"].startswith(("e2e.", "system.")): continue
    props = {p["name"]: p["value"] for p in t.get("properties", [])}
    if str(props.get("SKIP_RETURN_CODE")) != "77": print(t["name"])
' <<<"$listing")
[ -z "$without" ] || { echo "script tests without SKIP_RETURN_CODE 77:"; echo "$without"; failed=1; }

[ "$failed" -eq 0 ] && echo "missing tools are reported as skipped"
exit "$failed"
