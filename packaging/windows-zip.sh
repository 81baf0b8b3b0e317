#!/usr/bin/env bash
# windows-zip.sh WINDOWS_BUILD DIST: writes DIST/tarvik-VERSION-windows-x64.zip from the
# MinGW-w64 build: tarvik.exe, tarvik-report.exe, README.txt (the players' guide,
# docs/players.md, as plain text) and LICENSE.txt, both with CR LF line ends. The programs are
# linked statically, so the zip holds no DLL. A Windows build that has no tarvik.exe
# target at all (a tree without the Windows window) makes no zip, and says so.
set -euo pipefail

build=$(cd "$1" && pwd)
mkdir -p "$2"
dist=$(cd "$2" && pwd)
source=$(cd "$(dirname "$0")/.." && pwd)

version=$(sed -n 's/^#define TARVIK_VERSION "\(.*\)"$/\1/p' "$build/generated/tarvik_version.h")
[ -n "$version" ] || { echo "windows-zip: no version in $build/generated/tarvik_version.h" >&2; exit 1; }
zip="$dist/tarvik-$version-windows-x64.zip"

if ! ninja -C "$build" -t query tarvik.exe >/dev/null 2>&1; then
    echo "windows-zip: SKIPPED: the Windows build in $build has no tarvik.exe target, so $zip is not made"
    exit 0
fi
for program in tarvik.exe tarvik-report.exe; do
    [ -f "$build/$program" ] || { echo "windows-zip: $build/$program is missing (make windows builds it)" >&2; exit 1; }
done

staging="$build/zip"
rm -rf "$staging"
mkdir -p "$staging"
cp "$build/tarvik.exe" "$build/tarvik-report.exe" "$staging/"
"$source/packaging/readme-to-text" <"$source/docs/players.md" >"$staging/README.txt"
sed 's/\r$//; s/$/\r/' "$source/LICENSE" >"$staging/LICENSE.txt"
# The same bytes from every build of one commit: the files' times are SOURCE_DATE_EPOCH's
# (when set), written as UTC, with no extra fields.
if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
    touch --date="@$SOURCE_DATE_EPOCH" "$staging"/*
fi
rm -f "$zip"
(cd "$staging" && TZ=UTC zip -q -X "$zip" tarvik.exe tarvik-report.exe README.txt LICENSE.txt)
echo "windows-zip: $zip"
