#!/usr/bin/env bash
# The release as ./dev release makes it:
#
#  1. bad input: an unclean work tree, or a version that disagrees with the
#     changelog or the game's title, stops ./dev release with one line and
#     status 1 before it builds or writes anything (a table of cases, run in
#     a scratch copy of this checkout);
#  2. the date stamped on everything comes from the commit, from a release
#     tarball, from the changelog or from SOURCE_DATE_EPOCH (a table of
#     cases), and a configured build's metainfo and manual page carry the
#     commit's date, not today's;
#  3. the artefacts, built afresh: the package is byte for byte the one
#     ./dev deb makes in $DEB_DIR, the zip the one made from the site
#     ./dev web builds in $WEB_DIR, the Windows zip the one made from the
#     Windows build in $WINDOWS_DIR (./dev test's), and the tarball the same
#     when made again in another time zone with another umask; what each
#     holds (the Windows zip: exactly its files, under 4 MB, the program
#     importing only Windows' own DLLs and those beside it); the checksums
#     and the release notes;
#  4. the tarball builds: unpacked into an empty folder outside any
#     checkout, with no git and no ./dev, `cmake -S . -B build && cmake
#     --build build && ctest --test-dir build -LE xvfb` passes.
#
#   tests/release/release_test.sh
#
# Run by ./dev test after the package's test. The tarball is made from the
# commit HEAD: changes not yet committed are not in it.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
DEB_DIR=${DEB_DIR:-build-deb}
WEB_DIR=${WEB_DIR:-build-web}
WINDOWS_DIR=${WINDOWS_DIR:-build-windows}
BUILD_DIR=${BUILD_DIR:-build}
RELEASE_DIR=${RELEASE_DIR:-build-release}
VERSION=$(head -n 1 "$ROOT/VERSION")
JOBS=$(nproc)

step() { printf 'release_test: %s\n' "$*"; }
# CPU seconds (user + system) of everything this script has run so far, in
# CPU: with the wall time, what each part costs a machine, busy or not.
# (`times` must run in this shell, not a subshell, to see its children.)
cpu_now() {
    times >"$WORK/times"
    CPU=$(tail -n 1 "$WORK/times" | tr 'ms' '  ' | awk '{ printf "%.0f", $1 * 60 + $2 + $3 * 60 + $4 }')
}
fail() {
    printf 'release_test: FAIL: %s\n' "$*" >&2
    exit 1
}

WORK=$(mktemp -d)
finish() {
    local status=$?
    if [ $status -eq 0 ]; then
        rm -rf "$WORK"
    else
        printf 'release_test: the work folder is %s\n' "$WORK" >&2
    fi
}
trap finish EXIT

# A commit of its own for the scratch checkouts, dated long ago, so that a
# date taken from the clock is told from the commit's.
export GIT_AUTHOR_NAME=release_test GIT_AUTHOR_EMAIL=release_test@example.invalid
export GIT_COMMITTER_NAME=release_test GIT_COMMITTER_EMAIL=release_test@example.invalid
export GIT_AUTHOR_DATE=2001-02-03T04:05:06Z GIT_COMMITTER_DATE=2001-02-03T04:05:06Z
SCRATCH_TIME=981173106
SCRATCH_DAY=2001-02-03

# The files of this checkout as they are now (committed or not, but none
# that git ignores), in folder $1.
copy_tree() {
    mkdir -p "$1"
    (cd "$ROOT" && git ls-files -z --cached --others --exclude-standard |
        tar --null --no-recursion --ignore-failed-read -T - -cf -) | tar -xf - -C "$1"
}

START=$SECONDS

# ---- 1. bad input --------------------------------------------------------------
SCRATCH=$WORK/scratch
copy_tree "$SCRATCH"
git -C "$SCRATCH" init -q
git -C "$SCRATCH" add -A
git -C "$SCRATCH" commit -q -m "the release"
BASE=$(git -C "$SCRATCH" rev-parse HEAD)

# Anything the release would build with fails loudly and leaves a mark.
STUBS=$WORK/stubs
mkdir -p "$STUBS"
for tool in cmake emcmake; do
    printf '#!/bin/sh\necho "%s ran" >>"%s/built"\necho "release_test: %s must not run" >&2\nexit 1\n' \
        "$tool" "$WORK" "$tool" >"$STUBS/$tool"
    chmod +x "$STUBS/$tool"
done

commit() { git -C "$SCRATCH" commit -q -am "$1"; }
# Each case: a name, what it does to the scratch checkout, and words its one
# line must hold.
CASES=(
    "a changed file|echo >>README.md|the work tree is not clean"
    "a staged new file|echo new >new.txt && git add new.txt|the work tree is not clean"
    "an untracked file|echo stray >stray.txt|the work tree is not clean"
    "VERSION ahead of the changelog|echo 1.01 >VERSION && commit v|VERSION says 1.01 but packaging/changelog says $VERSION"
    "the changelog ahead of VERSION|sed -i '1s/($VERSION-/(9.99-/' packaging/changelog && commit c|VERSION says $VERSION but packaging/changelog says 9.99"
    "no version in VERSION|echo 'one point oh' >VERSION && commit v|not a version such as 1.00"
    "the window title's version|sed -i 's/ｖｅｒ$VERSION/ｖｅｒ9\\.99/' ui/desktop/game_window.h && commit t|the window title is"
    "the page title's version|sed -i 's/ｖｅｒ$VERSION/ｖｅｒ9\\.99/' web/site/index.html && commit t|the page title is"
    "another version in the README|sed -i 's/zorukaminan_$VERSION-/zorukaminan_9.99-/' README.md && commit r|README.md names zorukaminan_9.99"
    "not a git checkout|rm -rf .git|not a git checkout"
)
step "./dev release refuses bad input (${#CASES[@]} cases)"
for case in "${CASES[@]}"; do
    IFS='|' read -r name change words <<<"$case"
    git -C "$SCRATCH" reset -q --hard "$BASE"
    git -C "$SCRATCH" clean -q -f -d
    rm -rf "$SCRATCH/dist" "$SCRATCH/build-release" "$WORK/built"
    # A release made before: it stays as it was.
    mkdir -p "$SCRATCH/dist"
    echo "the last release" >"$SCRATCH/dist/SHA256SUMS"
    [ "$name" = "not a git checkout" ] && cp -a "$SCRATCH/.git" "$WORK/scratch.git"
    (cd "$SCRATCH" && eval "$change") >/dev/null
    status=0
    PATH=$STUBS:$PATH bash "$SCRATCH/dev" release >"$WORK/out" 2>"$WORK/err" || status=$?
    [ "$name" = "not a git checkout" ] && mv "$WORK/scratch.git" "$SCRATCH/.git"
    [ $status -eq 1 ] || fail "$name: ./dev release ended with status $status: $(cat "$WORK/err")"
    [ "$(wc -l <"$WORK/err")" -eq 1 ] && [ ! -s "$WORK/out" ] ||
        fail "$name: not one line on stderr and nothing else:$(printf '\n'; cat "$WORK/out" "$WORK/err")"
    line=$(cat "$WORK/err")
    [[ "$line" == "dev: release: "*"$words"* ]] || fail "$name: the line is '$line', not about '$words'"
    [ ! -e "$WORK/built" ] && [ ! -e "$SCRATCH/build-release" ] || fail "$name: ./dev release began to build"
    [ "$(ls -A "$SCRATCH/dist")" = SHA256SUMS ] && [ "$(cat "$SCRATCH/dist/SHA256SUMS")" = "the last release" ] ||
        fail "$name: ./dev release touched dist/"
    step "  $name: $line"
done
git -C "$SCRATCH" reset -q --hard "$BASE"
git -C "$SCRATCH" clean -q -f -d
rm -rf "$SCRATCH/dist"

# ---- 2. the date ---------------------------------------------------------------
step "the date of the sources (packaging/source-date-epoch.sh)"
CHANGELOG_TIME=$(dpkg-parsechangelog -l "$SCRATCH/packaging/changelog" -STimestamp)
git -C "$SCRATCH" archive --format=tar --prefix=unpacked/ HEAD | tar -xf - -C "$WORK"
mkdir -p "$SCRATCH/build-nested"
git -C "$SCRATCH" archive --format=tar --prefix=unpacked/ HEAD | tar -xf - -C "$SCRATCH/build-nested"
copy_tree "$WORK/copy"
cp -r "$WORK/copy" "$SCRATCH/build-nested/copy"
# name | folder | SOURCE_DATE_EPOCH (- for unset) | the time it must give
DATE_CASES=(
    "a git checkout: its HEAD commit|$SCRATCH|-|$SCRATCH_TIME"
    "SOURCE_DATE_EPOCH set: that|$SCRATCH|1234567890|1234567890"
    "a release tarball: the commit it was made from|$WORK/unpacked|-|$SCRATCH_TIME"
    "a tarball inside another checkout: still its own commit|$SCRATCH/build-nested/unpacked|-|$SCRATCH_TIME"
    "a copy without .git: the changelog's date|$WORK/copy|-|$CHANGELOG_TIME"
    "a copy inside another checkout: not that checkout's commit|$SCRATCH/build-nested/copy|-|$CHANGELOG_TIME"
)
for case in "${DATE_CASES[@]}"; do
    IFS='|' read -r name folder epoch expected <<<"$case"
    if [ "$epoch" = - ]; then
        got=$(env -u SOURCE_DATE_EPOCH sh "$folder/packaging/source-date-epoch.sh")
    else
        got=$(SOURCE_DATE_EPOCH=$epoch sh "$folder/packaging/source-date-epoch.sh")
    fi
    [ "$got" = "$expected" ] || fail "$name: got '$got', not $expected"
    step "  $name: $got"
done
if SOURCE_DATE_EPOCH=yesterday sh "$SCRATCH/packaging/source-date-epoch.sh" >/dev/null 2>"$WORK/err"; then
    fail "SOURCE_DATE_EPOCH=yesterday was taken"
fi
step "  SOURCE_DATE_EPOCH not a number: refused ($(cat "$WORK/err"))"

# What a build makes of it: the metainfo's release and the manual page.
for folder in "$SCRATCH" "$WORK/unpacked"; do
    env -u SOURCE_DATE_EPOCH cmake -S "$folder" -B "$folder/build-date" -DZK_BUILD_TESTS=OFF -DZK_BUILD_BENCH=OFF \
        >"$WORK/configure.log" 2>&1 || { cat "$WORK/configure.log" >&2; fail "cannot configure $folder"; }
    grep -q "<release version=\"$VERSION\" date=\"$SCRATCH_DAY\"/>" \
        "$folder/build-date/packaging/io.github.zorukaminan.Zorukaminan.metainfo.xml" ||
        fail "the metainfo configured in $folder does not give release $VERSION the commit's date $SCRATCH_DAY"
    grep -q "^\.TH ZORUKAMINAN 6 $SCRATCH_DAY \"zorukaminan $VERSION\"" "$folder/build-date/packaging/zorukaminan.6" ||
        fail "the manual page configured in $folder does not carry $SCRATCH_DAY and $VERSION"
done
step "  a checkout and its tarball, configured: release $VERSION of $SCRATCH_DAY in the metainfo and the manual page"
cpu_now
step "bad input and dates: $((SECONDS - START)) s, CPU $CPU s"

# ---- 3. the artefacts ----------------------------------------------------------
LAP=$SECONDS
cpu_now
LAP_CPU=$CPU
[ -z "$(git -C "$ROOT" status --porcelain)" ] ||
    step "note: the work tree has changes; the tarball is made from HEAD without them"
step "./dev deb and ./dev web build, then the release in a fresh $RELEASE_DIR/"
(cd "$ROOT" && DEB_DIR=$DEB_DIR ./dev deb >"$WORK/deb.log" 2>&1) || { tail -n 30 "$WORK/deb.log" >&2; fail "./dev deb failed"; }
(cd "$ROOT" && WEB_DIR=$WEB_DIR ./dev web build >"$WORK/web.log" 2>&1) || { tail -n 30 "$WORK/web.log" >&2; fail "./dev web build failed"; }
OUT=$ROOT/$RELEASE_DIR/dist
# The release is compiled without the compiler cache, ./dev deb with it:
# the two packages compared below are then one made by the compiler itself
# and one that ccache may have handed back whole.
(
    cd "$ROOT"
    export RELEASE_DIR CCACHE_DISABLE=1
    # shellcheck source=../../dev
    source ./dev
    release_build "$OUT"
) >"$WORK/release.log" 2>&1 || { tail -n 30 "$WORK/release.log" >&2; fail "the release build failed"; }

DEB=zorukaminan_${VERSION}-1_$(dpkg --print-architecture).deb
ZIP=zorukaminan-$VERSION-web.zip
WINZIP=zorukaminan-$VERSION-windows-x64.zip
TARBALL=zorukaminan-$VERSION.tar.gz
[ "$(ls "$OUT" | LC_ALL=C sort)" = "$(printf '%s\n' RELEASE-NOTES.md SHA256SUMS "$DEB" "$ZIP" "$WINZIP" "$TARBALL" | LC_ALL=C sort)" ] ||
    fail "the release holds: $(ls "$OUT" | tr '\n' ' ')"

step "reproducible"
cmp "$OUT/$DEB" "$ROOT/$DEB_DIR/$DEB" || fail "the release's package is not the one ./dev deb made in $DEB_DIR"
step "  $DEB: the same bytes as ./dev deb's in $DEB_DIR/ (compiled without the compiler cache and through it)"
# The same site and commit packed again elsewhere: another time zone, umask
# and locale, and the files' own times changed.
mkdir -p "$WORK/again/site"
cp -r "$ROOT/$WEB_DIR/site/." "$WORK/again/site/"
find "$WORK/again/site" -exec touch -d '2030-01-01 12:00' {} +
(
    cd "$ROOT"
    umask 077
    export TZ=Pacific/Kiritimati LC_ALL=C.UTF-8 SOURCE_DATE_EPOCH
    SOURCE_DATE_EPOCH=$(packaging/source-date-epoch.sh)
    /usr/bin/python3 packaging/zip-site.py "$WORK/again/site" "$WORK/again/$ZIP"
    # shellcheck source=../../dev
    source ./dev
    release_tarball "$VERSION" "$WORK/again/$TARBALL"
)
cmp "$OUT/$ZIP" "$WORK/again/$ZIP" || fail "the zip of the site ./dev web built in $WEB_DIR differs from the release's"
step "  $ZIP: the same bytes from the site ./dev web built in $WEB_DIR/"
cmp "$OUT/$TARBALL" "$WORK/again/$TARBALL" || fail "the tarball made again differs"
step "  $TARBALL: the same bytes made again"
# The Windows program built in another folder, through ccache (./dev
# test's, with its test helpers), brought up to date as ./dev deb and ./dev
# web build bring theirs (its configuration takes the commit's time), its
# files zipped again there.
(
    cd "$ROOT"
    export SOURCE_DATE_EPOCH
    SOURCE_DATE_EPOCH=$(packaging/source-date-epoch.sh)
    # shellcheck source=../../dev
    source ./dev
    windows_build "$WINDOWS_DIR" "$BUILD_DIR" -DZK_BUILD_TESTS=ON
    windows_zip "$WINDOWS_DIR" "$WORK/again/$WINZIP"
) >"$WORK/windows.log" 2>&1 || { tail -n 30 "$WORK/windows.log" >&2; fail "the Windows build in $WINDOWS_DIR failed"; }
cmp "$OUT/$WINZIP" "$WORK/again/$WINZIP" || fail "the Windows zip made from $WINDOWS_DIR differs from the release's"
step "  $WINZIP: the same bytes from the Windows build in $WINDOWS_DIR/ (compiled without the compiler cache and through it)"

step "what they hold"
# Every font goes with its licence.
fonts_have_licences() {
    local tree=$1 font
    while IFS= read -r font; do
        grep -qs "IPA Font License Agreement v1.0" "$(dirname "$font")/LICENSE.txt" ||
            fail "$font has no IPA Font License beside it"
    done < <(find "$tree" -type f \( -name '*.woff2' -o -name '*.woff' -o -name '*.ttf' -o -name '*.otf' \))
}
unzip -Z1 "$OUT/$ZIP" >"$WORK/zip.list"
grep -qx index.html "$WORK/zip.list" || fail "the zip has no index.html at its top"
! grep -E '^/|(^|/)\.\.(/|$)' "$WORK/zip.list" || fail "the zip holds paths that are not relative"
mkdir -p "$WORK/zip"
unzip -q "$OUT/$ZIP" -d "$WORK/zip"
cmp "$WORK/zip/LICENSE.txt" "$ROOT/LICENSE" || fail "the zip's LICENSE.txt is not the game's LICENSE"
fonts_have_licences "$WORK/zip"
# A page uploaded to a portal lives in a folder of its own: a link from the
# server's root would miss.
if grep -rnE "(href|src|action)=[\"']/|url\([\"']?/|\"(start_url|scope|src)\": *\"/|register\([\"']/" \
    --include='*.html' --include='*.css' --include='*.js' --include='*.json' --include='*.webmanifest' "$WORK/zip"; then
    fail "the site links to the web server's root"
fi
step "  $ZIP: $(wc -l <"$WORK/zip.list") files, index.html at the top, relative links, LICENSE.txt and the font's licence"

# The Windows zip: exactly these files, at its top.
WINDOWS_FILES=(
    LICENSE.txt README.txt SDL2.dll SDL2_ttf.dll libfreetype.dll zorukaminan.exe
    fonts/LICENSE.txt fonts/README.txt fonts/zorukaminan-gothic.ttf
    licenses/FreeType.txt licenses/SDL2.txt licenses/SDL2_ttf.txt
    pictures/background.bmp pictures/ball.bmp pictures/icon.bmp pictures/in_pocket.bmp
    pictures/spring.bmp pictures/start_closed.bmp pictures/start_open.bmp
)
unzip -Z1 "$OUT/$WINZIP" >"$WORK/winzip.list"
[ "$(cat "$WORK/winzip.list")" = "$(printf '%s\n' "${WINDOWS_FILES[@]}" | LC_ALL=C sort)" ] ||
    fail "the Windows zip holds other files:$(printf '\n'; diff <(printf '%s\n' "${WINDOWS_FILES[@]}" | LC_ALL=C sort) "$WORK/winzip.list")"
WINZIP_BYTES=$(stat -c %s "$OUT/$WINZIP")
[ "$WINZIP_BYTES" -lt 4000000 ] || fail "the Windows zip is $WINZIP_BYTES bytes, not under 4 MB"
mkdir -p "$WORK/winzip"
unzip -q "$OUT/$WINZIP" -d "$WORK/winzip"
cmp "$WORK/winzip/LICENSE.txt" "$ROOT/LICENSE" || fail "the Windows zip's LICENSE.txt is not the game's LICENSE"
fonts_have_licences "$WORK/winzip"
# What the program and each DLL import is Windows' own or shipped beside it.
WINDOWS_OWN="ADVAPI32.dll GDI32.dll IMM32.dll KERNEL32.dll msvcrt.dll ole32.dll OLEAUT32.dll SETUPAPI.dll SHELL32.dll USER32.dll VERSION.dll WINMM.dll"
for binary in "$WORK/winzip"/*.exe "$WORK/winzip"/*.dll; do
    while read -r dll; do
        [ -e "$WORK/winzip/$dll" ] || [[ " $WINDOWS_OWN " == *" $dll "* ]] ||
            fail "$(basename "$binary") imports $dll, which is neither Windows' own nor in the zip"
    done < <(x86_64-w64-mingw32-objdump -p "$binary" | sed -n 's/^[[:space:]]*DLL Name: //p')
done
x86_64-w64-mingw32-objdump -p "$WORK/winzip/zorukaminan.exe" >"$WORK/exe-headers"
grep -q 'Subsystem.*Windows GUI' "$WORK/exe-headers" || fail "zorukaminan.exe is not a Windows GUI program"
step "  $WINZIP: $WINZIP_BYTES bytes, exactly its $(wc -l <"$WORK/winzip.list") files, imports only Windows' and its own DLLs"

tar -tzf "$OUT/$TARBALL" >"$WORK/tar.list"
! grep -v "^zorukaminan-$VERSION/" "$WORK/tar.list" || fail "the tarball holds files outside zorukaminan-$VERSION/"
mkdir -p "$WORK/tar"
tar -xzf "$OUT/$TARBALL" -C "$WORK/tar"
SOURCE=$WORK/tar/zorukaminan-$VERSION
cmp "$SOURCE/LICENSE" "$ROOT/LICENSE" || fail "the tarball's LICENSE is not the game's"
[ ! -e "$SOURCE/.git" ] || fail "the tarball holds .git"
HEAD_TIME=$(git -C "$ROOT" log -1 --format=%ct)
grep -qx "archived='$HEAD_TIME'" "$SOURCE/packaging/source-date-epoch.sh" ||
    fail "git archive did not write the commit's time into packaging/source-date-epoch.sh"
fonts_have_licences "$SOURCE"
step "  $TARBALL: $(wc -l <"$WORK/tar.list") entries under zorukaminan-$VERSION/, LICENSE, the commit's time"

dpkg-deb --fsys-tarfile "$OUT/$DEB" | tar -xOf - ./usr/share/metainfo/io.github.zorukaminan.Zorukaminan.metainfo.xml |
    grep -q "<release version=\"$VERSION\" date=\"$(git -C "$ROOT" log -1 --format=%cs)\"/>" ||
    fail "the package's metainfo does not give release $VERSION the commit's date"
step "  $DEB: release $VERSION of $(git -C "$ROOT" log -1 --format=%cs) in its metainfo"

[ "$(cut -d ' ' -f 3 "$OUT/SHA256SUMS" | tr '\n' ' ')" = "$DEB $ZIP $WINZIP $TARBALL " ] ||
    fail "SHA256SUMS lists: $(cut -d ' ' -f 3 "$OUT/SHA256SUMS" | tr '\n' ' ')"
(cd "$OUT" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not match the files"
while read -r sum file; do
    grep -qF "| \`$file\` | $(stat -c %s "$OUT/$file") | \`$sum\` |" "$OUT/RELEASE-NOTES.md" ||
        fail "RELEASE-NOTES.md does not give $file its size and checksum $sum"
done <"$OUT/SHA256SUMS"
! grep -nE '@[A-Z]+@' "$OUT/RELEASE-NOTES.md" || fail "RELEASE-NOTES.md has blanks not filled in"
step "  SHA256SUMS and RELEASE-NOTES.md agree with the files"
cpu_now
step "the artefacts: $((SECONDS - LAP)) s, CPU $((CPU - LAP_CPU)) s"

# ---- 4. the tarball builds -----------------------------------------------------
LAP=$SECONDS
cpu_now
LAP_CPU=$CPU
step "the tarball, unpacked into an empty folder, built with plain cmake, no git"
# git that only says it is not there, and records that it was asked.
mkdir -p "$WORK/nogit"
printf '#!/bin/sh\necho "$*" >>"%s/git-used"\necho "git: not installed" >&2\nexit 127\n' "$WORK" >"$WORK/nogit/git"
chmod +x "$WORK/nogit/git"
(
    cd "$SOURCE"
    export PATH=$WORK/nogit:$PATH CMAKE_BUILD_PARALLEL_LEVEL=$JOBS CTEST_PARALLEL_LEVEL=$JOBS
    unset SOURCE_DATE_EPOCH DISPLAY WAYLAND_DISPLAY
    # Through the compiler cache where there is one, from the environment:
    # the tarball itself knows nothing of ccache. Paths are hashed relative
    # to the unpacked folder and written relative (CXXFLAGS), and warnings
    # are errors as in ./dev's builds: stricter than a plain build, and the
    # same compile lines as build/'s, so even a first run with an empty
    # cache finds what build/ compiled.
    if command -v ccache >/dev/null; then
        export CMAKE_CXX_COMPILER_LAUNCHER=ccache CCACHE_BASEDIR=$SOURCE CXXFLAGS="-ffile-prefix-map=$SOURCE=."
    fi
    cmake -S . -B build -DZK_WERROR=ON && cmake --build build && ctest --test-dir build -LE xvfb --output-on-failure
) >"$WORK/tarball-build.log" 2>&1 || { tail -n 60 "$WORK/tarball-build.log" >&2; fail "the tarball does not build and pass its tests"; }
[ ! -e "$WORK/git-used" ] || fail "building the tarball ran git: $(cat "$WORK/git-used")"
grep -q "<release version=\"$VERSION\" date=\"$(git -C "$ROOT" log -1 --format=%cs)\"/>" \
    "$SOURCE/build/packaging/io.github.zorukaminan.Zorukaminan.metainfo.xml" ||
    fail "the tarball's build does not give release $VERSION the commit's date"
step "  $(grep -E '^[0-9]+% tests passed' "$WORK/tarball-build.log")"
cpu_now
step "the tarball's build: $((SECONDS - LAP)) s, CPU $((CPU - LAP_CPU)) s"

cpu_now
step "passed in $((SECONDS - START)) s, CPU $CPU s (load average now $(cut -d ' ' -f 1-3 /proc/loadavg))"
