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

# A prefix of the pictures' own: the fonts below are not the tests'.
export WINEPREFIX="$build/wine-screenshot"
export WINEDEBUG=-all
# The fonts the pictures are drawn with, the same on every machine: Wine's own (package
# fonts-wine: "MS Sans Serif", the window's face, Tahoma, Marlett for the captions'
# buttons), put into the prefix's Fonts folder by start_wine, and for what Wine looks up
# through fontconfig, DejaVu Sans alone (fonts-dejavu-core), whatever else the machine
# has. The fontconfig set-up is screenshot-fonts.conf in WINDOWS_BUILD.
fonts="$build/screenshot-fonts.conf"
cat >"$fonts" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <cachedir>$build/screenshot-fonts-cache</cachedir>
  <selectfont>
    <rejectfont>
      <pattern><patelt name="family"><string>DejaVu Serif</string></patelt></pattern>
      <pattern><patelt name="family"><string>DejaVu Sans Mono</string></patelt></pattern>
      <pattern><patelt name="family"><string>DejaVu Math TeX Gyre</string></patelt></pattern>
      <pattern><patelt name="family"><string>DejaVu Sans Condensed</string></patelt></pattern>
      <pattern><patelt name="family"><string>DejaVu Sans Light</string></patelt></pattern>
    </rejectfont>
  </selectfont>
</fontconfig>
CONF
export FONTCONFIG_FILE="$fonts"
for font in /usr/share/wine/fonts/sserife.fon /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf; do
    [ -f "$font" ] || { echo "${0##*/}: $font is missing (make screenshot-windows installs it)" >&2; exit 1; }
done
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
    cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
    printf '' | xclip -selection clipboard
}
