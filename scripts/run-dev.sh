#!/usr/bin/env bash
# `make run`: starts the local platform on its fixed ports, then the program, whose web client was
# built with the development values that point at that platform. Stops the platform when the
# program's window closes.
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "make run needs a desktop session (DISPLAY is not set); under CI use make test." >&2
    exit 1
fi

log=build/platform.log
tests/platform/run-dev.sh >"$log" 2>&1 &
platform=$!
trap 'kill $platform 2>/dev/null || true' EXIT

for _ in $(seq 100); do
    grep -q 'platform is running' "$log" 2>/dev/null && break
    kill -0 $platform 2>/dev/null || { cat "$log" >&2; exit 1; }
    sleep 0.1
done
cat "$log"
echo
./build/shell/quillmere
