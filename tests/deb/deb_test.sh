#!/usr/bin/env bash
# The Debian package as a player gets it: built by `./dev deb`, checked by
# lintian and the desktop's own validators, installed with apt-get, started
# from / as the menu starts it on a private X server (the title, then a key
# and the playfield), and purged without leaving a file behind.
#
#   tests/deb/deb_test.sh      (as root, or a user with sudo: it installs
#                               and purges the package zorukaminan)
#
# Run by ./dev test after the main tests. Needs, besides what ./dev installs
# for the build: dpkg-dev, lintian, desktop-file-utils, appstream, and the
# window tools of tests/e2e/lib.sh.
set -u

HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
DEB_DIR=${DEB_DIR:-build-deb}
VERSION=$(head -n 1 "$ROOT/VERSION")
TITLE="ゾルカミナン　ｖｅｒ$VERSION"
# The colours the window checks look for.
ORANGE=255,128,0 # the title word
WHITE=255,255,255 # the bevel lines of the playfield
BLACK=0,0,0       # the playfield's background
# shellcheck source=tests/e2e/lib.sh
. "$ROOT/tests/e2e/lib.sh"

step() { printf 'deb_test: %s\n' "$*"; }

SUDO=()
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || e2e_fail "installing the package needs root (or sudo)"
    SUDO=(sudo)
fi
apt_get() { "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -y -q "$@"; }
installed() { dpkg-query -W -f='${Status}' zorukaminan 2>/dev/null | grep -q "install ok installed"; }

e2e_need_tools
for tool in lintian desktop-file-validate appstreamcli dpkg-deb readelf; do
    command -v "$tool" >/dev/null ||
        e2e_fail "missing $tool: ./dev deps installs it (lintian, desktop-file-utils, appstream, dpkg-dev)"
done

e2e_workdir
# Whatever happens, the package this test installed does not stay.
WE_INSTALLED=0
deb_finish() {
    local status=$?
    if [ $WE_INSTALLED -eq 1 ] && installed; then
        e2e_cleanup
        apt_get purge zorukaminan >/dev/null 2>&1
    fi
    (exit $status)
    e2e_finish
}
trap deb_finish EXIT

START=$SECONDS

# ---- the package ---------------------------------------------------------------
step "building the package with ./dev deb"
(cd "$ROOT" && DEB_DIR=$DEB_DIR ./dev deb) >"$E2E_DIR/build.log" 2>&1 ||
    { tail -n 40 "$E2E_DIR/build.log" >&2; e2e_fail "./dev deb failed"; }
DEB=$(tail -n 1 "$E2E_DIR/build.log")
DEB=$(cd "$ROOT" && realpath -e "$DEB" 2>/dev/null) || e2e_fail "./dev deb made no package"
[ "$(basename "$DEB")" = "zorukaminan_${VERSION}-1_$(dpkg --print-architecture).deb" ] ||
    e2e_fail "the package is $DEB"
step "built $DEB ($((SECONDS - START)) s)"

step "lintian (fails on an error; every tag is shown)"
lintian --allow-root --display-info --show-overrides "$DEB" >"$E2E_DIR/lintian.log" 2>&1
LINTIAN_STATUS=$?
sed 's/^/  /' "$E2E_DIR/lintian.log"
if [ $LINTIAN_STATUS -ne 0 ] || grep -q '^E: ' "$E2E_DIR/lintian.log"; then
    e2e_fail "lintian found errors (status $LINTIAN_STATUS)"
fi
step "lintian: $(grep -c '^E: ' "$E2E_DIR/lintian.log") errors," \
    "$(grep -c '^W: ' "$E2E_DIR/lintian.log") warnings, $(grep -c '^I: ' "$E2E_DIR/lintian.log") info," \
    "$(grep -c '^O: ' "$E2E_DIR/lintian.log") overridden"

TREE=$E2E_DIR/tree
dpkg-deb -x "$DEB" "$TREE" || e2e_fail "cannot unpack $DEB"

step "the files Debian's games layout puts where"
for file in usr/games/zorukaminan usr/share/games/zorukaminan/background.bmp \
    usr/share/applications/io.github.zorukaminan.Zorukaminan.desktop \
    usr/share/metainfo/io.github.zorukaminan.Zorukaminan.metainfo.xml \
    usr/share/icons/hicolor/48x48/apps/zorukaminan.png usr/share/man/man6/zorukaminan.6.gz \
    usr/share/doc/zorukaminan/copyright usr/share/doc/zorukaminan/changelog.Debian.gz; do
    [ -f "$TREE/$file" ] || e2e_fail "the package has no /$file"
done
PROGRAMS=$(cd "$TREE" && find . -type f -perm -u+x | sort)
[ "$PROGRAMS" = "./usr/games/zorukaminan" ] ||
    e2e_fail "the package's programs are not just /usr/games/zorukaminan: $(tr "\n" " " <<<"$PROGRAMS")"
readelf -S "$TREE/usr/games/zorukaminan" | grep -qE '\.symtab|\.debug_' &&
    e2e_fail "/usr/games/zorukaminan is not stripped"

step "desktop-file-validate"
desktop-file-validate "$TREE"/usr/share/applications/*.desktop || e2e_fail "desktop-file-validate failed"
step "appstreamcli validate --no-net"
appstreamcli validate --no-net "$TREE"/usr/share/metainfo/*.xml || e2e_fail "appstreamcli validate failed"

# ---- installed -----------------------------------------------------------------
if installed; then
    step "zorukaminan was installed already: purging it, so the new build is the one tested"
    apt_get purge zorukaminan >"$E2E_DIR/apt.log" 2>&1 || { cat "$E2E_DIR/apt.log" >&2; e2e_fail "cannot purge it"; }
fi
step "apt-get install ./$(basename "$DEB")"
WE_INSTALLED=1
apt_get install "$DEB" >"$E2E_DIR/apt.log" 2>&1 ||
    { cat "$E2E_DIR/apt.log" >&2; e2e_fail "apt-get install failed"; }
installed || e2e_fail "apt-get did not install zorukaminan"
dpkg -L zorukaminan >"$E2E_DIR/files.list" || e2e_fail "dpkg -L zorukaminan failed"
step "installed $(grep -c . "$E2E_DIR/files.list") paths"

step "/usr/games/zorukaminan started from / on a private Xvfb"
e2e_start_xvfb
(cd / && exec /usr/games/zorukaminan) 2>"$E2E_DIR/game.err" &
E2E_GAME_PID=$!
WIN=
for _ in $(seq 150); do
    WIN=$(e2e_window_named "$TITLE")
    [ -n "$WIN" ] && break
    kill -0 "$E2E_GAME_PID" 2>/dev/null || e2e_fail "the game exited: $(cat "$E2E_DIR/game.err")"
    sleep 0.1
done
[ -n "$WIN" ] || e2e_fail "no window titled '$TITLE'"
read -r X Y W H < <(e2e_geometry "$WIN")

shot() { e2e_shot "$E2E_DIR/$1.png" "$X" "$Y" "$W" "$H"; }
title_orange() { e2e_count "$E2E_DIR/$1.png" 0 29 326 70 "$ORANGE"; }

# The title word in orange, read from the pictures the package installed
# and written in the font it depends on.
deadline=$((SECONDS + 20))
until shot title && [ "$(title_orange title)" -gt 500 ]; do
    [ $SECONDS -gt $deadline ] && e2e_fail "the title did not show ($(title_orange title) orange pixels)"
    sleep 0.1
done
step "the title shows"

# A key leaves the title: no orange, the white bevel lines of the rail, and
# the black field beside the launch lane.
xdotool windowfocus "$WIN"
xdotool key space
deadline=$((SECONDS + 20))
until shot playfield && [ "$(title_orange playfield)" -eq 0 ] &&
    [ "$(e2e_pixel "$E2E_DIR/playfield.png" 10 60)" = "$WHITE" ] &&
    [ "$(e2e_pixel "$E2E_DIR/playfield.png" 300 40)" = "$WHITE" ] &&
    [ "$(e2e_count "$E2E_DIR/playfield.png" 40 100 60 140 "$BLACK")" -eq 8400 ]; do
    [ $SECONDS -gt $deadline ] && e2e_fail "no playfield after a key"
    sleep 0.1
done
step "a key starts play"

# Closing the window (SDL hears SIGTERM as a close) ends the game cleanly.
kill "$E2E_GAME_PID"
GAME_STATUS=0
wait "$E2E_GAME_PID" || GAME_STATUS=$?
E2E_GAME_PID=
[ $GAME_STATUS -eq 0 ] || e2e_fail "the game ended with status $GAME_STATUS: $(cat "$E2E_DIR/game.err")"
[ ! -s "$E2E_DIR/game.err" ] || e2e_fail "the game wrote to stderr: $(cat "$E2E_DIR/game.err")"
e2e_cleanup

# ---- purged --------------------------------------------------------------------
step "apt-get purge zorukaminan"
apt_get purge zorukaminan >"$E2E_DIR/apt.log" 2>&1 ||
    { cat "$E2E_DIR/apt.log" >&2; e2e_fail "apt-get purge failed"; }
installed && e2e_fail "zorukaminan is still installed"
left=0
while IFS= read -r path; do
    [ "$path" = "/." ] && continue
    [ -e "$path" ] || [ -L "$path" ] || continue
    # Only a folder that other packages share may stay. One that no package
    # owns was ours alone: dpkg leaves it only if something put files in it.
    if [ -d "$path" ] && [ ! -L "$path" ]; then
        dpkg-query -S "$path" >/dev/null 2>&1 && continue
        printf '  left behind: %s/ holding: %s\n' "$path" "$(ls -A "$path" | tr '\n' ' ')" >&2
    else
        printf '  left behind: %s\n' "$path" >&2
    fi
    left=$((left + 1))
done <"$E2E_DIR/files.list"
[ $left -eq 0 ] || e2e_fail "the purge left $left paths of the package behind"
step "nothing of the package is left"

step "passed in $((SECONDS - START)) s"
