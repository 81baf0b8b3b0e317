#!/usr/bin/env bash
# test-package.sh BUILD WINDOWS_BUILD DIST: checks the two files that make package wrote.
# The Debian package: its fields and contents, lintian, then installed into a scratch root
# (dpkg-deb -x): the installed tarvik-report gives the build's report on the demo game, the
# manual pages are found and explain every option, the desktop entry and the AppStream
# metainfo validate. The Windows zip: its four files, CR LF texts, programs that need no
# DLL of their own, stripped, with the icon and the version, and the unpacked
# tarvik-report.exe giving the same report under Wine. Then a second `make package` in a
# copy of the source in another folder gives the same bytes of both.
set -euo pipefail

build=$(cd "$1" && pwd)
windows=$(cd "$2" && pwd)
dist=$(cd "$3" && pwd)
source=$(cd "$(dirname "$0")/.." && pwd)

version=$(sed -n 's/^#define TARVIK_VERSION "\(.*\)"$/\1/p' "$build/generated/tarvik_version.h")
app_id=$(sed -n 's/^set(TARVIK_APP_ID "\(.*\)")$/\1/p' "$source/CMakeLists.txt")
deb="$dist/tarvik_${version}_amd64.deb"
zip="$dist/tarvik-$version-windows-x64.zip"
work="$build/test-package"
rm -rf "$work"
mkdir -p "$work"

failures=0
checks=0
# check NAME COMMAND...: runs COMMAND; what it printed is shown when it fails.
check() {
    local name=$1
    shift
    checks=$((checks + 1))
    if "$@" >"$work/check.out" 2>&1; then
        echo "ok       $name"
    else
        echo "FAILED   $name"
        sed 's/^/  /' "$work/check.out"
        failures=$((failures + 1))
    fi
}
equal() { [ "$1" = "$2" ] || { echo "expected: $2"; echo "got:      $1"; return 1; }; }
contains() { grep -qF -- "$2" "$1" || { echo "$1 has no \"$2\""; return 1; }; }
lacks() {
    local status=0
    grep -nE -- "$2" "$1" || status=$?
    [ "$status" = 1 ]
}
# Every line ends with CR LF: as many line feeds as CR LF pairs, and the last byte a LF.
crlf_lines() {
    local lf crlf
    lf=$(tr -cd '\n' <"$1" | wc -c)
    crlf=$(grep -c $'\r$' "$1" || true)
    [ "$lf" -gt 0 ] && [ "$lf" = "$crlf" ] && [ "$(tail -c 1 "$1")" = "" ] ||
        { echo "$1: $lf lines, $crlf of them end with CR LF"; return 1; }
}

demo="$work/demo"
"$build/make-demo-game" "$demo"
efile="$demo/SAVE/DEMO01.SAV"
all=(--name --nation --overstr --killed)
"$build/tarvik-report" "${all[@]}" --csv "$work/build.csv" "$efile" >"$work/build.report"
"$build/tarvik-report" --ezboard "$efile" >"$work/build-ezboard.report"

echo "== $deb"
field() { dpkg-deb --field "$deb" "$1"; }
check "the package is tarvik $version for amd64, section utils, priority optional" \
    equal "$(field Package) $(field Version) $(field Architecture) $(field Section) $(field Priority)" \
    "tarvik $version amd64 utils optional"
field Depends >"$work/depends"
check "its dependencies are read from the programs" contains "$work/depends" libqt6widgets6
dpkg-deb --contents "$deb" >"$work/contents"
owned_by_root() { ! awk '$2 != "root/root"' "$work/contents" | grep .; }
folders_0755() { ! awk '/^d/ && $1 != "drwxr-xr-x"' "$work/contents" | grep .; }
check "every entry belongs to root" owned_by_root
check "every folder is 0755" folders_0755
# lintian, pedantic and with every information tag, as Debian lints: nothing but what the
# overrides explain. Of the overrides, the two whose tags come and go with the code (the
# compiler's text pieces, lintian's list of fortified calls) may be unused.
lintian_clean() {
    lintian --pedantic -I "$deb" >"$work/lintian.out" 2>&1 || true
    cat "$work/lintian.out"
    ! grep -E '^[EWIPX]: ' "$work/lintian.out" |
        grep -v -E ' unused-override (spelling-error-in-binary|hardening-no-fortify-functions) ' | grep -q .
}
check "lintian --pedantic -I reports nothing but what the overrides explain" lintian_clean
# The only tags the package may override, each for its measured reason in a comment
# above it (the file says them).
overrides_allowed() {
    dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/lintian/overrides/tarvik >"$work/overrides"
    ! grep -v '^#' "$work/overrides" | grep -v -x -F -e 'tarvik: shared-library-lacks-prerequisites [usr/bin/tarvik-report]' \
        -e 'tarvik: spelling-error-in-binary * [usr/bin/*]' -e 'tarvik: hardening-no-fortify-functions [usr/bin/tarvik]' | grep .
}
check "the overrides name only the static PIE, the compiler's text pieces and lintian's list of fortified calls" overrides_allowed
overrides_explained() {
    awk '/^#/ { said = 1; next } /^tarvik:/ { if (!said) { print "no reason above: " $0; bad = 1 } said = 0 } END { exit bad }' "$work/overrides"
}
check "each override has its reason in a comment above it" overrides_explained
check "apt would install it here (a simulated install)" apt-get install --simulate "$deb"

root="$work/root"
dpkg-deb -x "$deb" "$root"
installs() {
    local file
    for file in usr/bin/tarvik usr/bin/tarvik-report usr/share/man/man1/tarvik.1.gz \
        usr/share/man/man1/tarvik-report.1.gz usr/share/doc/tarvik/copyright usr/share/doc/tarvik/changelog.gz \
        "usr/share/applications/$app_id.desktop" "usr/share/metainfo/$app_id.metainfo.xml" \
        "usr/share/icons/hicolor/scalable/apps/$app_id.svg" \
        "usr/share/icons/hicolor/"{16x16,32x32,48x48,64x64,128x128,256x256}"/apps/$app_id.png"; do
        [ -f "$root/$file" ] || { echo "no $file"; return 1; }
    done
}
check "it installs the programs, manual pages, documents, menu entry, metainfo and icons" installs
file "$root/usr/bin/tarvik" "$root/usr/bin/tarvik-report" >"$work/file"
check "the programs are stripped" lacks "$work/file" 'not stripped'
check "tarvik-report is a static PIE" contains "$work/file" "tarvik-report: ELF 64-bit LSB pie executable"
check "... linked statically" contains "$work/file" "static-pie linked"
no_comment_section() { ! readelf -S "$root/usr/bin/tarvik" "$root/usr/bin/tarvik-report" | grep -F .comment; }
check "the programs have no .comment section" no_comment_section
hardened() {
    local program=$1
    readelf -d "$program" | grep -q 'BIND_NOW' || { echo "$program: not bound now"; return 1; }
    readelf -lW "$program" | grep -q 'GNU_RELRO' || { echo "$program: no RELRO"; return 1; }
}
check "the window is linked with RELRO and bound now" hardened "$root/usr/bin/tarvik"
check "the window calls the fortified functions" test -n "$(nm -D "$root/usr/bin/tarvik" | grep -v __stack_chk | grep '_chk@')"

installed="$root/usr/bin/tarvik-report"
check "the installed tarvik-report prints its name and version" equal "$("$installed" --version)" "tarvik-report $version"
"$installed" "${all[@]}" --csv "$work/installed.csv" "$efile" >"$work/installed.report" || true
"$installed" --ezboard "$efile" >"$work/installed-ezboard.report" || true
check "the installed tarvik-report writes the build's report of the demo game" \
    cmp "$work/installed.report" "$work/build.report"
check "... and the build's CSV file" cmp "$work/installed.csv" "$work/build.csv"
check "... and with --ezboard the build's report" cmp "$work/installed-ezboard.report" "$work/build-ezboard.report"

no_man_warnings() { [ -z "$(man --warnings -E UTF-8 -l -Tutf8 -Z "$1" 2>&1 >/dev/null)" ]; }
for program in tarvik-report tarvik; do
    page="$root/usr/share/man/man1/$program.1.gz"
    check "man $program finds the installed page" equal "$(MANPATH="$root/usr/share/man" man -w "$program")" "$page"
    check "the page of $program has nothing that man warns about" no_man_warnings "$page"
    LC_ALL=C.UTF-8 MANWIDTH=200 man -E ascii -l "$page" 2>/dev/null | col -b >"$work/$program.man"
done
for option in $("$installed" --help | grep -o -- '--[a-z]\+' | sort -u); do
    check "the page of tarvik-report explains $option" contains "$work/tarvik-report.man" "$option"
done
# The window's --help and --version need no display; a tree whose window has none skips.
if grep -q -- '"--version"' "$source"/app/*.cpp; then
    window="$root/usr/bin/tarvik"
    check "the installed tarvik prints its name and version without a display" \
        equal "$(env -u DISPLAY -u WAYLAND_DISPLAY timeout 60 "$window" --version)" "tarvik $version"
    for option in $(env -u DISPLAY -u WAYLAND_DISPLAY timeout 60 "$window" --help | grep -o -- '--[a-z]\+' | sort -u); do
        check "the page of tarvik explains $option" contains "$work/tarvik.man" "$option"
    done
else
    echo "SKIPPED  tarvik --help and --version: this tree's window has neither"
fi
for part in "EXIT STATUS" "FILES" "DIAGNOSTICS" "No core units" "Error! Check your e-file!" \
    "Could not save the CSV file." "cannot be opened" "equip97.eqp" "SCENARIO"; do
    check "the page of tarvik-report has \"$part\"" contains "$work/tarvik-report.man" "$part"
    check "the page of tarvik has \"$part\"" contains "$work/tarvik.man" "$part"
done

desktop="$root/usr/share/applications/$app_id.desktop"
check "desktop-file-validate accepts the desktop entry" desktop-file-validate "$desktop"
check "the entry starts tarvik on a file" contains "$desktop" "Exec=tarvik %f"
check "the entry is in one main category, Game, as a strategy game" contains "$desktop" "Categories=Game;StrategyGame;"
check "desktop-file-validate gives not even a hint about it" test -z "$(desktop-file-validate "$desktop" 2>&1)"
check "the package names no homepage" test -z "$(field Homepage)"
check "the metainfo names no homepage" lacks "$root/usr/share/metainfo/$app_id.metainfo.xml" "<url"
check "the entry names no MIME type (saves have none)" lacks "$desktop" '^MimeType='
check "its icon is the one installed" contains "$desktop" "Icon=$app_id"

# appstreamcli fails on errors and on warnings; none is allowed.
allowed_warnings=""
metainfo="$root/usr/share/metainfo/$app_id.metainfo.xml"
# appstream_accepts validate|validate-tree PATH
appstream_accepts() {
    local status=0 tag tags
    appstreamcli "$1" --no-net "$2" >"$work/appstream.out" 2>&1 || status=$?
    cat "$work/appstream.out"
    [ "$status" = 0 ] && return 0
    ! grep -q '^E:' "$work/appstream.out" || return 1
    tags=$(awk '$1 == "W:" { print $3 }' "$work/appstream.out")
    [ -n "$tags" ] || return 1
    for tag in $tags; do
        [[ " $allowed_warnings " == *" $tag "* ]] || return 1
    done
}
check "appstreamcli validate --no-net accepts the metainfo" appstream_accepts validate "$metainfo"
check "appstreamcli validate-tree --no-net accepts the installed tree (metainfo, entry, icons)" \
    appstream_accepts validate-tree "$root"

zcat "$root/usr/share/doc/tarvik/changelog.gz" | head -n 1 >"$work/changelog.top"
grep -m 1 '<release ' "$metainfo" >"$work/metainfo.release"
check "the changelog's newest entry is $version" contains "$work/changelog.top" "tarvik ($version)"
check "the metainfo's newest release is $version" contains "$work/metainfo.release" "version=\"$version\""
copyright_holds_licence() {
    local copyright="$root/usr/share/doc/tarvik/copyright"
    grep -qF "Copyright: $(sed -n 's/^Copyright (c) //p' "$source/LICENSE")" "$copyright" || return 1
    sed -n '/^License: Expat$/,$p' "$copyright" | tail -n +2 | sed 's/^ //; s/^\.$//' | cmp - <(tail -n +5 "$source/LICENSE")
}
check "the copyright file holds LICENSE" copyright_holds_licence

echo "== $zip"
if ! ninja -C "$windows" -t query tarvik.exe >/dev/null 2>&1; then
    echo "SKIPPED  the Windows zip: the Windows build in $windows has no tarvik.exe target, so make package made no zip"
else
    check "make package wrote the zip" test -f "$zip"
    unpacked="$work/zip"
    mkdir -p "$unpacked"
    unzip -q "$zip" -d "$unpacked" || true
    check "the zip holds tarvik.exe, tarvik-report.exe, README.txt and LICENSE.txt, nothing else" \
        equal "$(unzip -Z1 "$zip" | sort | tr '\n' ' ')" "LICENSE.txt README.txt tarvik-report.exe tarvik.exe "
    windows_dlls_only() {
        local dlls
        dlls=$(x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/.*DLL Name: //p')
        echo "$dlls"
        [ -n "$dlls" ] && ! grep -qiE '^(lib|qt)' <<<"$dlls"
    }
    for program in tarvik.exe tarvik-report.exe; do
        check "$program needs no DLL but Windows' own" windows_dlls_only "$unpacked/$program"
    done
    x86_64-w64-mingw32-objdump -h "$unpacked/tarvik.exe" "$unpacked/tarvik-report.exe" >"$work/zip-sections"
    file "$unpacked/tarvik.exe" "$unpacked/tarvik-report.exe" >"$work/zip-file"
    check "both programs are stripped" equal "$(grep -c 'stripped to external PDB' "$work/zip-file")" 2
    major_minor_patch=$(sed 's/\./, /g' <<<"$version")
    for program in tarvik tarvik-report; do
        x86_64-w64-mingw32-windres -i "$unpacked/$program.exe" -O rc >"$work/$program.rc" 2>&1 || true
        check "$program.exe carries the icon" contains "$work/$program.rc" "RT_GROUP_ICON"
        check "... and the version $version" contains "$work/$program.rc" "FILEVERSION $major_minor_patch, 0"
        check "... under its own name" contains "$work/$program.rc" "VALUE \"OriginalFilename\", \"$program.exe\""
    done
    sed 's/$/\r/' "$source/LICENSE" >"$work/LICENSE.crlf"
    check "LICENSE.txt is LICENSE with CR LF line ends" cmp "$unpacked/LICENSE.txt" "$work/LICENSE.crlf"
    check "README.txt ends every line with CR LF" crlf_lines "$unpacked/README.txt"
    check "README.txt holds the part for Windows players" contains "$unpacked/README.txt" "Tarvik on Windows"
    check "... with what the messages mean and what to do" contains "$unpacked/README.txt" "The messages, and what to do"
    check "... and stops before building" lacks "$unpacked/README.txt" $'^Building and running\r?$'
    check "README.txt names no build tool and no Debian" "$source/packaging/check-players-readme" "$unpacked/README.txt"
    check "README.txt shows a command line that a command prompt takes" \
        contains "$unpacked/README.txt" '    tarvik.exe "C:\Games\Campaign\SAVE\GAME01.SAV"'
    check "README.txt has no Markdown markup left" lacks "$unpacked/README.txt" '^#|`|\*\*|\]\(|^ *\|'

    export WINEPREFIX="$windows/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LANG=C.UTF-8
    mkdir -p "$WINEPREFIX"
    wineserver -p
    trap 'wineserver -k || true' EXIT
    wine wineboot </dev/null >/dev/null 2>&1
    winefile=$(printf 'Z:%s' "$efile" | tr '/' '\\')
    wine "$unpacked/tarvik-report.exe" --version >"$work/wine-version.out" 2>&1 || true
    check "the unpacked tarvik-report.exe prints its name and version" \
        equal "$(cat "$work/wine-version.out")" "tarvik-report $version"
    wine "$unpacked/tarvik-report.exe" "${all[@]}" "$winefile" >"$work/wine.report" 2>"$work/wine.err" || true
    check "the unpacked tarvik-report.exe writes the build's report of the demo game under Wine" \
        cmp "$work/wine.report" "$work/build.report"
fi

echo "== a second make package, in a copy of the source in another folder"
second="$work/second-source"
rm -rf "$second"
mkdir -p "$second"
git -C "$source" ls-files -z --cached --others --exclude-standard |
    (cd "$source" && tar --null --files-from=- --ignore-failed-read -cf - 2>/dev/null) | tar -xf - -C "$second"
if make -C "$second" package JOBS="${JOBS:-2}" SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:?}" >"$work/second.log" 2>&1; then
    check "the second .deb is the same bytes" cmp "$second/dist/$(basename "$deb")" "$deb"
    if [ -f "$zip" ]; then
        check "the second .zip is the same bytes" cmp "$second/dist/$(basename "$zip")" "$zip"
    fi
else
    second_failed() { tail -n 30 "$work/second.log"; return 1; }
    check "the second make package succeeds (its log: $work/second.log)" second_failed
fi

echo "$((checks - failures)) of $checks checks passed"
[ "$failures" = 0 ]
