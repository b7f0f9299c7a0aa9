# require_tools TOOL...: a test that lacks a tool it needs ends as skipped
# (status 77, which CTest reports as "Not Run (Skipped)"), naming the tool;
# scripts/deps.sh installs every tool the tests use.
require_tools() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "skipped: $tool is missing (scripts/deps.sh installs it)"
      exit 77
    fi
  done
}
