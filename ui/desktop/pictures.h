// The seven pictures of the playfield: where they are installed and how the
// window layer loads them. The pictures themselves are XPM text in assets/,
// drawn pixel by pixel; the build turns them into BMP files, which SDL reads
// itself, and this loader hands them out as opaque 32-bit surfaces.
#pragma once

#include "ui/contract/picture_list.h"
#include "ui/desktop/sdl_handles.h"

#include <filesystem>

namespace zk::ui {

// The pixel format every loaded picture comes in: 32 bits a pixel, no alpha.
inline constexpr Uint32 kPictureFormat = SDL_PIXELFORMAT_RGB888;

// The folder of the pictures, found from the folder of the running program
// as each system lays a program out (linux/: picturesDirBeside). Throws
// Error if SDL cannot tell where the program is.
std::filesystem::path picturesDir();

// The pictures' folder for a program in `programDir`, relative to it so that
// the build tree and every install prefix work alike:
//   <programDir>/../share/zorukaminan        (<build>/bin with the build's
//                                             copy, or `cmake --install`)
//   <programDir>/../share/games/zorukaminan  (Debian's games layout:
//                                             /usr/games with
//                                             /usr/share/games/zorukaminan)
// The first of the two that is a folder wins; a program in a folder named
// games looks in share/games first. When neither exists, the one it would
// look in first is returned, so the missing picture's message names the
// folder the pictures belong in.
std::filesystem::path picturesDirBeside(const std::filesystem::path& programDir);

// Loads one picture from `dir` as an opaque kPictureFormat surface
// of the size listed in kPictures. Throws Error, naming the file, if it is
// missing, unreadable, or of the wrong size.
SurfacePtr loadPicture(const std::filesystem::path& dir, PictureId id);

}  // namespace zk::ui
