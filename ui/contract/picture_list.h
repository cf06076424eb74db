// The seven pictures of the playfield by name, with their files and sizes.
// Every front end draws from the XPM text in assets/, converted at build
// time: to BMP for the desktop (the files named here), to PNG for the
// browser.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace zk {

enum class PictureId : unsigned char { background, ball, in_pocket, start_open, start_closed, spring, icon };

struct PictureInfo {
    PictureId id;
    std::string_view file;  // file name in the pictures folder, as built
    int width;
    int height;
};

// One row per PictureId, in the order of the enum.
inline constexpr std::array<PictureInfo, 7> kPictures{{
    {PictureId::background, "background.bmp", 330, 310},
    {PictureId::ball, "ball.bmp", 15, 15},
    {PictureId::in_pocket, "in_pocket.bmp", 32, 16},
    {PictureId::start_open, "start_open.bmp", 32, 32},
    {PictureId::start_closed, "start_closed.bmp", 32, 32},
    {PictureId::spring, "spring.bmp", 15, 33},
    {PictureId::icon, "icon.bmp", 32, 32},
}};

constexpr const PictureInfo& pictureInfo(PictureId id) {
    return kPictures[static_cast<std::size_t>(id)];
}

namespace detail {
constexpr bool tableFollowsEnum() {
    for (std::size_t i = 0; i < kPictures.size(); ++i) {
        if (static_cast<std::size_t>(kPictures[i].id) != i) return false;
    }
    return true;
}
}  // namespace detail
static_assert(detail::tableFollowsEnum(), "kPictures must list the pictures in PictureId order");

}  // namespace zk
