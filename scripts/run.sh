#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 corbisk
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Tries the program without an account: builds it in build-demo/ with the demo service on loopback
# as its service root, starts the demo service, runs the program, and stops the service when the
# program ends, however it ends. QUILLORY_DEMO_PORT picks another port (default 8765).
set -euo pipefail
cd "$(dirname "$0")/.."

port="${QUILLORY_DEMO_PORT:-8765}"
build=build-demo

# Checked first: without a display the program could never start, so nothing is built.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "run.sh: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); on a machine without one, run it as: xvfb-run -a bash scripts/run.sh" >&2
    exit 1
fi
case "$port" in
'' | *[!0-9]*)
    echo "run.sh: QUILLORY_DEMO_PORT must be a port number, not '$port'" >&2
    exit 1
    ;;
esac

# A port something else listens on would have the program talk to that: checked before anything
# is built, and again by the service itself when it starts.
port_taken() {
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}
if port_taken "$port"; then
    echo "run.sh: port $port is already in use on 127.0.0.1; QUILLORY_DEMO_PORT=<port> picks another" >&2
    exit 1
fi

bash scripts/install-deps.sh
cmake --preset demo "-DQUILLORY_SERVICE_ROOT=http://127.0.0.1:$port"
cmake --build --preset demo --target quillory quillory-demo-service

service_pid=""
program_pid=""
service_output=""
tail_pid=""
stop() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
    if [ -n "$service_pid" ]; then
        kill "$service_pid" 2>/dev/null || true
        wait "$service_pid" 2>/dev/null || true
    fi
    # Waited for, not stopped: once the service has gone, tail shows what it had not yet shown
    # and ends, so the service's lines appear however soon the program ended.
    [ -z "$tail_pid" ] || wait "$tail_pid" 2>/dev/null || true
    [ -z "$service_output" ] || rm -f "$service_output"
}
trap stop EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# The service says on its first line that it listens, which it does only once the port is its
# own; the program starts only then, and only while the service still runs. What the service
# prints is shown as before.
service_output="$(mktemp)"
"$build/tools/quillory-demo-service" --address 127.0.0.1 --port "$port" >"$service_output" &
service_pid=$!
listening=""
for _ in $(seq 100); do
    if grep -qF "listening on http://127.0.0.1:$port" "$service_output"; then
        listening=yes
        break
    fi
    kill -0 "$service_pid" 2>/dev/null || break
    sleep 0.1
done
if [ -z "$listening" ] || ! kill -0 "$service_pid" 2>/dev/null; then
    echo "run.sh: the demo service is not listening on port $port; QUILLORY_DEMO_PORT=<port> picks another" >&2
    exit 1
fi
tail -n +1 -f -s 0.1 --pid="$service_pid" "$service_output" &
tail_pid=$!

# In the background and waited for, so that a signal to this script is handled at once.
"$build/app/quillory" "$@" &
program_pid=$!
status=0
wait "$program_pid" || status=$?
program_pid=""
exit "$status"
