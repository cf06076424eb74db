// The copies the page builds its frames with: a rectangle of a picture's
// pixels into the frame, row by row, and a rectangle of the frame put
// together from its layers. Kept apart from the page's glue so that they
// are tested natively too.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace zk::web {

// Copies into `target`, rows of `stride` pixels, the pixels x0 <= x < x1,
// y0 <= y < y1 of an image of `width` x `height` pixels, one 32-bit word
// each, whose top-left corner lies at (left, top): target pixel (x, y) is
// the image's (x - left, y - top). Where the rectangle reaches past the
// image's last column or row (a scale below 1 rounds the playfield's edges
// a device pixel off a picture's size), that column or row is repeated.
// Copies nothing for an empty rectangle or one that starts above or left
// of the image.
inline void copyPixels(std::uint32_t* target, int stride, const std::uint32_t* image, int width, int height,
                       int left, int top, int x0, int y0, int x1, int y1) {
    if (width <= 0 || height <= 0 || x0 >= x1 || y0 >= y1 || x0 < left || y0 < top) return;
    const int lastColumn = width - 1;
    const int lastRow = height - 1;
    const bool whole = x1 - left <= width;
    for (int row = y0; row < y1; ++row) {
        const std::uint32_t* from = image + static_cast<std::ptrdiff_t>(std::min(row - top, lastRow)) * width;
        std::uint32_t* to = target + static_cast<std::ptrdiff_t>(row) * stride;
        if (whole) {
            std::memcpy(to + x0, from + (x0 - left), static_cast<std::size_t>(x1 - x0) * sizeof(std::uint32_t));
        } else {
            for (int column = x0; column < x1; ++column) to[column] = from[std::min(column - left, lastColumn)];
        }
    }
}

// One layer of a frame: an image of `width` x `height` pixels whose
// top-left corner lies at (left, top), showing only within x0 <= x < x1,
// y0 <= y < y1 (which may reach past the image, as copyPixels allows).
// The page writes these into the game's memory as nine 32-bit words.
struct Layer {
    const std::uint32_t* image;
    std::int32_t width, height, left, top, x0, y0, x1, y1;
};

// Puts the rectangle x0 <= x < x1, y0 <= y < y1 of `target` together from
// `count` layers, bottom first: each copies what of it shows there over
// what is below. One call a rectangle, rather than one a layer, since most
// layers (the sprites) lie clear of any one rectangle.
inline void composePixels(std::uint32_t* target, int stride, const Layer* layers, int count,
                          int x0, int y0, int x1, int y1) {
    for (int i = 0; i < count; ++i) {
        const Layer& layer = layers[i];
        const int left = std::max(x0, layer.x0);
        const int top = std::max(y0, layer.y0);
        const int right = std::min(x1, layer.x1);
        const int bottom = std::min(y1, layer.y1);
        if (left >= right || top >= bottom) continue;
        copyPixels(target, stride, layer.image, layer.width, layer.height, layer.left, layer.top, left, top, right, bottom);
    }
}

}  // namespace zk::web
