# wine-screen.sh, sourced by screenshot.sh and map-screenshot.sh (arguments WINDOWS_BUILD
# EFILE PNG) with `screen` set to the virtual screen's size: runs the script once more on
# a virtual X server of its own, then sets build, efile and png, Wine's environment, the
# function winpath and the function start_wine.

if [ "${1:-}" != --inside ]; then
    exec xvfb-run -a -s "-screen 0 ${screen}x24 -dpi 96" "$0" --inside "$@"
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

# A wineserver for the whole script, ended when it ends; the prefix made; the clipboard
# emptied, so that a report on it is the run's.
start_wine() {
    wineserver -p
    trap 'wineserver -k || true' EXIT
    wine wineboot </dev/null >/dev/null 2>&1
    printf '' | xclip -selection clipboard
}
