#!/usr/bin/env bash
# Runs the web end-to-end suite in Chromium and writes a JUnit report to the file given as $1.
# Each spec starts the local platform and the harness page itself, and stops them.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
report="${1:-$here/../../build/test-results/web-e2e.xml}"
mkdir -p "$(dirname "$report")"
report="$(cd "$(dirname "$report")" && pwd)/$(basename "$report")"
cd "$here"
QM_E2E_JUNIT="$report" exec npx playwright test --config playwright.config.ts
