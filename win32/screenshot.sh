#!/usr/bin/env bash
# screenshot.sh WINDOWS_BUILD EFILE PNG: draws tarvik.exe with the report of EFILE into
# PNG, under Wine on a virtual X server, inside a Wine desktop (which draws the caption
# and frame). The run starts from the command line as a drop would; the question that
# follows is answered No with a key pressed from outside, once the report is on the
# clipboard.
set -euo pipefail

screen=800x600
. "$(dirname "$0")/wine-screen.sh"

inner() {
    start_wine
    wine explorer /desktop=tarvik,800x600 "$build/tarvik.exe" "$(winpath "$efile")" </dev/null >/dev/null 2>&1 &
    local desktop="" i
    for i in $(seq 1 300); do
        desktop=$(xdotool search --name '^tarvik - Wine desktop$' 2>/dev/null | head -n 1 || true)
        [ -n "$desktop" ] && [ -n "$(xclip -o -selection clipboard 2>/dev/null | head -c 1)" ] && break
        sleep 0.1
    done
    [ -n "$desktop" ] || { echo "screenshot: the Wine desktop did not come up" >&2; return 1; }
    [ -n "$(xclip -o -selection clipboard 2>/dev/null | head -c 1)" ] ||
        { echo "screenshot: no report on the clipboard: the run failed" >&2; return 1; }
    sleep 1
    xdotool windowfocus --sync "$desktop" key n
    sleep 1
    # The window's frame at 148, 101 of the desktop: 492 x 332 as designed, wider where
    # its row needs more; the desktop's plain background around it is cut away.
    import -window "$desktop" "$png.full.png"
    convert "$png.full.png" -crop +148+101 +repage -trim +repage -strip "$png"
    rm -f "$png.full.png"
}

inner
