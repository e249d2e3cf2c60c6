#!/usr/bin/env bash
# Runs a command on the X display in $DISPLAY under the openbox window manager, as a desktop would: without a
# window manager a newly shown window gets no keyboard focus. Starts openbox, waits (a few seconds at most) until it
# manages the display, runs the command, stops openbox and exits with the command's status.
#     xvfb-run -a -s "-screen 0 1280x800x24" bash scripts/x11-session.sh ctest --output-on-failure -L x11
set -uo pipefail

if [ -z "${DISPLAY:-}" ]; then
    echo "x11-session.sh: no X display (run it through xvfb-run)" >&2
    exit 2
fi
if [ $# -eq 0 ]; then
    echo "usage: x11-session.sh <command> [argument...]" >&2
    exit 2
fi

log="$(mktemp)"
openbox --sm-disable > "$log" 2>&1 &
wm=$!
StopWindowManager()
{
    kill "$wm" 2> /dev/null
    wait "$wm" 2> /dev/null
    rm -f "$log"
}
trap StopWindowManager EXIT

# A window manager announces itself with this property on the root window once it manages the display.
ManagesTheDisplay()
{
    xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q 'window id'
}

for ((try = 0; try < 50; ++try)); do
    ManagesTheDisplay && break
    if ! kill -0 "$wm" 2> /dev/null; then
        break
    fi
    sleep 0.1
done
if ! ManagesTheDisplay; then
    echo "x11-session.sh: openbox did not take the display $DISPLAY:" >&2
    cat "$log" >&2
    exit 1
fi

"$@"
