#!/usr/bin/env bash
# test-windows.sh LINUX_BUILD WINDOWS_BUILD: runs the Windows build's tests under Wine,
# then compares the Windows tarvik-report with the Linux one on the same games: the exit
# status, every byte of the report on stdout and of the CSV file, and the first line of
# stderr (less the CR of a Windows line end) must agree. The Windows runs also take the e-file in the root of a drive (a
# drive letter that Wine maps to a folder), with forward slashes and as a relative path,
# and folders, saves, CSV files and game files whose names hold letters outside ASCII.
set -euo pipefail

linux=$(cd "$1" && pwd)
windows=$(cd "$2" && pwd)
jobs=${JOBS:-2}

export WINEPREFIX="$windows/wine"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
# Wine reads the Linux names as UTF-8 (and its ANSI code page is 1252) under this locale.
export LANG=C.UTF-8

# A wineserver that stays for the whole run, and a prefix that exists before the tests:
# otherwise every program start pays for both.
mkdir -p "$WINEPREFIX"
wineserver -p
trap 'wineserver -k || true' EXIT
wine wineboot </dev/null >/dev/null 2>&1

# Under load Wine now and then fails to start a test program at all (it ends at once with
# no output), so a failed test is run once more; a real failure fails both times.
ctest --test-dir "$windows" --output-on-failure -j "$jobs" --repeat until-pass:2

work="$windows/compare"
rm -rf "$work"
mkdir -p "$work/out"
"$linux/make-demo-game" "$work/demo"
"$linux/make-small-games" "$work"

# The drive T: of the prefix is the folder of the root game.
rm -f "$WINEPREFIX/dosdevices/t:"
ln -s "$work/root" "$WINEPREFIX/dosdevices/t:"

winpath() {  # Wine's drive Z: is the Linux root
    local p="Z:$1"
    printf '%s' "${p//\//\\}"
}

failures=0
count=0

# compare NAME LINUX_EFILE WINDOWS_EFILE WINDOWS_FOLDER [OPTION...]
# The Linux run takes LINUX_EFILE, the Windows run WINDOWS_EFILE from WINDOWS_FOLDER.
compare() {
    local name=$1 linuxEfile=$2 windowsEfile=$3 windowsFolder=$4
    shift 4
    local l="$work/out/$name.linux" w="$work/out/$name.windows"
    count=$((count + 1))
    local lrc=0 wrc=0
    "$linux/tarvik-report" "$@" --csv "$l.csv" "$linuxEfile" >"$l.out" 2>"$l.err" || lrc=$?
    (cd "$windowsFolder" && wine "$windows/tarvik-report.exe" "$@" --csv "$(winpath "$w.csv")" "$windowsEfile") \
        >"$w.out" 2>"$w.err" || wrc=$?
    local problem=""
    [ "$lrc" = "$wrc" ] || problem+=" exit status $lrc on Linux, $wrc on Windows;"
    cmp -s "$l.out" "$w.out" || problem+=" stdout differs;"
    if [ -e "$l.csv" ] || [ -e "$w.csv" ]; then
        cmp -s "$l.csv" "$w.csv" || problem+=" the CSV file differs;"
    fi
    # stderr is text for a person: Windows ends its lines in CR LF.
    [ "$(head -n 1 "$l.err")" = "$(head -n 1 "$w.err" | tr -d '\r')" ] || problem+=" stderr differs;"
    if grep -q $'\r\r' "$w.out"; then problem+=" stdout has a doubled CR;"; fi
    if [ -n "$problem" ]; then
        echo "DIFFERS  $name:$problem"
        sed 's/^/  windows stderr: /' "$w.err"
        failures=$((failures + 1))
    else
        echo "same     $name (exit $lrc, $(wc -c <"$l.out") bytes)"
    fi
}

# refuse NAME EFILE TARGET [OPTION...]: the CSV file aimed at TARGET (given to the Windows
# run on drive Z:), which both builds must refuse alike: the same exit status, stdout and
# first line of stderr, and TARGET as it was.
state() {  # what a file or folder is: its entry and, for a file, its bytes
    ls -ld --time-style=full-iso "$1"
    if [ -f "$1" ]; then md5sum <"$1"; fi
}
refuse() {
    local name=$1 efile=$2 target=$3
    shift 3
    local l="$work/out/$name.linux" w="$work/out/$name.windows"
    count=$((count + 1))
    local before lrc=0 wrc=0 problem=""
    before=$(state "$target")
    "$linux/tarvik-report" "$@" --csv "$target" "$efile" >"$l.out" 2>"$l.err" || lrc=$?
    wine "$windows/tarvik-report.exe" "$@" --csv "$(winpath "$target")" "$(winpath "$efile")" >"$w.out" 2>"$w.err" || wrc=$?
    [ "$lrc" = 1 ] && [ "$wrc" = 1 ] || problem+=" exit status $lrc on Linux, $wrc on Windows;"
    cmp -s "$l.out" "$w.out" && [ -s "$l.out" ] || problem+=" stdout differs or is empty;"
    [ "$(head -n 1 "$l.err")" = "Could not save the CSV file." ] || problem+=" Linux stderr is not the failed save;"
    [ "$(head -n 1 "$l.err")" = "$(head -n 1 "$w.err" | tr -d '\r')" ] || problem+=" stderr differs;"
    [ "$before" = "$(state "$target")" ] ||
        problem+=" the target was changed;"
    if [ -n "$problem" ]; then
        echo "DIFFERS  $name:$problem"
        sed 's/^/  windows stderr: /' "$w.err"
        failures=$((failures + 1))
    else
        echo "same     $name (refused: $(sed -n 2p "$l.err"))"
    fi
}

all=(--name --nation --overstr --killed)
demo="$work/demo/SAVE/DEMO01.SAV"
small="$work/small/SAVE/GAME01.SAV"
odd="$work/odd/SAVE/GAME01.SAV"

compare demo-plain "$demo" "$(winpath "$demo")" "$work"
compare demo-all "$demo" "$(winpath "$demo")" "$work" "${all[@]}"
# Once more onto the CSV files that the last runs saved: both builds replace them.
compare demo-all "$demo" "$(winpath "$demo")" "$work" "${all[@]}"
compare demo-ezboard "$demo" "$(winpath "$demo")" "$work" --ezboard --name --killed
compare small-plain "$small" "$(winpath "$small")" "$work"
compare small-all "$small" "$(winpath "$small")" "$work" "${all[@]}"
compare odd-all "$odd" "$(winpath "$odd")" "$work" "${all[@]}"
compare odd-ezboard "$odd" "$(winpath "$odd")" "$work" --ezboard --name
compare small-forward-slashes "$small" "Z:$small" "$work" "${all[@]}"
compare small-mixed-slashes "$small" "$(winpath "$work")/small/SAVE\\GAME01.SAV" "$work" "${all[@]}"
compare small-relative "$small" 'SAVE\GAME01.SAV' "$work/small" "${all[@]}"
compare small-drive-root "$small" 'T:\GAME01.SAV' "$work" "${all[@]}"
compare small-drive-root-forward "$small" 'T:/GAME01.SAV' "$work" "${all[@]}"

# Names outside ASCII, as a player's folders and saves hold them: a user folder, the
# game's folder, the saves and the CSV files. The letters game's save names its campaign
# file and a scenario in Windows-1252 bytes; on disk they are UTF-8, as Windows stores
# them: Linux finds them under that spelling, Windows through code page 1252.
letters="$work/Jürgen/Spiele/Kampagne Łukasz"
mkdir -p "$(dirname "$letters")"
cp -r "$work/letters" "$letters"
for save in täi46.sav ßrinringar8.sav daløgarkar63.sav; do
    cp "$letters/SAVE/GAME01.SAV" "$letters/SAVE/$save"
    compare "letters-$save" "$letters/SAVE/$save" "$(winpath "$letters/SAVE/$save")" "$work" "${all[@]}"
done
compare letters-relative "$letters/SAVE/täi46.sav" 'SAVE\täi46.sav' "$letters" "${all[@]}"
compare letters-forward-slashes "$letters/SAVE/daløgarkar63.sav" "Z:$letters/SAVE/daløgarkar63.sav" "$work" --ezboard --name
# Through a relative link and a chain of links, both builds save at the file the links
# finally lead to (Wine follows the Linux links), and the links stay.
mkdir -p "$work/out/sheets"
for side in linux windows; do
    echo "an older report" >"$work/out/sheets/linked.$side.csv"
    ln -s "sheets/linked.$side.csv" "$work/out/small-through-a-link.$side.csv"
    ln -s "chained.$side.csv" "$work/out/sheets/first.$side.csv"
    ln -s "sheets/first.$side.csv" "$work/out/small-through-links.$side.csv"
    echo "an older report" >"$work/out/sheets/chained.$side.csv"
done
compare small-through-a-link "$small" "$(winpath "$small")" "$work" "${all[@]}"
compare small-through-links "$small" "$(winpath "$small")" "$work" --name
for side in linux windows; do
    for link in small-through-a-link small-through-links sheets/first; do
        [ -L "$work/out/$link.$side.csv" ] || { echo "DIFFERS  $link.$side.csv is no longer a link"; failures=$((failures + 1)); }
    done
    grep -q "River Line" "$work/out/sheets/linked.$side.csv" && grep -q "River Line" "$work/out/sheets/chained.$side.csv" ||
        { echo "DIFFERS  the $side build did not save at the linked files"; failures=$((failures + 1)); }
done

# The CSV file is never saved over a file the run read, nor over a folder.
ln "$work/small/gui97.txt" "$work/out/gui97-link.csv"
refuse small-onto-its-save "$small" "$small" "${all[@]}"
refuse small-onto-equip97-eqp "$small" "$work/small/equip97.eqp"
refuse small-onto-a-hard-link-to-gui97-txt "$small" "$work/out/gui97-link.csv" --nation
refuse letters-onto-its-campaign-file "$letters/SAVE/täi46.sav" "$letters/SCENARIO/ÄRMEL.CAM"
refuse letters-onto-a-scenario-text "$letters/SAVE/täi46.sav" "$letters/SCENARIO/MÜHLE.txt"
refuse small-onto-a-folder "$small" "$work/small/SAVE"
# The map's picture: both builds save the same SVG bytes, also for titles outside ASCII.
for game in demo:"$demo" letters:"$letters/SAVE/täi46.sav"; do
    name=${game%%:*} efile=${game#*:}
    count=$((count + 1))
    "$linux/tarvik-report" --campaign --svg "$work/out/$name.linux.svg" "$efile" >/dev/null
    wine "$windows/tarvik-report.exe" --campaign --svg "$(winpath "$work/out/$name.windows.svg")" "$(winpath "$efile")" \
        >/dev/null
    if [ -s "$work/out/$name.linux.svg" ] && cmp -s "$work/out/$name.linux.svg" "$work/out/$name.windows.svg"; then
        echo "same     $name-svg ($(wc -c <"$work/out/$name.linux.svg") bytes)"
    else
        echo "DIFFERS  $name-svg"
        failures=$((failures + 1))
    fi
done

# The letters game without its campaign file fails alike.
rm "$letters/SCENARIO/ÄRMEL.CAM"
compare letters-no-campaign "$letters/SAVE/täi46.sav" "$(winpath "$letters/SAVE/täi46.sav")" "$work" "${all[@]}"

# A failing run fails alike: no campaign file.
rm "$work/odd/SCENARIO/CAMPAIGN.CAM"
compare odd-no-campaign "$odd" "$(winpath "$odd")" "$work" "${all[@]}"

echo "$count comparisons, $failures differ"
[ "$failures" = 0 ]
