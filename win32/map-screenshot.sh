#!/usr/bin/env bash
# map-screenshot.sh WINDOWS_BUILD EFILE PNG: draws the map window of tarvik.exe with the
# campaign map of EFILE into PNG, under Wine on a virtual X server. The run starts from
# the command line; its question is answered No and Campaign Map pressed (Shift+Tab
# twice from the Load button reaches it, past Campaign History) with keys from outside.
# Without a window manager the map window is its own X window, grabbed without a caption.
set -euo pipefail

screen=1280x800
. "$(dirname "$0")/wine-screen.sh"

# The first X window named exactly $1, waiting up to 30 s.
wait_for() {
    local id="" i
    for i in $(seq 1 300); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)
        [ -n "$id" ] && break
        sleep 0.1
    done
    printf '%s' "$id"
}

inner() {
    start_wine
    wine "$build/tarvik.exe" "$(winpath "$efile")" </dev/null >/dev/null 2>&1 &
    local question main map
    question=$(wait_for Confirm)
    [ -n "$question" ] || { echo "map-screenshot: no report: the run failed" >&2; return 1; }
    sleep 0.5
    xdotool windowfocus --sync "$question" key n
    sleep 0.5
    main=$(wait_for 'Tarvik v3.5')
    xdotool windowfocus --sync "$main" key shift+Tab shift+Tab space
    map=$(wait_for 'Campaign Map - .*')
    [ -n "$map" ] || { echo "map-screenshot: the map window did not open" >&2; return 1; }
    sleep 1
    import -window "$map" "$png.full.png"
    convert "$png.full.png" +repage -strip "$png"
    rm -f "$png.full.png"
}

inner
