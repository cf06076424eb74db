#!/usr/bin/env bash
# Checks that every place that writes the game's version agrees with
# VERSION, the one place it is set: the Debian changelog, the game's own
# title text (the desktop window's and the web page's), the file names the
# documentation and ./dev speak of and, given a configured build folder,
# the AppStream metainfo and the manual page made there. Prints the first
# disagreement on one line and exits 1; prints nothing and exits 0 when all
# agree.
#
#   packaging/check-version.sh [BUILD_DIR]
#
# Run by ctest (release.version) and by ./dev release before it builds.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-}

disagree() {
    printf 'check-version: %s\n' "$*" >&2
    exit 1
}

version=$(head -n 1 "$root/VERSION" 2>/dev/null) || disagree "no VERSION file"
[[ "$version" =~ ^[0-9]+(\.[0-9]+)+$ ]] || disagree "VERSION holds '$version', not a version such as 1.00"

# The changelog's first line: zorukaminan (UPSTREAM-REVISION) DISTRIBUTION; ...
changelog=$(head -n 1 "$root/packaging/changelog")
[[ "$changelog" =~ ^zorukaminan\ \(([^\)]*)-[0-9]+\) ]] ||
    disagree "cannot read the version in the first line of packaging/changelog: $changelog"
[ "${BASH_REMATCH[1]}" = "$version" ] ||
    disagree "VERSION says $version but packaging/changelog says ${BASH_REMATCH[1]}"

# The game's title text is the game's own: the name, an ideographic space,
# the fullwidth letters ｖｅｒ, then the version.
title="ゾルカミナン　ｖｅｒ$version"
desktop_title=$(sed -n 's/.*kWindowTitle = "\(.*\)";.*/\1/p' "$root/ui/desktop/game_window.h")
[ -n "$desktop_title" ] || disagree "cannot find the window title (kWindowTitle) in ui/desktop/game_window.h"
[ "$desktop_title" = "$title" ] ||
    disagree "the window title is '$desktop_title' in ui/desktop/game_window.h, not '$title' (VERSION $version)"
page_title=$(sed -n 's:.*<title>\(.*\)</title>.*:\1:p' "$root/web/site/index.html")
[ "$page_title" = "$title" ] ||
    disagree "the page title is '$page_title' in web/site/index.html, not '$title' (VERSION $version)"

# Everything else that writes the title out (the tests that read it off the
# window and the page) follows the same version.
while IFS= read -r written; do
    [ "$written" = "ｖｅｒ$version" ] || disagree "a file writes the title with ${written}, not ｖｅｒ$version"
done < <(grep -rhoE --exclude-dir='build*' --exclude-dir=.git --exclude-dir=node_modules --exclude-dir=dist \
    'ｖｅｒ[0-9]+(\.[0-9]+)+' "$root" | sort -u)

# Every artefact named in the documentation and in ./dev: the package
# zorukaminan_VERSION-REVISION_ARCH.deb, zorukaminan-VERSION-web.zip and
# zorukaminan-VERSION.tar.gz.
for file in README.md HACKING.md dev packaging/LINTIAN-NOTES.md; do
    [ -f "$root/$file" ] || continue
    while IFS= read -r named; do
        [ "${named#zorukaminan?}" = "$version" ] ||
            disagree "$file names ${named}…, not version $version"
    done < <(grep -oE 'zorukaminan[_-][0-9]+(\.[0-9]+)+' "$root/$file")
done

[ -n "$build" ] || exit 0
metainfo="$build/packaging/io.github.zorukaminan.Zorukaminan.metainfo.xml"
manual="$build/packaging/zorukaminan.6"
[ -f "$metainfo" ] && [ -f "$manual" ] || disagree "no metainfo or manual page in $build/packaging (configure with the UI on)"
release=$(grep -oE '<release version="[^"]*" date="[^"]*"' "$metainfo")
[[ "$release" =~ version=\"([^\"]*)\"\ date=\"([0-9]{4}-[0-9]{2}-[0-9]{2})\" ]] ||
    disagree "no release with a version and a date in $metainfo"
[ "${BASH_REMATCH[1]}" = "$version" ] ||
    disagree "VERSION says $version but the metainfo's release is ${BASH_REMATCH[1]}"
date=${BASH_REMATCH[2]}
th=$(grep -m 1 '^\.TH ' "$manual")
[ "$th" = ".TH ZORUKAMINAN 6 $date \"zorukaminan $version\" \"Games\"" ] ||
    disagree "the manual page says '$th', not version $version of $date"
exit 0
