#!/bin/sh
# Prints the time of the commit the sources come from, in seconds since 1970:
# the one date that every build of them stamps on what it makes (the release
# date in the AppStream metainfo and the manual page, the files inside the
# Debian package, the site's font and the zip), so that two builds of the
# same commit give the same bytes, whenever and wherever they run.
#
#   packaging/source-date-epoch.sh
#
# Taken from, in this order:
#   1. SOURCE_DATE_EPOCH, when it is set (the reproducible-builds convention);
#   2. a release tarball: `git archive` wrote its commit's time into this
#      very script (export-subst in .gitattributes) on the line below;
#   3. a git checkout of the game: the time of its HEAD commit;
#   4. anything else (a copy without .git): the time of the latest entry of
#      packaging/changelog, the maintainer's own date of the release.
set -eu
archived='$Format:%ct$'

fail() {
    printf 'source-date-epoch: %s\n' "$*" >&2
    exit 1
}
is_time() { case $1 in '' | *[!0-9]*) return 1 ;; *) return 0 ;; esac; }

root=$(cd "$(dirname "$0")/.." && pwd -P)

if [ -n "${SOURCE_DATE_EPOCH+set}" ]; then
    is_time "$SOURCE_DATE_EPOCH" || fail "SOURCE_DATE_EPOCH is '$SOURCE_DATE_EPOCH', not a number of seconds"
    echo "$SOURCE_DATE_EPOCH"
    exit 0
fi
if is_time "$archived"; then
    echo "$archived"
    exit 0
fi
# Only the game's own checkout: a copy unpacked inside some other repository
# must not take that repository's time.
if command -v git >/dev/null 2>&1 &&
    [ "$(git -C "$root" rev-parse --show-toplevel 2>/dev/null)" = "$root" ]; then
    git -C "$root" log -1 --format=%ct
    exit 0
fi
changed=$(sed -n 's/^ -- .*>  //p' "$root/packaging/changelog" | head -n 1)
[ -n "$changed" ] || fail "packaging/changelog has no entry with a date"
date -u -d "$changed" +%s 2>/dev/null || fail "cannot read the date '$changed' of packaging/changelog"
