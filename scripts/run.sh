#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it. Its data files live beside the executable
# (build/) unless VODIVIV_HOME names another folder. Without a display it starts on a virtual X display of its own
# (a free display number, an authority cookie) and offers it through a VNC server on 127.0.0.1 only, on a free
# port, with a password made for this run.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build -j "$(nproc)" --target Vodiviv

if [ -n "${DISPLAY:-}" ]; then
    exec ./build/Vodiviv
fi

# Headless. Everything started below is stopped on any exit, also when interrupted before it all runs.
xvfb_pid="" wm_pid="" vnc_pid="" work=""
cleanup()
{
    local pid
    for pid in "$vnc_pid" "$wm_pid" "$xvfb_pid"; do
        [ -n "$pid" ] && kill "$pid" 2> /dev/null || true
    done
    for pid in "$vnc_pid" "$wm_pid" "$xvfb_pid"; do
        [ -n "$pid" ] && wait "$pid" 2> /dev/null || true
    done
    [ -n "$work" ] && rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

Fail() { echo "run.sh: $*" >&2; exit 1; }
# Waits up to 10 s for a file to have a complete first line.
WaitForLine() { for _ in $(seq 100); do grep -q $'\n' "$1" 2> /dev/null && return 0; sleep 0.1; done; return 1; }

work="$(mktemp -d "${TMPDIR:-/tmp}/vodiviv-run.XXXXXX")"
export XAUTHORITY="$work/Xauthority"
touch "$XAUTHORITY"
cookie="$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')"
# The server reads every cookie in its authority file, whatever display it is filed under; clients look the
# cookie up by display, so it is filed under an unused number first and under the real one once the server has
# chosen it.
xauth -q add ":65535" MIT-MAGIC-COOKIE-1 "$cookie"

# -displayfd: the server takes the first free display number itself and reports it, so two runs never share one.
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp -noreset -auth "$XAUTHORITY" 3> "$work/display" > "$work/xvfb.log" 2>&1 &
xvfb_pid=$!
WaitForLine "$work/display" || Fail "the virtual display did not start: $(cat "$work/xvfb.log")"
display=":$(head -n 1 "$work/display")"
xauth -q add "$display" MIT-MAGIC-COOKIE-1 "$cookie"
xauth -q remove ":65535"
DISPLAY="$display" xdpyinfo > /dev/null 2>&1 || Fail "display $display does not accept this run's cookie"
DISPLAY="$display" XAUTHORITY=/dev/null xdpyinfo > /dev/null 2>&1 && Fail "display $display accepts clients without the cookie"

DISPLAY="$display" openbox > /dev/null 2>&1 &
wm_pid=$!

# The password file is read and removed by the server ("rm:"); VNC uses at most 8 characters of a password.
password="$(head -c 6 /dev/urandom | base64 | tr '+/' 'xy')"
(umask 077 && printf '%s\n' "$password" > "$work/vncpass")
# Without -rfbport the server takes the first free port from 5900 itself and prints it as PORT=<n>.
x11vnc -display "$display" -auth "$XAUTHORITY" -localhost -noipv6 -forever -shared -quiet \
    -passwdfile "rm:$work/vncpass" > "$work/vnc.out" 2> "$work/vnc.log" &
vnc_pid=$!
for _ in $(seq 100); do
    grep -q '^PORT=[0-9]' "$work/vnc.out" 2> /dev/null && break
    kill -0 "$vnc_pid" 2> /dev/null || break
    sleep 0.1
done
port="$(sed -n 's/^PORT=\([0-9][0-9]*\)$/\1/p' "$work/vnc.out" | head -n 1)"
[ -n "$port" ] || Fail "the VNC server did not start: $(tail -n 5 "$work/vnc.log")"
(exec 4<> "/dev/tcp/127.0.0.1/$port") 2> /dev/null || Fail "nothing listens on 127.0.0.1:$port"

cat << MSG
Vodiviv runs on the virtual display $display.
Its screen is offered by a VNC server on 127.0.0.1:$port only (nothing listens on other interfaces).
VNC password for this run: $password
From this machine: a VNC viewer to 127.0.0.1:$port.
From another machine: ssh -L $port:127.0.0.1:$port <this machine>, then a VNC viewer to 127.0.0.1:$port.
Close the program's last window (or press Ctrl+C here) to stop.
MSG
DISPLAY="$display" ./build/Vodiviv
