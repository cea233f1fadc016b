#!/usr/bin/env bash
# Runs every suite, each writing JUnit XML into build/test-results, then prints the sum as
# "N passed, N failed". A suite that fails without a report counts as one failure.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
results="$root/build/test-results"
rm -rf "$results"
mkdir -p "$results"
export QM_TEST_RESULTS="$results"

# The native functional tests and the shell end to end need a display; CI has none.
xvfb_pid=""
if [[ -z "${DISPLAY:-}" ]]; then
    for n in $(seq 90 120); do
        [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
        Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
        xvfb_pid=$!
        export DISPLAY=":$n"
        for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X$n ]] && break; sleep 0.1; done
        break
    done
fi
cleanup() { [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null; }
trap cleanup EXIT

# Each suite leaves its exit status in $results/<name>.rc, so that suites run in the background
# count as well.
run_suite() {
    local name=$1; shift
    echo "=== $name"
    local start=$SECONDS
    "$@"
    local rc=$?
    echo "$rc" >"$results/$name.rc"
    echo "=== $name finished in $((SECONDS - start)) s (exit $rc)"
}

run_suite native ctest --test-dir build --output-on-failure --timeout 300 -j "$(nproc)" \
    --output-junit "$results/native.xml"

if compgen -G "libs/*/vitest.config.ts" >/dev/null || compgen -G "*/vitest.config.ts" >/dev/null || \
   compgen -G "*/*/vitest.config.ts" >/dev/null; then
    run_suite web-unit npx vitest run --reporter=default --reporter=junit \
        --outputFile.junit="$results/web-unit.xml"
fi

if [[ -f tests/platform/run-tests.sh ]]; then
    run_suite platform tests/platform/run-tests.sh "$results/platform.xml"
fi

# The type check and the linters only read files. They run at the lowest priority beside the
# end-to-end suites, which spend most of their time waiting on pages, and their output follows
# those suites' output.
static_log="$results/static-suites.log"
(
    run_suite typecheck node scripts/typecheck.mjs "$results/typecheck.xml"
    # The linters, one test case per package (see scripts/lint.mjs).
    for linter in eslint boundaries knip clang-tidy clang-format; do
        run_suite "$linter" node scripts/lint.mjs "$linter" "$results/$linter.xml"
    done
) >"$static_log" 2>&1 &
static_pid=$!
renice -n 19 -p "$static_pid" >/dev/null

if [[ -f tests/e2e/run-tests.sh ]]; then
    run_suite web-e2e tests/e2e/run-tests.sh "$results/web-e2e.xml"
fi

if [[ -f tests/shell/run-tests.sh ]]; then
    run_suite shell-e2e tests/shell/run-tests.sh "$results/shell-e2e.xml"
fi

wait "$static_pid"
cat "$static_log"

missing=()
for rc_file in "$results"/*.rc; do
    name=$(basename "$rc_file" .rc)
    if [[ $(cat "$rc_file") -ne 0 && ! -s "$results/$name.xml" ]]; then missing+=("$name"); fi
done
node scripts/summarize-junit.mjs "$results" "${missing[@]}"
