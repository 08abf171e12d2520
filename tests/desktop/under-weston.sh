#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 corbisk
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Runs a command as a client of a headless Weston of its own, on Qt's Wayland platform, and exits
# with the command's status. Weston logs its clients' requests to $WESTON_PROTOCOL_LOG.
# Weston's own output, and that of the clients it starts, goes to a file beside that log, so
# that none of them holds the test's output open after the command ends.
set -euo pipefail

runtime="$(mktemp -d)"
chmod 700 "$runtime"
weston_pid=""
stop_weston() {
    if [ -n "$weston_pid" ]; then
        kill "$weston_pid" 2>/dev/null || true
        wait "$weston_pid" 2>/dev/null || true
    fi
    rm -rf "$runtime"
}
trap stop_weston EXIT

export XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=wayland-quillory QT_QPA_PLATFORM=wayland
export WESTON_PROTOCOL_LOG="$runtime/weston.log"
unset DISPLAY
weston --backend=headless-backend.so --socket="$WAYLAND_DISPLAY" --no-config --idle-time=0 \
    --log="$WESTON_PROTOCOL_LOG" --logger-scopes=log,proto >"$runtime/weston.out" 2>&1 &
weston_pid=$!
for _ in $(seq 100); do
    [ -S "$runtime/$WAYLAND_DISPLAY" ] && break
    kill -0 "$weston_pid" 2>/dev/null || break
    sleep 0.1
done
if [ ! -S "$runtime/$WAYLAND_DISPLAY" ]; then
    echo "weston did not start:" >&2
    cat "$runtime/weston.out" "$WESTON_PROTOCOL_LOG" >&2 || true
    exit 1
fi

status=0
"$@" || status=$?
exit "$status"
