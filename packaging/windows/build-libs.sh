#!/usr/bin/env bash
# The libraries the Windows build of the game links and ships: SDL2, SDL2_ttf
# and FreeType, built for 64-bit Windows with Debian's mingw-w64 from Debian
# 12's own source packages.
#
#   packaging/windows/build-libs.sh     prints the prefix that holds them
#                                       (bin/*.dll, include/, lib/,
#                                       licenses/) on its last line
#
# A machine builds them once: the prefix is kept in
# ${ZK_WINDOWS_LIBS_CACHE:-${XDG_CACHE_HOME:-~/.cache}/zorukaminan/windows-libs}/<key>,
# where the key is a hash of the upstream versions, the toolchain's package
# versions and every option below. A run that finds its key built prints it
# at once; two runs at the same time wait for each other (flock).
#
# The sources come from `apt-get source` through the deb-src list beside this
# script, with apt's state in a private folder of the cache: the machine's
# own apt sources and lists are never touched. Debian's revision of a
# package may move on (security fixes); the upstream version may not, so a
# run stops when Debian's archive holds another one.
#
# Only what the game uses is built: SDL2 with video (the window surface and
# the software renderer, which the game-over box draws with), events,
# timers, threads, the keyboard, mouse and touch, and joysticks and game
# controllers with the Windows drivers SDL builds here (XInput,
# DirectInput, raw input, HIDAPI; mingw-w64 10 has no headers for
# Windows.Gaming.Input); no audio, haptics, sensors, power, locale,
# URL opening, GPU renderers, OpenGL or Vulkan. FreeType reads TrueType and
# OpenType outlines and nothing compressed or coloured: no zlib, bzip2,
# PNG, HarfBuzz or Brotli (the game's font is a plain TTF). SDL2_ttf uses
# that FreeType and no HarfBuzz.
#
# Built reproducibly: no timestamp in a PE header, every build path mapped
# to one name, so the same key gives the same bytes. ccache is used when it
# is installed.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# The upstream versions Debian 12 ships, and the Debian package of each.
SDL2_VERSION=2.26.5
SDL2_TTF_VERSION=2.20.1
FREETYPE_VERSION=2.12.1
declare -A SOURCE_PACKAGE=([sdl2]=libsdl2 [sdl2_ttf]=libsdl2-ttf [freetype]=freetype)
declare -A UPSTREAM=([sdl2]=$SDL2_VERSION [sdl2_ttf]=$SDL2_TTF_VERSION [freetype]=$FREETYPE_VERSION)

TRIPLET=x86_64-w64-mingw32
TOOLCHAIN_PACKAGES=(gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
                    mingw-w64-x86-64-dev)

# Raise when the steps below change in a way the options do not show.
RECIPE=1

COMMON_OPTIONS=(
  -DCMAKE_BUILD_TYPE=Release
  -DBUILD_SHARED_LIBS=ON
)
FREETYPE_OPTIONS=(
  -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
)
SDL2_OPTIONS=(
  -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON
  -DSDL2_DISABLE_UNINSTALL=ON -DSDL_CCACHE=OFF
  # What the game does not use.
  -DSDL_AUDIO=OFF -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF
  -DSDL_RENDER_D3D=OFF -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF -DSDL_VULKAN=OFF -DSDL_WASAPI=OFF
  -DSDL_OFFSCREEN=OFF -DSDL_DUMMYVIDEO=OFF -DSDL_DISKAUDIO=OFF -DSDL_DUMMYAUDIO=OFF
  # Kept: DirectX's headers bring DirectInput for joysticks; XInput;
  # HIDAPI's joystick drivers.
  -DSDL_DIRECTX=ON -DSDL_XINPUT=ON -DSDL_HIDAPI=ON -DSDL_HIDAPI_JOYSTICK=ON
  -DSDL_JOYSTICK=ON -DSDL_VIDEO=ON -DSDL_RENDER=ON -DSDL_EVENTS=ON -DSDL_TIMERS=ON
  -DSDL_THREADS=ON -DSDL_FILE=ON -DSDL_LOADSO=ON -DSDL_FILESYSTEM=ON -DSDL_CPUINFO=ON
)
SDL2_TTF_OPTIONS=(
  -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_INSTALL=ON
)
# C code built -O2 as Debian builds it; libgcc linked in (else each DLL
# would need libgcc_s_seh-1.dll); stripped; no time in the PE header.
C_FLAGS="-O2"
LINK_FLAGS="-static-libgcc -s -Wl,--no-insert-timestamp"

say() { printf 'build-libs: %s\n' "$*" >&2; }
fail() { say "$*"; exit 1; }

for tool in "$TRIPLET-gcc-posix" cmake make apt-get dpkg-source flock sha256sum; do
    command -v "$tool" >/dev/null ||
        fail "$tool is missing (./dev deps installs what the Windows build needs)"
done

toolchain_id() {
    local p
    for p in "${TOOLCHAIN_PACKAGES[@]}"; do
        printf '%s %s\n' "$p" "$(dpkg-query -W -f='${Version}' "$p" 2>/dev/null || echo none)"
    done
    "$TRIPLET-gcc-posix" --version | head -n 1
    cmake --version | head -n 1
}

key=$( {
    echo "recipe $RECIPE"
    declare -p UPSTREAM
    toolchain_id
    declare -p COMMON_OPTIONS FREETYPE_OPTIONS SDL2_OPTIONS SDL2_TTF_OPTIONS C_FLAGS LINK_FLAGS
    cat "$here/mingw-w64.cmake"
} | sha256sum | cut -c 1-16)

cache_root=${ZK_WINDOWS_LIBS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zorukaminan/windows-libs}
prefix=$cache_root/$key
mkdir -p "$cache_root"
exec 9>"$cache_root/.lock"
flock 9

if [ -f "$prefix/BUILT" ]; then
    printf '%s\n' "$prefix"
    exit 0
fi

# One fixed folder for the work, so that the paths compiled in are the
# same on every run (and ccache finds its own).
work=$cache_root/work
rm -rf "$work" "$prefix.partial"
mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/src"
stage=$prefix.partial
started=$(date +%s)

# ---- the sources ----

apt_options=(
  -o "Dir::Etc::sourcelist=$here/debian-sources.list" -o Dir::Etc::sourceparts=-
  -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt/cache"
  -o Acquire::Languages=none -q
)
# As root apt would hand the downloads to its _apt user, who cannot write
# into a root's home.
[ "$(id -u)" -ne 0 ] || apt_options+=(-o APT::Sandbox::User=root)
say "fetching the sources (Debian's libsdl2, libsdl2-ttf, freetype)"
apt-get "${apt_options[@]}" update >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log" >&2; fail "apt-get update of the deb-src list failed"; }
(cd "$work/src" && apt-get "${apt_options[@]}" source "${SOURCE_PACKAGE[@]}") >>"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log" >&2; fail "apt-get source failed"; }

declare -A SOURCE_DIR DEBIAN_VERSION
for lib in sdl2 sdl2_ttf freetype; do
    pkg=${SOURCE_PACKAGE[$lib]}
    dsc=$(ls "$work/src/${pkg}_"*.dsc)
    DEBIAN_VERSION[$lib]=$(sed -n 's/^Version: //p' "$dsc")
    upstream=${DEBIAN_VERSION[$lib]%%+*}
    upstream=${upstream%%-*}
    [ "$upstream" = "${UPSTREAM[$lib]}" ] ||
        fail "Debian's $pkg is $upstream now, not ${UPSTREAM[$lib]}: update the versions in $0"
    SOURCE_DIR[$lib]=$(ls -d "$work/src/$pkg-${UPSTREAM[$lib]}"*/)
done

# ---- the builds ----

launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
jobs=$(nproc)
flags="$C_FLAGS -ffile-prefix-map=$work=/zorukaminan-windows-libs"

build_one() {
    local lib=$1
    shift
    say "building $lib ${DEBIAN_VERSION[$lib]} (log: $work/$lib.log)"
    local t0=$SECONDS
    {
        cmake -S "${SOURCE_DIR[$lib]}" -B "$work/build-$lib" \
            -DCMAKE_TOOLCHAIN_FILE="$here/mingw-w64.cmake" -DCMAKE_FIND_ROOT_PATH="$stage" \
            -DCMAKE_INSTALL_PREFIX="$stage" -DCMAKE_C_FLAGS="$flags" \
            -DCMAKE_SHARED_LINKER_FLAGS="$LINK_FLAGS" "${launcher[@]}" \
            "${COMMON_OPTIONS[@]}" "$@" &&
            cmake --build "$work/build-$lib" -j"$jobs" &&
            cmake --install "$work/build-$lib"
    } >"$work/$lib.log" 2>&1 || { tail -n 40 "$work/$lib.log" >&2; fail "building $lib failed"; }
    say "built $lib in $((SECONDS - t0)) s"
}

# FreeType first: SDL2_ttf's bundled copy is not in Debian's source.
build_one freetype "${FREETYPE_OPTIONS[@]}"
build_one sdl2 "${SDL2_OPTIONS[@]}"
build_one sdl2_ttf "${SDL2_TTF_OPTIONS[@]}"

# ---- what the zip needs besides the DLLs: their licences ----

mkdir -p "$stage/licenses"
cp "${SOURCE_DIR[sdl2]}/LICENSE.txt" "$stage/licenses/SDL2-LICENSE.txt"
cp "${SOURCE_DIR[sdl2_ttf]}/LICENSE.txt" "$stage/licenses/SDL2_ttf-LICENSE.txt"
cp "${SOURCE_DIR[freetype]}/docs/FTL.TXT" "$stage/licenses/FreeType-FTL.txt"
{
    for lib in sdl2 sdl2_ttf freetype; do
        echo "${SOURCE_PACKAGE[$lib]} ${DEBIAN_VERSION[$lib]}"
    done
    toolchain_id
    echo "built in $(($(date +%s) - started)) s"
} >"$stage/BUILT"
mv "$stage" "$prefix"
rm -rf "$work"
say "built in $(($(date +%s) - started)) s: $prefix"
printf '%s\n' "$prefix"
