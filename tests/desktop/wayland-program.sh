#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 corbisk
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Starts the program given as the first argument (the build's or the installed one) as a client
# of the Weston that under-weston.sh runs, and reads in Weston's log what the program asked of
# it: a toplevel window titled "Quillory", tied to the desktop entry by its app id, of one fixed
# size, and mapped with a picture of the window. An argument the program does not know is passed
# along: it must change nothing.
set -euo pipefail
program="${1:?usage: under-weston.sh wayland-program.sh PROGRAM}"
log="${WESTON_PROTOCOL_LOG:?run under under-weston.sh}"
output="$(mktemp)"
trap 'rm -f "$output"' EXIT

"$program" --no-such-option >"$output" 2>&1 &
pid=$!

# The requests of the client that names itself after the desktop entry, from the first on.
client_requests() {
    local client
    client="$(grep -m1 -o 'client [0-9a-fx]* rq xdg_toplevel@[0-9]*\.set_app_id("com\.corbisk\.quillory")' \
        "$log" | awk '{print $2}')" || return 1
    grep "client $client rq" "$log"
}

# Mapped: the surface got a buffer after the first configure was acknowledged, and was committed.
mapped() {
    local requests surface
    requests="$(client_requests)" || return 1
    surface="$(grep -m1 -o 'get_xdg_surface(new id xdg_surface@[0-9]*, wl_surface@[0-9]*)' \
        <<<"$requests" | grep -o 'wl_surface@[0-9]*')" || return 1
    sed -n '/ack_configure/,$p' <<<"$requests" | grep -q "$surface\.attach(wl_buffer@"
}

for _ in $(seq 300); do
    mapped && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
status=0
if ! mapped; then
    echo "the program mapped no window titled by its app id" >&2
    status=1
fi
requests="$(client_requests || true)"
expect() {
    grep -q "$1" <<<"$requests" || {
        echo "the program did not ask: $1" >&2
        status=1
    }
}
expect 'xdg_toplevel@[0-9]*\.set_title("Quillory")'
expect 'xdg_toplevel@[0-9]*\.set_min_size(281, 185)'
expect 'xdg_toplevel@[0-9]*\.set_max_size(281, 185)'

if ! kill -0 "$pid" 2>/dev/null; then
    echo "the program ended by itself" >&2
    status=1
fi
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
if [ -s "$output" ]; then
    echo "the program printed:" >&2
    cat "$output" >&2
    status=1
fi
if [ "$status" -ne 0 ]; then
    echo "--- its requests:" >&2
    printf '%s\n' "$requests" >&2
fi
exit "$status"
