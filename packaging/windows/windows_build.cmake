# The Windows build of the game: cross-compiled on Debian with mingw-w64
# (mingw-w64.cmake), against the libraries packaging/windows/build-libs.sh
# built, and run here under Wine. `./dev` configures it in build-windows/:
#
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=packaging/windows/mingw-w64.cmake \
#         -DZK_WINDOWS_LIBS=<what build-libs.sh printed> -DZK_NATIVE_TOOLS_DIR=build/bin
#
# It builds the game, the simulator and what the Windows tests run; the
# odds tool (GMP), the GoogleTest suites and the benchmarks stay native.

set(ZK_WINDOWS_LIBS "" CACHE PATH
    "The prefix holding SDL2, SDL2_ttf and FreeType built for Windows (packaging/windows/build-libs.sh)")
if(ZK_BUILD_UI AND NOT EXISTS "${ZK_WINDOWS_LIBS}/lib/cmake/SDL2_ttf")
  message(FATAL_ERROR "ZK_WINDOWS_LIBS='${ZK_WINDOWS_LIBS}' holds no SDL2_ttf: "
                      "give it the folder packaging/windows/build-libs.sh prints")
endif()
list(PREPEND CMAKE_FIND_ROOT_PATH ${ZK_WINDOWS_LIBS})

# The tools the build runs (the pictures, the list of the game's texts for
# the font) cannot run here as Windows programs: a native build of the same
# sources has them (./dev test and ./dev release build that first).
set(ZK_NATIVE_TOOLS_DIR "" CACHE PATH
    "The bin/ folder of a native build of these sources, with zk_picture_tool and zk_game_texts")
foreach(tool zk_picture_tool zk_game_texts)
  if(ZK_BUILD_UI AND NOT EXISTS "${ZK_NATIVE_TOOLS_DIR}/${tool}")
    message(FATAL_ERROR "no ${tool} in ZK_NATIVE_TOOLS_DIR='${ZK_NATIVE_TOOLS_DIR}': build it natively "
                        "first (cmake --build build --target zk_picture_tool zk_game_texts) and give "
                        "its bin/ folder")
  endif()
endforeach()
set(ZK_PICTURE_TOOL ${ZK_NATIVE_TOOLS_DIR}/zk_picture_tool)
set(ZK_GAME_TEXTS_TOOL ${ZK_NATIVE_TOOLS_DIR}/zk_game_texts)

# The program's resources (packaging/windows/zorukaminan.rc.in), compiled
# by windres.
enable_language(RC)

# Every program links the C and C++ runtimes and the threads library in, so
# the only DLLs beside it are the three libraries': -static takes the
# static libstdc++, libgcc and winpthread, while the libraries are linked
# through their import libraries by full path.
add_link_options(-static)

# The same sources give the same bytes: no time in the PE header, and no
# path of this machine in the programs (the source folder is ".", the build
# folder "build-windows"). Stripped: the zip ships no debugging symbols.
add_link_options(-Wl,--no-insert-timestamp -s)
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${CMAKE_BINARY_DIR}=build-windows)

# The programs have a main() of their own, as on Linux: SDL is not to turn
# it into SDL_main (its SDL2main library is not built).
add_compile_definitions(SDL_MAIN_HANDLED=)
