#!/usr/bin/env bash
# Runs the platform's contract tests and writes a JUnit report to the file given as $1.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
report="${1:-$here/../../build/test-results/platform.xml}"
mkdir -p "$(dirname "$report")"
cd "$here"
exec node --import tsx --test --test-concurrency=1 \
    --test-reporter=spec --test-reporter-destination=stdout \
    --test-reporter=junit --test-reporter-destination="$report" \
    test/*.test.ts
