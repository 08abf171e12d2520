#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 corbisk
# SPDX-License-Identifier: GPL-3.0-or-later
#
# scripts/run.sh with a port that is not a number, or taken by another listener before it starts
# and while it builds: it says so in one line naming QUILLORY_DEMO_PORT, ends with status 1 and
# starts no program; with the port free it runs the program against its own service and shows
# the service's lines, however soon the program ends. The script runs in a copy of
# the tree where the build and the program are stand-ins and the service is the real one.
# Usage: test_run_port.sh SOURCE-TREE DEMO-SERVICE
set -euo pipefail
source_tree="$1"
service="$2"

work="$(mktemp -d)"
listener_pid=""
cleanup() {
    [ -z "$listener_pid" ] || kill "$listener_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

tree="$work/tree"
mkdir -p "$tree/scripts" "$tree/build-demo/tools" "$tree/build-demo/app" "$work/bin"
cp "$source_tree/scripts/run.sh" "$tree/scripts/run.sh"
record="$work/record"
echo "echo install-deps >>'$record'" >"$tree/scripts/install-deps.sh"
cat >"$work/bin/cmake" <<STUB
#!/usr/bin/env bash
echo "cmake \$*" >>'$record'
if [ "\$1" = --build ] && [ -n "\${TAKE_PORT_WHILE_BUILDING:-}" ]; then
    bash '$work/listen.sh' "\$QUILLORY_DEMO_PORT" >/dev/null
fi
STUB
cat >"$tree/build-demo/app/quillory" <<STUB
#!/usr/bin/env bash
echo "program started" >>'$record'
STUB
chmod +x "$work/bin/cmake" "$tree/build-demo/app/quillory"
ln -s "$service" "$tree/build-demo/tools/quillory-demo-service"

# A listener that is not the demo service, on the port given or else one the system picks: its
# port on stdout, its process id in listener.pid.
cat >"$work/listen.sh" <<STUB
PORT="\${1:-0}" perl -MIO::Socket::INET -e '
    my \$s = IO::Socket::INET->new(Listen => 5, LocalAddr => "127.0.0.1", LocalPort => \$ENV{PORT},
                                   ReuseAddr => 0) or die "listen: \$!";
    open(my \$f, ">", "$work/port") or die; print \$f \$s->sockport(), "\n"; close \$f;
    while (my \$c = \$s->accept()) { close \$c; }' >/dev/null 2>&1 &
pid=\$!
echo \$pid >'$work/listener.pid'
while [ ! -s '$work/port' ] && kill -0 \$pid 2>/dev/null; do sleep 0.05; done
cat '$work/port'
STUB

free_port() {
    perl -MIO::Socket::INET -e '
        my $s = IO::Socket::INET->new(Listen => 1, LocalAddr => "127.0.0.1", LocalPort => 0)
            or die; print $s->sockport(), "\n";'
}

run() {
    : >"$record"
    status=0
    env PATH="$work/bin:$PATH" DISPLAY=:0 "$@" bash "$tree/scripts/run.sh" \
        >"$work/out" 2>"$work/err" </dev/null || status=$?
}

# Not a port number: nothing is installed, built or started.
for bad in 87a -1 "87 65" 0x50 "8765 "; do
    run QUILLORY_DEMO_PORT="$bad"
    [ "$status" -eq 1 ] || fail "port '$bad': status $status, not 1"
    [ "$(cat "$work/err")" = "run.sh: QUILLORY_DEMO_PORT must be a port number, not '$bad'" ] ||
        fail "port '$bad': standard error was: $(cat "$work/err")"
    [ ! -s "$work/record" ] || fail "port '$bad': the script went on: $(cat "$record")"
done

# Taken before the script starts: nothing is installed, built or started.
port="$(bash "$work/listen.sh")"
listener_pid="$(cat "$work/listener.pid")"
run QUILLORY_DEMO_PORT="$port"
[ "$status" -eq 1 ] || fail "taken port: status $status, not 1"
[ "$(cat "$work/err")" = "run.sh: port $port is already in use on 127.0.0.1; QUILLORY_DEMO_PORT=<port> picks another" ] ||
    fail "taken port: standard error was: $(cat "$work/err")"
[ ! -s "$work/record" ] || fail "taken port: the script went on: $(cat "$record")"
kill "$listener_pid"
wait "$listener_pid" 2>/dev/null || true
listener_pid=""
rm -f "$work/port"

# Taken while the program is built: the service cannot listen, and the program is not started
# against the other listener.
port="$(free_port)"
run QUILLORY_DEMO_PORT="$port" TAKE_PORT_WHILE_BUILDING=yes
listener_pid="$(cat "$work/listener.pid" 2>/dev/null || true)"
[ "$status" -eq 1 ] || fail "port taken while building: status $status, not 1"
grep -qF "run.sh: the demo service is not listening on port $port; QUILLORY_DEMO_PORT=<port> picks another" "$work/err" ||
    fail "port taken while building: standard error was: $(cat "$work/err")"
! grep -q "program started" "$record" || fail "port taken while building: the program was started"
[ -z "$listener_pid" ] || kill "$listener_pid" 2>/dev/null || true
listener_pid=""
rm -f "$work/port" "$work/listener.pid"

# Free: the service starts, the program runs against it, and the service is stopped after it.
port="$(free_port)"
run QUILLORY_DEMO_PORT="$port"
[ "$status" -eq 0 ] || fail "free port: status $status: $(cat "$work/err")"
grep -q "program started" "$record" || fail "free port: the program was not started"
grep -qF "Quillory demo service listening on http://127.0.0.1:$port" "$work/out" ||
    fail "free port: the service's own lines were not shown: $(cat "$work/out")"
if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
    fail "free port: the service still listens after the program ended"
fi

# Free, and the program ends before tail has shown anything: tail starts only once the service has
# gone, and the service's lines are shown all the same.
mkdir -p "$work/late-bin"
cat >"$work/late-bin/tail" <<STUB
#!/usr/bin/env bash
for arg in "\$@"; do case "\$arg" in --pid=*) pid="\${arg#--pid=}" ;; esac; done
while kill -0 "\$pid" 2>/dev/null; do sleep 0.05; done
exec '$(command -v tail)' "\$@"
STUB
chmod +x "$work/late-bin/tail"
port="$(free_port)"
run PATH="$work/late-bin:$work/bin:$PATH" QUILLORY_DEMO_PORT="$port"
[ "$status" -eq 0 ] || fail "late tail: status $status: $(cat "$work/err")"
grep -qF "Quillory demo service listening on http://127.0.0.1:$port" "$work/out" ||
    fail "late tail: the service's own lines were not shown: $(cat "$work/out")"

[ "$failures" -eq 0 ] || exit 1
echo "test_run_port: pass"
