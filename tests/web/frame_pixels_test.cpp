// The copies the page builds its frames with, on small images whose every
// pixel says where it came from.
#include "web/frame_pixels.h"

#include "tests/table_cases.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Every target pixel starts as this value, so `shown` can tell a pixel the copy never wrote from
// one it did.
constexpr std::uint32_t kUntouched = 0xdeadbeef;
// The target is 8 pixels wide with no padding, so its stride equals its width; with 6 rows it is
// larger than the 3 x 2 image in both directions.
constexpr int kStride = 8;
constexpr int kRows = 6;

// A 3 x 2 image whose pixel (x, y) is 10 y + x + 1.
const std::vector<std::uint32_t> kImage = {1, 2, 3, 11, 12, 13};

// `left`, `top` place the image's top-left pixel on the target; `x0`..`y1` is the target rectangle
// to fill, with x1 and y1 excluded: in WholeImage, 2..5 by 1..3 covers exactly the image placed at
// (2, 1).
struct CopyCase {
    const char* name;
    int left, top, x0, y0, x1, y1;
    std::vector<const char*> rows;  // the target after the copy; '.' untouched, else the pixel's value in hex
};
ZK_PRINTS_AS_NAME(CopyCase)

std::string shown(const std::vector<std::uint32_t>& target, int row) {
    std::string out;
    for (int x = 0; x < kStride; ++x) {
        const std::uint32_t pixel = target[static_cast<std::size_t>(row * kStride + x)];
        // The untouched check comes first because 0xdeadbeef's low digit is 'f', the same as the
        // back's 15.
        out += pixel == kUntouched ? '.' : "0123456789abcdef"[pixel & 0xf];
    }
    return out;
}

class CopyPixels : public testing::TestWithParam<CopyCase> {};

TEST_P(CopyPixels, CopiesThePixelsOfTheRectangleAndNoOthers) {
    const CopyCase& c = GetParam();
    std::vector<std::uint32_t> target(kStride * kRows, kUntouched);
    // The image is passed with its width as its stride (3) and its height (2); in
    // PastTheLastColumnAndRowWhichRepeat, row 3 lies past the image's last row and repeats row 1,
    // giving "bcddd".
    zk::web::copyPixels(target.data(), kStride, kImage.data(), 3, 2, c.left, c.top, c.x0, c.y0, c.x1, c.y1);
    for (int row = 0; row < kRows; ++row) EXPECT_EQ(shown(target, row), c.rows[static_cast<std::size_t>(row)]) << "row " << row;
}

// Pixel 11 shows as 'b', 12 as 'c', 13 as 'd'.
INSTANTIATE_TEST_SUITE_P(
    Cases, CopyPixels,
    testing::Values(
        CopyCase{"WholeImage", 2, 1, 2, 1, 5, 3,
                 {"........", "..123...", "..bcd...", "........", "........", "........"}},
        CopyCase{"ClippedByTheRectangle", 2, 1, 3, 2, 5, 3,
                 {"........", "........", "...cd...", "........", "........", "........"}},
        CopyCase{"PastTheLastColumnAndRowWhichRepeat", 0, 0, 0, 0, 5, 4,
                 {"12333...", "bcddd...", "bcddd...", "bcddd...", "........", "........"}},
        CopyCase{"StartingPastTheLastColumn", 0, 0, 4, 0, 6, 1,
                 {"....33..", "........", "........", "........", "........", "........"}},
        CopyCase{"EmptyRectangle", 0, 0, 2, 2, 2, 4,
                 {"........", "........", "........", "........", "........", "........"}},
        CopyCase{"LeftOfTheImage", 3, 0, 2, 0, 5, 1,
                 {"........", "........", "........", "........", "........", "........"}}),
    zk::tables::CaseName());

// ---- a rectangle put together from layers ----

// A 2 x 2 image of 14s ('e') and one of 15s ('f') the target's size.
const std::vector<std::uint32_t> kPatch(4, 14);
// Laid at (0, 0), the back covers every target pixel, so any pixel no upper layer covers shows
// 'f'.
const std::vector<std::uint32_t> kBack(kStride * kRows, 15);

// Chooses the source of a layer; `layerOf` gives each its own width and height, 8 x 6, 3 x 2 or 2
// x 2.
enum class Picture { back, image, patch };

struct LayerCase {
    Picture picture;
    // `x0`..`y1` are the layer's bounds on the target, outside which it draws nothing, as in
    // ALayerOnlyWithinItsOwnBounds.
    int left, top, x0, y0, x1, y1;
};

struct ComposeCase {
    const char* name;
    std::vector<LayerCase> layers;  // bottom first
    int x0, y0, x1, y1;             // the rectangle put together
    std::vector<const char*> rows;  // as in CopyCase
};
ZK_PRINTS_AS_NAME(ComposeCase)

zk::web::Layer layerOf(const LayerCase& c) {
    switch (c.picture) {
    case Picture::back: return {kBack.data(), kStride, kRows, c.left, c.top, c.x0, c.y0, c.x1, c.y1};
    case Picture::image: return {kImage.data(), 3, 2, c.left, c.top, c.x0, c.y0, c.x1, c.y1};
    case Picture::patch: break;
    }
    return {kPatch.data(), 2, 2, c.left, c.top, c.x0, c.y0, c.x1, c.y1};
}

class ComposePixels : public testing::TestWithParam<ComposeCase> {};

TEST_P(ComposePixels, PutsTheLayersTogetherBottomFirstInTheRectangleOnly) {
    const ComposeCase& c = GetParam();
    std::vector<zk::web::Layer> layers;
    for (const LayerCase& l : c.layers) layers.push_back(layerOf(l));
    std::vector<std::uint32_t> target(kStride * kRows, kUntouched);
    // Layers go in vector order, so a later one covers an earlier one wherever both reach.
    zk::web::composePixels(target.data(), kStride, layers.data(), static_cast<int>(layers.size()), c.x0, c.y0, c.x1, c.y1);
    for (int row = 0; row < kRows; ++row) EXPECT_EQ(shown(target, row), c.rows[static_cast<std::size_t>(row)]) << "row " << row;
}

// The back, the 3 x 2 image at (2, 1) and the patch at (3, 2) over it.
const std::vector<LayerCase> kStack = {
    {Picture::back, 0, 0, 0, 0, kStride, kRows},
    {Picture::image, 2, 1, 2, 1, 5, 3},
    {Picture::patch, 3, 2, 3, 2, 5, 4},
};

// Row 2 of EveryLayerOverThoseBelow: the back gives 'f', the image's second row puts b c d in
// columns 2 to 4, then the patch's bounds 3..5 turn columns 3 and 4 into 'e', giving "ffbeefff".
INSTANTIATE_TEST_SUITE_P(
    Cases, ComposePixels,
    testing::Values(
        ComposeCase{"EveryLayerOverThoseBelow", kStack, 0, 0, kStride, kRows,
                    {"ffffffff", "ff123fff", "ffbeefff", "fffeefff", "ffffffff", "ffffffff"}},
        ComposeCase{"OnlyInTheRectangle", kStack, 3, 1, 5, 3,
                    {"........", "...23...", "...ee...", "........", "........", "........"}},
        ComposeCase{"ARectangleClearOfTheUpperLayers", kStack, 5, 3, 7, 5,
                    {"........", "........", "........", ".....ff.", ".....ff.", "........"}},
        ComposeCase{"ALayerOnlyWithinItsOwnBounds", {{Picture::image, 0, 0, 1, 0, 2, 2}}, 0, 0, kStride, kRows,
                    {".2......", ".c......", "........", "........", "........", "........"}},
        ComposeCase{"BoundsPastTheImageRepeatItsLastColumn", {{Picture::image, 0, 0, 0, 0, 4, 2}}, 0, 0, kStride, kRows,
                    {"1233....", "bcdd....", "........", "........", "........", "........"}},
        ComposeCase{"NoLayers", {}, 0, 0, kStride, kRows,
                    {"........", "........", "........", "........", "........", "........"}}),
    zk::tables::CaseName());

}  // namespace
