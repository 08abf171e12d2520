#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 corbisk
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs a command on an X display of its own, with a session bus of its own and the desktop's
# accessibility bus on it, as a screen reader's desktop has them, and exits with its status.
# Qt's bridge to that bus is on from the start, as if a screen reader were listening.
set -euo pipefail

if [ "${1:-}" != --inside ]; then
    exec dbus-run-session -- xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" --inside "$@"
fi
shift

log="$(mktemp)"
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$log" 2>&1 &
launcher=$!
stop_launcher() {
    kill "$launcher" 2>/dev/null || true
    wait "$launcher" 2>/dev/null || true
    rm -f "$log"
}
trap stop_launcher EXIT

owned() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true'
}
for _ in $(seq 100); do
    owned && break
    kill -0 "$launcher" 2>/dev/null || break
    sleep 0.1
done
if ! owned; then
    echo "the accessibility bus did not start:" >&2
    cat "$log" >&2
    exit 1
fi

# For a listener of the test's own; Qt's bridge asks the session bus itself, as on a desktop.
QUILLORY_A11Y_BUS_ADDRESS="$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
    org.a11y.Bus.GetAddress | tr -d '[:space:]')"
export QUILLORY_A11Y_BUS_ADDRESS QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
status=0
"$@" || status=$?
exit "$status"
