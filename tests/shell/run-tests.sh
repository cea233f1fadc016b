#!/usr/bin/env bash
# Runs the shell end-to-end tests against the real program and writes a JUnit report.
#   tests/shell/run-tests.sh <junit-output-file>
# QM_BINARY names the program (default build/shell/quillmere).
#
# The test files run in QM_SHELL_SHARDS queues side by side (by default two where the machine has
# eight cores or more and may make network namespaces, else one). Every queue has a network
# namespace and an X display of its own, since each test starts the local platform on its fixed
# ports and a program that takes the focus; within a queue the files run one after the other.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
self="$here/$(basename "$0")"

# One queue (run as `run-tests.sh --queue <number> <work folder>` in its namespace and display):
# takes the next file nobody has taken (a rename is atomic), runs it, and prints its output whole
# once it has ended.
if [[ "${1:-}" == --queue ]]; then
    shard=$2 work=$3
    cd "$here"
    for ticket in "$work"/queue/*; do
        mv "$ticket" "$work/taken-$shard-$(basename "$ticket")" 2>/dev/null || continue
        file="${ticket##*/[0-9][0-9][0-9]-}"
        start=$SECONDS
        node --test --test-concurrency=1 \
            --test-reporter=spec --test-reporter-destination=stdout \
            --test-reporter=junit --test-reporter-destination="$work/reports/$file.xml" \
            "./$file" >"$work/logs/$file.log" 2>&1
        rc=$?
        if ((rc != 0)) && ! grep -q '<testcase' "$work/reports/$file.xml" 2>/dev/null; then
            printf '<testsuites><testcase name="%s ran to its end" classname="shell"><failure message="exit %s"/></testcase></testsuites>\n' \
                "$file" "$rc" >"$work/reports/$file.xml"
        fi
        {
            flock 9
            echo "--- $file (queue $shard, $((SECONDS - start)) s, exit $rc)"
            cat "$work/logs/$file.log"
        } 9>"$work/print.lock"
    done
    exit 0
fi

out="${1:?usage: run-tests.sh <junit-output-file>}"
mkdir -p "$(dirname "$out")"
out="$(cd "$(dirname "$out")" && pwd)/$(basename "$out")"
cd "$here"

shards="${QM_SHELL_SHARDS:-}"
if [[ -z "$shards" ]]; then
    shards=1
    if (($(nproc) >= 8)) && command -v ip >/dev/null && unshare -n true 2>/dev/null; then shards=2; fi
fi

if ((shards <= 1)); then
    [[ -z "${DISPLAY:-}" ]] && exec xvfb-run -a "$0" "$out"
    exec node --test --test-concurrency=1 \
        --test-reporter=spec --test-reporter-destination=stdout \
        --test-reporter=junit --test-reporter-destination="$out" \
        ./*.test.mjs
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/qm-shell-queue-XXXXXX")"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/queue" "$work/reports" "$work/logs"

# The longest files go first, so that the queues end near the same time; the rest follow by name.
first=(screens.test.mjs session.test.mjs updater.test.mjs assessment-types.test.mjs local-store-kill.test.mjs)
n=0
for file in "${first[@]}" $(ls ./*.test.mjs | sed 's|^\./||'); do
    [[ -e "$file" ]] || continue
    compgen -G "$work/queue/*-$file" >/dev/null && continue
    touch "$work/queue/$(printf '%03d' "$n")-$file"
    n=$((n + 1))
done

pids=()
for shard in $(seq "$shards"); do
    unshare -n bash -c 'ip link set lo up && exec xvfb-run -a "$@"' _ "$self" --queue "$shard" "$work" &
    pids+=($!)
    sleep 1
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done

# One report of every file's cases.
{
    echo '<?xml version="1.0" encoding="utf-8"?>'
    echo '<testsuites>'
    for report in "$work"/reports/*.xml; do
        sed -e '/^<?xml/d' -e 's|</\?testsuites>||g' "$report"
    done
    echo '</testsuites>'
} >"$out"
grep -q '<failure' "$out" && status=1
exit "$status"
