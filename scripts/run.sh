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

bash scripts/install-deps.sh
cmake --preset demo "-DQUILLORY_SERVICE_ROOT=http://127.0.0.1:$port"
cmake --build --preset demo --target quillory quillory-demo-service

service_pid=""
program_pid=""
stop() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
    if [ -n "$service_pid" ]; then
        kill "$service_pid" 2>/dev/null || true
        wait "$service_pid" 2>/dev/null || true
    fi
}
trap stop EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

"$build/tools/quillory-demo-service" --address 127.0.0.1 --port "$port" &
service_pid=$!

# Waits until the service accepts connections; it has said why when it exits (a taken port).
listening=""
for _ in $(seq 100); do
    kill -0 "$service_pid" 2>/dev/null || break
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
        listening=yes
        break
    fi
    sleep 0.1
done
if [ -z "$listening" ]; then
    echo "run.sh: the demo service is not listening on port $port; QUILLORY_DEMO_PORT=<port> picks another" >&2
    exit 1
fi

# In the background and waited for, so that a signal to this script is handled at once.
"$build/app/quillory" "$@" &
program_pid=$!
status=0
wait "$program_pid" || status=$?
program_pid=""
exit "$status"
