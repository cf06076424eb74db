// Rectangle arithmetic for the drawing, inline: the playfield works out a
// few hundred of these on every tick, and SDL's own functions are calls
// into the library that check their arguments each time.
#pragma once

#include <SDL.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace zk::ui {

constexpr bool isEmpty(const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; }
constexpr int areaOf(const SDL_Rect& r) { return isEmpty(r) ? 0 : r.w * r.h; }

// Where the two overlap; w and h 0 if they do not.
constexpr SDL_Rect intersection(const SDL_Rect& a, const SDL_Rect& b) {
    const int left = std::max(a.x, b.x);
    const int top = std::max(a.y, b.y);
    const int right = std::min(a.x + a.w, b.x + b.w);
    const int bottom = std::min(a.y + a.h, b.y + b.h);
    if (right <= left || bottom <= top) return {0, 0, 0, 0};
    return {left, top, right - left, bottom - top};
}

constexpr bool sameRect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

constexpr bool overlap(const SDL_Rect& a, const SDL_Rect& b) { return !isEmpty(intersection(a, b)); }

// The smallest rectangle holding both; an empty one holds nothing.
constexpr SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b) {
    if (isEmpty(a)) return b;
    if (isEmpty(b)) return a;
    const int left = std::min(a.x, b.x);
    const int top = std::min(a.y, b.y);
    return {left, top, std::max(a.x + a.w, b.x + b.w) - left, std::max(a.y + a.h, b.y + b.h) - top};
}

constexpr bool contains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// Appends to `out` the parts of `from` that `cut` leaves: up to four
// rectangles, none overlapping another (the rows above and below the cut,
// then what lies left and right of it between them).
inline void subtract(const SDL_Rect& from, const SDL_Rect& cut, std::vector<SDL_Rect>& out) {
    const SDL_Rect both = intersection(from, cut);
    if (isEmpty(both)) {
        if (!isEmpty(from)) out.push_back(from);
        return;
    }
    const int fromBottom = from.y + from.h;
    const int bothBottom = both.y + both.h;
    if (both.y > from.y) out.push_back({from.x, from.y, from.w, both.y - from.y});
    if (bothBottom < fromBottom) out.push_back({from.x, bothBottom, from.w, fromBottom - bothBottom});
    if (both.x > from.x) out.push_back({from.x, both.y, both.x - from.x, both.h});
    const int fromRight = from.x + from.w;
    const int bothRight = both.x + both.w;
    if (bothRight < fromRight) out.push_back({bothRight, both.y, fromRight - bothRight, both.h});
}

// Joins rectangles wherever the one round both covers at most `slack`
// pixels more than the two did, until no two can be joined: fewer, larger
// pieces, at the price of at most that many more pixels each.
inline void coalesce(std::vector<SDL_Rect>& rects, int slack) {
    for (bool joined = true; joined;) {
        joined = false;
        for (std::size_t i = 0; i < rects.size(); ++i) {
            for (std::size_t j = i + 1; j < rects.size();) {
                const SDL_Rect both = unite(rects[i], rects[j]);
                if (areaOf(both) <= areaOf(rects[i]) + areaOf(rects[j]) + slack) {
                    rects[i] = both;
                    rects[j] = rects.back();
                    rects.pop_back();
                    joined = true;
                } else {
                    ++j;
                }
            }
        }
    }
}

}  // namespace zk::ui
