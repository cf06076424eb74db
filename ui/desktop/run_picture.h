// A picture kept as runs of colour: the colour that fills most of it, and
// row by row the runs of any other colour. The playfield's background is
// black but for the 344 pixels of its three lines: as a surface it would
// take 400 KB (1.6 MB at twice the scale), as runs a few kilobytes, and it
// paints as fast.
#pragma once

#include "ui/desktop/sdl_handles.h"

#include <cstddef>
#include <vector>

namespace zk::ui {

// Fills the part of `r` inside the target's clip rectangle with a colour of
// the target's format, row by row; the target is a 32-bit surface in
// memory. SDL_FillRect does the same with stores that bypass the cache: for
// a window's worth of rows that cost ten times as much here, as the blits
// that follow read the rows back.
void fillRows(SDL_Surface& target, const SDL_Rect& r, Uint32 colour);

class RunPicture {
public:
    RunPicture() = default;
    // From a picture of any pixel format, to be painted `scale` times larger.
    RunPicture(SDL_Surface& picture, int scale);

    // Paints the picture at the top-left corner of `target`, a 32-bit
    // surface in memory, within its clip rectangle.
    void paint(SDL_Surface& target) const;

private:
    struct Run {
        int x;
        int width;
        std::size_t colour;  // in palette_
    };

    SDL_Color fill_{0, 0, 0, 255};
    // Every other colour, and the runs of each row.
    std::vector<SDL_Color> palette_;
    int width_ = 0;
    int height_ = 0;
    int scale_ = 1;
    std::vector<std::vector<Run>> rows_;
    // The fill and the palette in the format painted last.
    mutable Uint32 mappedFormat_ = SDL_PIXELFORMAT_UNKNOWN;
    mutable Uint32 mappedFill_ = 0;
    mutable std::vector<Uint32> mapped_;
};

}  // namespace zk::ui
