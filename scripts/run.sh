#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it. Its data files live beside the executable
# (build/) unless VODIVIV_HOME names another folder. Without a display it starts on a virtual X display and
# offers it through a VNC server that listens on 127.0.0.1 only.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build -j "$(nproc)" --target Vodiviv

if [ -n "${DISPLAY:-}" ]; then
    exec ./build/Vodiviv
fi

# Headless: a virtual display, a small window manager, and VNC on the loopback interface only.
display=":${VODIVIV_DISPLAY_NUMBER:-77}"
port="${VODIVIV_VNC_PORT:-5900}"
Xvfb "$display" -screen 0 1366x768x24 -nolisten tcp &
xvfb_pid=$!
cleanup() { kill "$vnc_pid" "$wm_pid" "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT
for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X${display#:}" ] && break
    sleep 0.1
done
DISPLAY="$display" openbox > /dev/null 2>&1 &
wm_pid=$!
x11vnc -display "$display" -localhost -noipv6 -rfbport "$port" -forever -shared -nopw -quiet > /dev/null 2>&1 &
vnc_pid=$!
cat <<MSG
Vodiviv runs on the virtual display $display.
Its screen is offered by a VNC server on 127.0.0.1:$port only (nothing listens on other interfaces).
From this machine: a VNC viewer to 127.0.0.1:$port.
From another machine: ssh -L $port:127.0.0.1:$port <this machine>, then a VNC viewer to 127.0.0.1:$port.
Close the program's last window (or press Ctrl+C here) to stop.
MSG
DISPLAY="$display" ./build/Vodiviv
