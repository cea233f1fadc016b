#!/usr/bin/env bash
# Runs a command beside a system bus and a polkit daemon of its own, for the test of an update
# that needs an administrator. Meant to run as root under `unshare --mount --propagation private`:
# the bus socket and the polkit rules folder are mounted over in this mount namespace only, so
# the machine's own (if any) are neither seen nor changed, and everything goes when it ends.
#   pkexec-sandbox.sh <state-folder> -- <command...>
# <state-folder>/rules holds the polkit rules (the test adds its rule there while this runs);
# the command's process id is written to <state-folder>/pid.
set -euo pipefail
state=$1
shift
[[ "${1:-}" == -- ]] && shift

mount -t tmpfs -o mode=0755 tmpfs /run/dbus 2>/dev/null || { mkdir -p /run/dbus && mount -t tmpfs -o mode=0755 tmpfs /run/dbus; }
mount --bind "$state/rules" /etc/polkit-1/rules.d

pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
}
trap cleanup EXIT
trap 'exit 143' TERM INT

dbus-daemon --system --nofork --nopidfile >"$state/dbus.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [[ -S /run/dbus/system_bus_socket ]] && break; sleep 0.05; done
/usr/lib/polkit-1/polkitd --no-debug >"$state/polkitd.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    dbus-send --system --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.PolicyKit1 2>/dev/null | grep -q 'boolean true' && break
    sleep 0.1
done

"$@" &
program=$!
pids+=($program)
echo "$program" >"$state/pid"
wait "$program"
