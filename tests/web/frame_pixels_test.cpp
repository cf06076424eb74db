// The copy the page builds its frames with, on small images whose every
// pixel says where it came from.
#include "web/frame_pixels.h"

#include "tests/table_cases.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kUntouched = 0xdeadbeef;
constexpr int kStride = 8;
constexpr int kRows = 6;

// A 3 x 2 image whose pixel (x, y) is 10 y + x + 1.
const std::vector<std::uint32_t> kImage = {1, 2, 3, 11, 12, 13};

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
        out += pixel == kUntouched ? '.' : "0123456789abcdef"[pixel & 0xf];
    }
    return out;
}

class CopyPixels : public testing::TestWithParam<CopyCase> {};

TEST_P(CopyPixels, CopiesThePixelsOfTheRectangleAndNoOthers) {
    const CopyCase& c = GetParam();
    std::vector<std::uint32_t> target(kStride * kRows, kUntouched);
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

}  // namespace
