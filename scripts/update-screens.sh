#!/usr/bin/env bash
# `make update-screens`: captures every screen of the screen suite (tests/shell/screens.test.mjs)
# from the program as it is built now and makes the captures the new baselines in
# tests/shell/screens/. Look at what changed before committing it.
#
# The platform listens on fixed ports; as root the captures run in a network namespace of their
# own, so that a platform already running for `make run` is not in the way.
set -uo pipefail
cd "$(dirname "$0")/.."

run=(env QM_UPDATE_SCREENS=1 node --test --test-reporter=spec tests/shell/screens.test.mjs)
[[ -z "${DISPLAY:-}" ]] && run=(xvfb-run -a "${run[@]}")
if [[ $(id -u) -eq 0 ]] && command -v unshare >/dev/null; then
    unshare -n bash -c 'ip link set lo up && exec "$@"' _ "${run[@]}"
else
    "${run[@]}"
fi
status=$?

echo
echo "Baselines changed (the captures are in build/screens/):"
git status --short --untracked-files=all -- tests/shell/screens | sed 's/^/  /'
exit $status
