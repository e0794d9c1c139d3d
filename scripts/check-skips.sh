#!/usr/bin/env bash
# Fails when a test reported itself skipped (or was not run) for a reason the
# README does not name. The test command calls it after each ctest run, so a
# window test that quietly skips for want of a display cannot pass for green.
#
#   scripts/check-skips.sh JUNIT_XML [README]
#
# JUNIT_XML is ctest's --output-junit file. The allowed reasons are the
# backticked texts that open the bullets under the README's "Tests that may
# skip" heading; a test's reason is the line GoogleTest prints after
# "file:line: Skipped", and it must start with one of them.
set -euo pipefail
junit="$1"
readme="${2:-$(dirname "$0")/../README.md}"
[[ -f "$junit" ]] || { echo "check-skips: no test report at $junit" >&2; exit 2; }
[[ -f "$readme" ]] || { echo "check-skips: no README at $readme" >&2; exit 2; }

allowed="$(awk '
  /^#+ / { inside = ($0 ~ /^#+ Tests that may skip/); next }
  inside && /^- `/ { line = $0; sub(/^- `/, "", line); sub(/`.*/, "", line); print line }
' "$readme")"

faults="$(awk -v allowed="$allowed" '
  function unescape(s) {
    gsub(/&lt;/, "<", s); gsub(/&gt;/, ">", s); gsub(/&quot;/, "\"", s)
    gsub(/&apos;/, "'"'"'", s); gsub(/&amp;/, "\\&", s)
    return s
  }
  function allowedReason(reason,   n, i, list) {
    n = split(allowed, list, "\n")
    for (i = 1; i <= n; ++i)
      if (list[i] != "" && index(reason, list[i]) == 1) return 1
    return 0
  }
  /<testcase / {
    name = $0; sub(/.*<testcase name="/, "", name); sub(/".*/, "", name)
    notrun = ($0 ~ /status="notrun"/); reason = ""; afterSkip = 0
    message = ""
    next
  }
  notrun && /<skipped message="/ {
    message = $0; sub(/.*<skipped message="/, "", message); sub(/".*/, "", message)
  }
  notrun && afterSkip { reason = unescape($0); afterSkip = 0 }
  notrun && /: Skipped$/ { afterSkip = 1 }
  /<\/testcase>/ {
    if (notrun && !allowedReason(reason)) {
      if (reason == "") reason = (message == "SKIP_REGULAR_EXPRESSION_MATCHED" ? "no reason given" : unescape(message))
      print name ": " reason
    }
    notrun = 0
  }
' "$junit")"

if [[ -n "$faults" ]]; then
  echo "check-skips: tests skipped for a reason the README (\"Tests that may skip\") does not name:" >&2
  sed 's/^/  /' <<<"$faults" >&2
  exit 1
fi
