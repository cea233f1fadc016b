#!/usr/bin/env bash
# Runs the shell end-to-end tests against the real program and writes a JUnit report.
#   tests/shell/run-tests.sh <junit-output-file>
# QM_BINARY names the program (default build/shell/quillmere). Without a DISPLAY the tests run
# under xvfb-run.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="${1:?usage: run-tests.sh <junit-output-file>}"
mkdir -p "$(dirname "$out")"
out="$(cd "$(dirname "$out")" && pwd)/$(basename "$out")"

if [[ -z "${DISPLAY:-}" ]]; then
    exec xvfb-run -a "$0" "$out"
fi

cd "$here"
# One session at a time: each starts its own program, which would otherwise compete for focus.
node --test --test-concurrency=1 \
    --test-reporter=spec --test-reporter-destination=stdout \
    --test-reporter=junit --test-reporter-destination="$out" \
    ./*.test.mjs
