// The seven pictures of the playfield: where they are installed and how the
// window layer loads them. The pictures themselves are XPM files in assets/,
// drawn pixel by pixel; this loader hands them out as opaque 32-bit surfaces.
#pragma once

#include "ui/picture_list.h"
#include "ui/sdl_handles.h"

#include <filesystem>

namespace zk::ui {

// The pixel format every loaded picture comes in: 32 bits a pixel, no alpha.
inline constexpr Uint32 kPictureFormat = SDL_PIXELFORMAT_RGB888;

// The folder the pictures are installed to: <folder of the running
// program>/../share/zorukaminan. Programs are built into <build>/bin and the
// build copies the pictures to <build>/share/zorukaminan, so the same rule
// finds them in the build tree and after `cmake --install`.
// Throws Error if SDL cannot tell where the program is.
std::filesystem::path picturesDir();

// Loads one picture from `dir` as an opaque kPictureFormat surface
// of the size listed in kPictures. Throws Error, naming the file, if it is
// missing, unreadable, or of the wrong size.
//
// SDL_image reads XPM without IMG_Init (that call only loads the optional
// PNG/JPEG/... codecs), so the caller needs nothing beyond SDL_Init.
SurfacePtr loadPicture(const std::filesystem::path& dir, PictureId id);

}  // namespace zk::ui
