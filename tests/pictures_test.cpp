// The playfield pictures, loaded the way the game loads them, compared pixel
// by pixel with the drawings they are meant to be.
//
// Each drawing below is painted from runs of one colour, with the numbers as
// the art was laid out; everything not painted is black. A picture passes only
// if every pixel matches, so a run one pixel too long or short, a wrong shade
// or a wing mirrored about the wrong column all fail. The START letters are
// our own lettering; for them only their box and colours are checked.
#include "ui/desktop/pictures.h"

#include <gtest/gtest.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using zk::PictureId;

namespace {

// Folder the build puts the game's pictures in; every test except those that make their own
// temporary folders loads from here, and ballBytes reads its raw file from here too.
const fs::path kBuildPictures{ZK_TEST_PICTURES_DIR};
const fs::path kBuildIcons{ZK_TEST_ICONS_DIR};

// Red, green and blue only, with alpha left out. The defaulted <=> gives the ordering std::set
// needs to gather the icon's palette in the desktop icons test.
struct Rgb {
    int r, g, b;
    friend bool operator==(const Rgb&, const Rgb&) = default;
    friend auto operator<=>(const Rgb&, const Rgb&) = default;
};

// Prints a colour as "(r,g,b)" for failure messages.
std::string str(const Rgb& c) {
    std::ostringstream text;
    text << '(' << c.r << ',' << c.g << ',' << c.b << ')';
    return text.str();
}

// Every pixel a drawing does not paint is expected to be this, because the Image constructor fills
// all pixels with it.
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kWall{222, 222, 222};
constexpr Rgb kLight{198, 198, 198};
constexpr Rgb kDark{132, 132, 132};
constexpr Rgb kRed{255, 66, 66};
constexpr Rgb kYellow{255, 255, 0};
// The window icon uses the 16-colour palette.
constexpr Rgb kIconRed{255, 0, 0};
// kIconLight and kIconDark are the icon palette's counterparts of kLight and kDark, so playfield
// shades and icon shades never compare equal.
constexpr Rgb kIconLight{192, 192, 192};
constexpr Rgb kIconDark{128, 128, 128};

// Maps a playfield colour to the icon's colour. It builds the icon drawing from startOpen and
// checks the icon's lettering against the open pocket's. Colours other than red, light and dark
// pass through unchanged.
Rgb toIconColour(const Rgb& c) {
    if (c == kRed) return kIconRed;
    if (c == kLight) return kIconLight;
    if (c == kDark) return kIconDark;
    return c;  // black and yellow are shared
}

// Where the word START sits on both START pictures: rows 19-25, x 1-29.
struct Box {
    // All four bounds are inclusive: kStartLetters spans x 1..29 and y 19..25, which is 29 x 7 =
    // 203 pixels.
    int x0, y0, x1, y1;
    bool contains(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};
constexpr Box kStartLetters{1, 19, 29, 25};

// Pixels are stored row by row at index y * w + x; in a 32-wide image, (3, 2) is element 67.
// Callers keep x below w and y below h.
struct Image {
    int w = 0;
    int h = 0;
    std::vector<Rgb> px;

    Image(int width, int height) : w(width), h(height), px(static_cast<std::size_t>(width * height), kBlack) {}
    Rgb& at(int x, int y) { return px[static_cast<std::size_t>(y * w + x)]; }
    const Rgb& at(int x, int y) const { return px[static_cast<std::size_t>(y * w + x)]; }
};

// A run of one colour: columns x0..x1 in each of rows y0..y1.
struct Run {
    // Rows come before columns, so a brace-built run such as {5, 9, 0, 14, kLight} covers rows
    // 5..9 and columns 0..14, both ends included.
    int y0, y1, x0, x1;
    Rgb colour;
};

Run row(int y, int x0, int x1, Rgb c) { return {y, y, x0, x1, c}; }
// dot takes x before y, the reverse of Run's field order: dot(10, 2, c) becomes {2, 2, 10, 10, c}.
Run dot(int x, int y, Rgb c) { return {y, y, x, x, c}; }

// Built as Drawing d{w, h, {}}, which leaves hasLetters false; only startLowerHalf sets it.
struct Drawing {
    int w, h;
    std::vector<Run> runs;
    bool hasLetters = false;  // skip kStartLetters when comparing

    void add(const Run& r) { runs.push_back(r); }
    // Runs are painted in the order they were added, so a later run overwrites an earlier one
    // where they overlap; whatever no run covers stays black.
    Image paint() const {
        Image img(w, h);
        for (const Run& r : runs) {
            for (int y = r.y0; y <= r.y1; ++y)
                for (int x = r.x0; x <= r.x1; ++x) img.at(x, y) = r.colour;
        }
        return img;
    }
};

// ---- the drawings ---------------------------------------------------------

Drawing background() {
    Drawing d{330, 310, {}};
    // 71 white pixels from (0, 70) up to (70, 0), one per column; the landmarks check both ends.
    for (int x = 0; x <= 70; ++x) d.add(dot(x, 70 - x, kWhite));      // top-left bevel
    // 70 pixels from (260, 0) down to (329, 69). (329, 70) stays black, and a landmark checks
    // that.
    for (int x = 260; x <= 329; ++x) d.add(dot(x, x - 260, kWhite));  // top-right bevel
    // Column 25, rows 84..286 only; landmarks check that rows 83 and 287 of that column stay
    // black.
    d.add({84, 286, 25, 25, kWall});                                  // launch-lane wall
    return d;
}

Drawing ball() {
    Drawing d{15, 15, {}};
    // Row 14 is listed twice, light first and then dark. Because paint applies runs in order, the
    // whole bottom row ends up dark.
    const Run disc[] = {
        row(0, 5, 9, kLight),     row(1, 3, 11, kLight),    row(2, 2, 12, kLight),
        {3, 4, 1, 13, kLight},    {5, 9, 0, 14, kLight},    {10, 11, 1, 13, kLight},
        row(12, 2, 12, kLight),   row(13, 3, 11, kLight),   row(14, 5, 9, kLight),
        dot(10, 2, kWhite),       dot(11, 3, kWhite),       dot(12, 12, kDark),
        dot(10, 13, kDark),       dot(11, 13, kDark),       row(14, 5, 9, kDark),
    };
    for (const Run& r : disc) d.add(r);
    return d;
}

Drawing inPocket() {
    Drawing d{32, 16, {}};
    // Both side pieces grow by one column a row for rows 0..2 and shrink the same way in rows
    // 13..15, so they reach columns 0 and 31 only in rows 3..12.
    const Run runs[] = {
        // side pieces, left and right
        row(0, 3, 5, kLight),   row(0, 26, 28, kLight),
        row(1, 2, 5, kLight),   row(1, 26, 29, kLight),
        row(2, 1, 5, kLight),   row(2, 26, 30, kLight),
        {3, 12, 0, 5, kLight},  {3, 12, 26, 31, kLight},
        row(13, 1, 5, kLight),  row(13, 26, 30, kLight),
        row(14, 2, 5, kDark),   row(14, 26, 29, kDark),
        row(15, 3, 5, kDark),   row(15, 26, 28, kDark),
        // front plate (x 6 and x 25 stay black)
        {5, 14, 7, 24, kLight}, row(15, 7, 24, kDark),
        // I
        row(8, 11, 13, kRed),   row(13, 11, 13, kRed),  {9, 12, 12, 12, kRed},
        // N
        {8, 13, 15, 15, kRed},  {8, 13, 20, 20, kRed},
        dot(16, 9, kRed),       dot(17, 10, kRed),      dot(18, 11, kRed),   dot(19, 12, kRed),
    };
    for (const Run& r : runs) d.add(r);
    return d;
}

// Rows 14 to 31 shared by both START pictures: stem, plate, letters' box, lamps.
void startLowerHalf(Drawing& d) {
    // Sets hasLetters, so differences skips the START box, which these runs paint light grey. The
    // PictureLetters tests check those pixels separately.
    const Run runs[] = {
        {14, 15, 14, 16, kLight},                           // stem
        row(17, 4, 26, kDark),
        row(18, 0, 4, kDark),   row(18, 5, 25, kLight),   row(18, 26, 30, kDark),
        {19, 25, 0, 0, kDark},  {19, 25, 1, 29, kLight},  {19, 25, 30, 30, kDark},
        row(26, 0, 30, kDark),
        row(28, 1, 8, kYellow), row(28, 11, 19, kYellow), row(28, 22, 29, kYellow),
        row(29, 2, 7, kYellow), row(29, 12, 18, kYellow), row(29, 23, 28, kYellow),
        row(30, 3, 6, kYellow), row(30, 13, 17, kYellow), row(30, 24, 27, kYellow),
    };
    for (const Run& r : runs) d.add(r);
    d.hasLetters = true;
}

// A left wing run and its mirror image about column 15.
void wingRow(Drawing& d, int y, int x0, int x1) {
    // The mirror of column x is 30 - x, so column 15 maps onto itself. For example, wingRow(d, 0,
    // 1, 2) paints columns 1..2 and 28..29. Column 31 is never reached by a wing.
    d.add(row(y, x0, x1, kRed));
    d.add(row(y, 30 - x1, 30 - x0, kRed));
}

Drawing startOpen() {
    Drawing d{32, 32, {}};
    // The tip widens by one column a row: row 0 covers 1..2 and row 3 covers 1..5, plus their
    // mirrors.
    for (int r = 0; r <= 3; ++r) wingRow(d, r, 1, r + 2);
    // From row 4 the wing starts at column 0, so its mirror reaches column 30. Row 11 ends at 13
    // and its mirror starts at 17, which leaves the three-column gap 14..16 the landmarks call the
    // V.
    for (int r = 4; r <= 11; ++r) wingRow(d, r, 0, r + 2);
    // Rows 12..15 pull the outer edge in one column a row while the inner edge holds at 14 and
    // then 13. In rows 12 and 13 only column 15 stays black between the wings.
    wingRow(d, 12, 1, 14);
    wingRow(d, 13, 2, 14);
    wingRow(d, 14, 3, 13);
    wingRow(d, 15, 4, 13);
    startLowerHalf(d);
    return d;
}

Drawing startClosed() {
    Drawing d{32, 32, {}};
    // Closed wings always stop at column 14, with the mirror starting at 16, so column 15 is black
    // down to row 13. The outer edge steps from 8 out to 3 over rows 0..4.
    wingRow(d, 0, 8, 14);
    wingRow(d, 1, 7, 14);
    wingRow(d, 2, 5, 14);
    wingRow(d, 3, 4, 14);
    for (int r = 4; r <= 13; ++r) wingRow(d, r, 3, 14);
    wingRow(d, 14, 4, 13);
    wingRow(d, 15, 4, 13);
    startLowerHalf(d);
    return d;
}

Drawing spring() {
    Drawing d{15, 33, {}};
    // Cap covers rows 0..2, full width.
    d.add({0, 2, 0, 14, kDark});  // cap
    // Five turns, 6 rows apart from row 3. The last one, at t = 27, ends on row 32, the last row
    // of the 33-row picture.
    for (int t : {3, 9, 15, 21, 27}) {
        const Run turn[] = {
            row(t, 1, 4, kLight),
            dot(0, t + 1, kLight),
            dot(0, t + 2, kLight),     row(t + 2, 5, 13, kLight),
            dot(0, t + 3, kLight),     dot(4, t + 3, kLight),     dot(14, t + 3, kLight),
            row(t + 4, 1, 3, kLight),  dot(13, t + 4, kLight),
            row(t + 5, 2, 12, kLight),
        };
        for (const Run& r : turn) d.add(r);
    }
    return d;
}

Drawing icon() {
    // A copy of startOpen, so hasLetters comes with it and the icon's START box is skipped in the
    // pixel comparison too.
    Drawing d = startOpen();
    for (Run& r : d.runs) r.colour = toIconColour(r.colour);
    return d;
}

// ---- loading --------------------------------------------------------------

class SdlSession : public ::testing::Environment {
public:
    // SDL_Init(0) starts no subsystems, only what surface loading and conversion need. As a global
    // environment it runs once before all tests, and SDL_Quit runs once after them.
    void SetUp() override { ASSERT_EQ(SDL_Init(0), 0) << SDL_GetError(); }
    void TearDown() override { SDL_Quit(); }
};
// Registered during static initialisation, before main runs the tests; googletest takes ownership
// of the environment object.
[[maybe_unused]] auto* const kSdl = ::testing::AddGlobalTestEnvironment(new SdlSession);

// Reads any surface SDL can convert into plain RGB values.
Image toImage(SDL_Surface* s) {
    // Converting to ARGB8888 lets each pixel be read as one Uint32 whatever format the file had.
    // If conversion fails, the test is marked failed and an all-black image is returned at the
    // surface's size, so later comparisons report differences instead of reading a null surface.
    zk::ui::SurfacePtr rgb(SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0));
    Image img(s->w, s->h);
    if (!rgb) {
        ADD_FAILURE() << SDL_GetError();
        return img;
    }
    for (int y = 0; y < s->h; ++y) {
        // Rows can be padded, so each row's start is found from the converted surface's pitch, not
        // from w * 4.
        const auto* line = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(rgb->pixels) + y * rgb->pitch);
        for (int x = 0; x < s->w; ++x) {
            Uint8 r, g, b, a;
            // Alpha is read but dropped; opacity is checked separately in LoadsOpaqueAtItsSize.
            SDL_GetRGBA(line[x], rgb->format, &r, &g, &b, &a);
            img.at(x, y) = {r, g, b};
        }
    }
    return img;
}

Image load(PictureId id) {
    // Loads from the build folder; a failure throws zk::ui::Error, as the error tests below
    // expect.
    zk::ui::SurfacePtr s = zk::ui::loadPicture(kBuildPictures, id);
    return toImage(s.get());
}

// "at (x, y): expected E, got G" for the first few differing pixels.
std::string differences(const Image& want, const Image& got, const Box* skip) {
    std::ostringstream out;
    // All differing pixels are counted, but only the first 12 are listed. An empty result means
    // every compared pixel matched. It indexes got with want's size, so callers assert equal sizes
    // first.
    int count = 0;
    for (int y = 0; y < want.h; ++y)
        for (int x = 0; x < want.w; ++x) {
            if (skip != nullptr && skip->contains(x, y)) continue;
            if (want.at(x, y) == got.at(x, y)) continue;
            if (count++ < 12)
                out << "\n  at (" << x << ", " << y << "): expected " << str(want.at(x, y))
                    << ", got " << str(got.at(x, y));
        }
    // With 12 or fewer differences every one is already listed, so the total is added only beyond
    // that.
    if (count > 12) out << "\n  ... " << count << " pixels differ in all";
    return out.str();
}

// ---- every picture, pixel by pixel ---------------------------------------

struct PictureCase {
    PictureId id;
    const char* name;
    int width, height;
    Drawing (*drawing)();
};

// One row per picture with the size it must load at. Both parameterised tests use this list, and
// HandPlacedPixels loads every picture in it.
const PictureCase kCases[] = {
    {PictureId::background, "background", 330, 310, background},
    {PictureId::ball, "ball", 15, 15, ball},
    {PictureId::in_pocket, "in_pocket", 32, 16, inPocket},
    {PictureId::start_open, "start_open", 32, 32, startOpen},
    {PictureId::start_closed, "start_closed", 32, 32, startClosed},
    {PictureId::spring, "spring", 15, 33, spring},
    {PictureId::icon, "icon", 32, 32, icon},
};

// Lets googletest print a case by its name instead of dumping its bytes.
void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

class PictureDrawing : public ::testing::TestWithParam<PictureCase> {};

TEST_P(PictureDrawing, LoadsOpaqueAtItsSize) {
    const PictureCase& c = GetParam();
    zk::ui::SurfacePtr s = zk::ui::loadPicture(kBuildPictures, c.id);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, c.width);
    EXPECT_EQ(s->h, c.height);
    // 4 bytes per pixel, no colour key and no blending mean the picture is copied to the screen as
    // it is, with no pixel treated as see-through.
    EXPECT_EQ(s->format->BytesPerPixel, 4);
    EXPECT_EQ(SDL_HasColorKey(s.get()), SDL_FALSE);
    SDL_BlendMode mode{};
    SDL_GetSurfaceBlendMode(s.get(), &mode);
    EXPECT_EQ(mode, SDL_BLENDMODE_NONE);
    if (s->format->Amask != 0) {
        int seeThrough = 0;
        for (int y = 0; y < s->h; ++y) {
            const auto* line = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
            // A pixel counts as see-through if any bit of its alpha mask is clear, i.e. anything
            // less than full alpha.
            for (int x = 0; x < s->w; ++x) seeThrough += (line[x] & s->format->Amask) != s->format->Amask;
        }
        EXPECT_EQ(seeThrough, 0) << "pixels that are not fully opaque";
    }
}

TEST_P(PictureDrawing, MatchesEveryPixel) {
    const PictureCase& c = GetParam();
    const Drawing d = c.drawing();
    const Image want = d.paint();
    const Image got = load(c.id);
    ASSERT_EQ(got.w, want.w);
    ASSERT_EQ(got.h, want.h);
    // The START box is left out only for drawings marked with letters: both START pictures and the
    // icon.
    const std::string diff = differences(want, got, d.hasLetters ? &kStartLetters : nullptr);
    EXPECT_TRUE(diff.empty()) << c.name << " differs from its drawing:" << diff;
}

// Names each instance after its picture, e.g. Pictures/PictureDrawing.MatchesEveryPixel/ball.
INSTANTIATE_TEST_SUITE_P(Pictures, PictureDrawing, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

// A few pixels worked out by hand, independent of the mirroring helper and of
// the run tables above: the wing tips and the gaps between the wings.
struct Landmark {
    PictureId id;
    int x, y;
    Rgb colour;
};

TEST(PictureLandmarks, HandPlacedPixels) {
    const Landmark marks[] = {
        // open wings: tips at x 1-2 and 28-29, column 30 only from row 4
        {PictureId::start_open, 0, 0, kBlack},   {PictureId::start_open, 1, 0, kRed},
        {PictureId::start_open, 2, 0, kRed},     {PictureId::start_open, 3, 0, kBlack},
        {PictureId::start_open, 27, 0, kBlack},  {PictureId::start_open, 28, 0, kRed},
        {PictureId::start_open, 29, 0, kRed},    {PictureId::start_open, 30, 0, kBlack},
        {PictureId::start_open, 30, 3, kBlack},  {PictureId::start_open, 30, 4, kRed},
        {PictureId::start_open, 30, 11, kRed},   {PictureId::start_open, 30, 12, kBlack},
        {PictureId::start_open, 31, 4, kBlack},  {PictureId::start_open, 24, 4, kRed},
        {PictureId::start_open, 23, 4, kBlack},
        // the V: three columns wide in row 11, one in rows 12 and 13
        {PictureId::start_open, 13, 11, kRed},   {PictureId::start_open, 14, 11, kBlack},
        {PictureId::start_open, 16, 11, kBlack}, {PictureId::start_open, 17, 11, kRed},
        {PictureId::start_open, 14, 12, kRed},   {PictureId::start_open, 15, 12, kBlack},
        {PictureId::start_open, 16, 12, kRed},   {PictureId::start_open, 15, 13, kBlack},
        {PictureId::start_open, 16, 13, kRed},   {PictureId::start_open, 28, 13, kRed},
        {PictureId::start_open, 29, 13, kBlack}, {PictureId::start_open, 15, 14, kLight},
        {PictureId::start_open, 13, 14, kRed},   {PictureId::start_open, 17, 14, kRed},
        // closed wings: the single black column 15, outer edges at 3 and 27
        {PictureId::start_closed, 8, 0, kRed},   {PictureId::start_closed, 7, 0, kBlack},
        {PictureId::start_closed, 22, 0, kRed},  {PictureId::start_closed, 23, 0, kBlack},
        {PictureId::start_closed, 15, 0, kBlack}, {PictureId::start_closed, 15, 13, kBlack},
        {PictureId::start_closed, 14, 13, kRed}, {PictureId::start_closed, 16, 13, kRed},
        {PictureId::start_closed, 27, 4, kRed},  {PictureId::start_closed, 28, 4, kBlack},
        {PictureId::start_closed, 26, 15, kRed}, {PictureId::start_closed, 27, 15, kBlack},
        // IN pocket: right piece reaches the last column in rows 3-12 only
        {PictureId::in_pocket, 31, 2, kBlack},   {PictureId::in_pocket, 31, 3, kLight},
        {PictureId::in_pocket, 31, 12, kLight},  {PictureId::in_pocket, 31, 13, kBlack},
        {PictureId::in_pocket, 6, 9, kBlack},    {PictureId::in_pocket, 25, 9, kBlack},
        // bevels end on the picture's edges
        {PictureId::background, 0, 70, kWhite},  {PictureId::background, 70, 0, kWhite},
        {PictureId::background, 260, 0, kWhite}, {PictureId::background, 329, 69, kWhite},
        {PictureId::background, 329, 70, kBlack}, {PictureId::background, 25, 83, kBlack},
        {PictureId::background, 25, 287, kBlack},
    };
    // Each picture is loaded once here instead of once per landmark, and looked up by id with a
    // linear search.
    std::vector<std::pair<PictureId, Image>> loaded;
    for (const PictureCase& c : kCases) loaded.emplace_back(c.id, load(c.id));
    for (const Landmark& m : marks) {
        const auto it = std::find_if(loaded.begin(), loaded.end(),
                                     [&](const auto& p) { return p.first == m.id; });
        ASSERT_NE(it, loaded.end());
        EXPECT_EQ(it->second.at(m.x, m.y), m.colour)
            << zk::pictureInfo(m.id).file << " at (" << m.x << ", " << m.y << ")";
    }
}

// ---- the START lettering ---------------------------------------------------

TEST(PictureLetters, StartIsRedOnLightGreyInEveryRowOfItsBox) {
    struct Case {
        PictureId id;
        Rgb ink, paper;
    };
    for (const Case& c : {Case{PictureId::start_open, kRed, kLight},
                          Case{PictureId::start_closed, kRed, kLight},
                          Case{PictureId::icon, kIconRed, kIconLight}}) {
        SCOPED_TRACE(std::string(zk::pictureInfo(c.id).file));
        const Image img = load(c.id);
        // In every row of the box, each pixel must be ink or paper, and at least one must be ink;
        // which shapes the ink forms is not checked.
        for (int y = kStartLetters.y0; y <= kStartLetters.y1; ++y) {
            int ink = 0;
            for (int x = kStartLetters.x0; x <= kStartLetters.x1; ++x) {
                const Rgb p = img.at(x, y);
                EXPECT_TRUE(p == c.ink || p == c.paper) << "at (" << x << ", " << y << "): " << str(p);
                ink += p == c.ink;
            }
            EXPECT_GT(ink, 0) << "row " << y << " has no lettering";
        }
    }
}

TEST(PictureLetters, SameLetteringOnBothPocketsAndTheIcon) {
    const Image open = load(PictureId::start_open);
    const Image closed = load(PictureId::start_closed);
    const Image icn = load(PictureId::icon);
    for (int y = kStartLetters.y0; y <= kStartLetters.y1; ++y)
        for (int x = kStartLetters.x0; x <= kStartLetters.x1; ++x) {
            // Both START pictures must carry identical lettering, and the icon must carry the same
            // lettering mapped through toIconColour.
            EXPECT_EQ(closed.at(x, y), open.at(x, y)) << "at (" << x << ", " << y << ")";
            EXPECT_EQ(icn.at(x, y), toIconColour(open.at(x, y))) << "at (" << x << ", " << y << ")";
        }
}

// ---- where the pictures are found -----------------------------------------

TEST(PicturesDir, FindsTheBuildTreeCopyFromTheProgramFolder) {
    // weakly_canonical makes differently spelled paths to the same folder compare equal, e.g. ones
    // containing "..".
    EXPECT_EQ(fs::weakly_canonical(zk::ui::picturesDir()), fs::weakly_canonical(kBuildPictures));
}

// Install trees made up in a temporary folder: the program's folder, the
// pictures' folders that exist, and where the pictures are looked for.
TEST(PicturesDir, FindsThePicturesOfEveryInstallLayout) {
    struct Case {
        const char* what;
        const char* program;               // the program's folder
        std::vector<const char*> present;  // pictures' folders that exist
        const char* expected;
    };
    // From the cases below: a program in bin prefers share/zorukaminan and one in games prefers
    // share/games/zorukaminan. The other folder is used only when the preferred one is missing,
    // and the preferred one is returned when neither exists.
    const Case cases[] = {
        {"build tree or cmake --install", "bin", {"share/zorukaminan"}, "share/zorukaminan"},
        {"Debian's games layout", "games", {"share/games/zorukaminan"}, "share/games/zorukaminan"},
        {"a games install seen from bin/", "bin", {"share/games/zorukaminan"}, "share/games/zorukaminan"},
        {"a plain install seen from games/", "games", {"share/zorukaminan"}, "share/zorukaminan"},
        {"both, from bin/", "bin", {"share/zorukaminan", "share/games/zorukaminan"}, "share/zorukaminan"},
        {"both, from games/", "games", {"share/zorukaminan", "share/games/zorukaminan"},
         "share/games/zorukaminan"},
        // Nothing installed: the folder the error message will name.
        {"none, from bin/", "bin", {}, "share/zorukaminan"},
        {"none, from games/", "games", {}, "share/games/zorukaminan"},
    };
    const fs::path root = fs::path(::testing::TempDir()) / "zk_pictures_dir";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared before every case, so folders made for one case cannot satisfy the next.
        fs::remove_all(root);
        fs::create_directories(root / c.program);
        for (const char* folder : c.present) fs::create_directories(root / folder);
        // SDL hands the program's folder over with a trailing slash.
        const fs::path program = root / c.program / "";
        EXPECT_EQ(zk::ui::picturesDirBeside(program), root / c.expected);
        // Each layout is checked with and without the trailing slash, and both must give the same
        // folder.
        EXPECT_EQ(zk::ui::picturesDirBeside(root / c.program), root / c.expected);
    }
    fs::remove_all(root);
}

TEST(PicturesDir, AMissingGamesInstallNamesItsOwnFolder) {
    const fs::path root = fs::path(::testing::TempDir()) / "zk_pictures_dir_missing";
    fs::remove_all(root);
    fs::create_directories(root / "games");
    try {
        // Nothing exists under share, so loading must fail with a message naming the games-layout
        // path the program would have used.
        zk::ui::loadPicture(zk::ui::picturesDirBeside(root / "games" / ""), PictureId::background);
        ADD_FAILURE() << "no error";
    } catch (const zk::ui::Error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "picture not found: " + (root / "share/games/zorukaminan/background.bmp").string());
    }
    fs::remove_all(root);
}

// ---- errors ---------------------------------------------------------------

class PictureErrors : public ::testing::Test {
protected:
    void SetUp() override {
        // Named after the running test, so each test gets its own folder, emptied before the test
        // and removed after it.
        dir_ = fs::path(::testing::TempDir()) /
               ("zk_pictures_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

// A picture file the game would load, made up: the ball's, with its
// claimed width and height rewritten, or cut short.
std::string ballBytes() {
    // The whole file, read in binary mode, as a string of raw bytes.
    std::ifstream in(kBuildPictures / "ball.bmp", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Overwrites the BMP info header's 32-bit width at offset 18 and height at offset 22, least
// significant byte first. The pixel data is left as it is, so only the claim changes.
std::string withClaimedSize(std::string bytes, std::int32_t width, std::int32_t height) {
    for (int i = 0; i < 4; ++i) {
        bytes[18 + i] = static_cast<char>((static_cast<std::uint32_t>(width) >> (8 * i)) & 0xFF);
        bytes[22 + i] = static_cast<char>((static_cast<std::uint32_t>(height) >> (8 * i)) & 0xFF);
    }
    return bytes;
}

TEST_F(PictureErrors, NameTheFileAndTheProblem) {
    struct Case {
        const char* what;
        std::optional<std::string> bytes;  // none: no file at all
        std::vector<std::string> mentions;
    };
    const std::string ball = ballBytes();
    // A BMP's file and info headers take 54 bytes, so the 20-byte prefix below cuts the file off
    // inside its headers.
    ASSERT_GT(ball.size(), 54u);
    std::ifstream spring(kBuildPictures / "spring.bmp", std::ios::binary);
    const Case cases[] = {
        {"missing file", std::nullopt, {"not found"}},
        {"wrong size (the spring saved as the ball)",
         std::string{std::istreambuf_iterator<char>(spring), std::istreambuf_iterator<char>()},
         {"15 x 33", "expected 15 x 15"}},
        {"not a picture", std::string("/* not a picture */ nothing to see\n"), {"cannot read", "not a BMP"}},
        {"only a header's worth of bytes", ball.substr(0, 20), {"cannot read", "not a BMP"}},
        // Refused before SDL allocates what these claim.
        {"claims 2147483647 x 1", withClaimedSize(ball, 2147483647, 1), {"2147483647 x 1", "expected 15 x 15"}},
        {"claims 100000 x 100000", withClaimedSize(ball, 100000, 100000), {"100000 x 100000", "expected 15 x 15"}},
        {"claims a height of -2^31", withClaimedSize(ball, 15, INT32_MIN), {"15 x 2147483648", "expected 15 x 15"}},
        {"right size, pixels missing", ball.substr(0, ball.size() / 2), {"cannot read"}},
    };
    const fs::path file = dir_ / "ball.bmp";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removed first so the missing-file case finds no file. The temporary ofstream is flushed
        // and closed at the end of its statement, before loadPicture reads the file.
        fs::remove(file);
        if (c.bytes) std::ofstream(file, std::ios::binary) << *c.bytes;
        try {
            zk::ui::loadPicture(dir_, PictureId::ball);
            ADD_FAILURE() << "no error";
        } catch (const zk::ui::Error& e) {
            const std::string message = e.what();
            // Every message must name the file's full path, stay on one line and contain each
            // listed fragment.
            EXPECT_NE(message.find(file.string()), std::string::npos) << message;
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
            for (const std::string& m : c.mentions) EXPECT_NE(message.find(m), std::string::npos) << message;
        }
    }
}

// The pictures the game loads are the XPM text kept for people to read,
// pixel for pixel.
TEST(PictureBuild, TheGamesPicturesAreTheXpmText) {
    // For each picture, the .xpm of the same name is read through SDL_image and compared with the
    // loaded picture over the whole pixel vector.
    for (const zk::PictureInfo& info : zk::kPictures) {
        const fs::path source = fs::path(ZK_TEST_ASSETS_DIR) / fs::path(info.file).replace_extension(".xpm");
        SCOPED_TRACE(source.string());
        zk::ui::SurfacePtr text(IMG_Load(source.string().c_str()));
        ASSERT_NE(text, nullptr) << IMG_GetError();
        const Image want = toImage(text.get());
        const Image got = load(info.id);
        EXPECT_TRUE(want.px == got.px);
    }
}

// ---- the desktop icons -----------------------------------------------------

TEST(PictureDesktopIcons, AreTheWindowIconEnlargedWithoutBlur) {
    const Image small = load(PictureId::icon);
    // The set of every colour the 32-pixel icon uses.
    std::set<Rgb> palette(small.px.begin(), small.px.end());
    for (int n : {32, 48, 64, 128, 256}) {
        const fs::path file = kBuildIcons / (std::to_string(n) + "x" + std::to_string(n)) / "apps" / "zorukaminan.png";
        SCOPED_TRACE(file.string());
        zk::ui::SurfacePtr s(IMG_Load(file.string().c_str()));
        ASSERT_NE(s, nullptr) << IMG_GetError();
        ASSERT_EQ(s->w, n);
        ASSERT_EQ(s->h, n);
        const Image big = toImage(s.get());
        int wrong = 0;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const Rgb p = big.at(x, y);
                // Whole multiples repeat each pixel as a block; 48 must at
                // least use only the icon's own colours.
                const bool ok = n % 32 == 0 ? p == small.at(x * 32 / n, y * 32 / n) : palette.count(p) == 1;
                wrong += !ok;
            }
        EXPECT_EQ(wrong, 0);
    }
}

}  // namespace
