#!/usr/bin/env bash
# screenshot.sh WINDOWS_BUILD EFILE PNG: draws tarvik.exe with the report of EFILE into
# PNG, under Wine on a virtual X server, inside a Wine desktop (which draws the caption
# and frame). The run starts from the command line as a drop would; the question that
# follows is answered No with a key pressed from outside, once the report is on the
# clipboard.
set -euo pipefail

if [ "${1:-}" != --inside ]; then
    # Once more on a virtual X server of its own.
    exec xvfb-run -a -s "-screen 0 800x600x24 -dpi 96" "$0" --inside "$@"
fi
build=$(cd "$2" && pwd)
efile=$(realpath "$3")
png=$4

export WINEPREFIX="$build/wine"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=C.UTF-8
mkdir -p "$WINEPREFIX"

winpath() {  # Wine's drive Z: is the Linux root
    local p="Z:$1"
    printf '%s' "${p//\//\\}"
}

inner() {
    wineserver -p
    trap 'wineserver -k || true' EXIT
    wine wineboot </dev/null >/dev/null 2>&1
    printf '' | xclip -selection clipboard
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
    # The window's frame as designed: 492 x 332 at 148, 101 of the desktop.
    import -window "$desktop" "$png.full.png"
    convert "$png.full.png" -crop 492x332+148+101 +repage -strip "$png"
    rm -f "$png.full.png"
}

inner
