#!/usr/bin/env bash
# Starts the local platform for `make run` on its fixed ports (see src/main.ts for the variables)
# and prints the build values the web client and the program must be built with.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
exec "$here/../../node_modules/.bin/tsx" "$here/src/main.ts" "$@"
