// The members of the game state by name, in their declared order: the one
// list that the simulator's trace and help, and the checks of the game's
// rules, walk. A member added to GameState and not here fails to compile
// (see the size check at the bottom).
#pragma once

#include "game/form1.h"

#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <type_traits>
#include <variant>

namespace zk {

struct StateMember {
    using Scalar = Number GameState::*;
    using PerBall = std::array<Number, kBalls> GameState::*;
    using PerPocket = std::array<Number, kGates> GameState::*;
    static_assert(kGates == kReels, "the reels share the per-pocket array type");

    std::string_view name;
    std::variant<Scalar, PerBall, PerPocket> member;

    // Whether the member is an array (per ball, per pocket or per reel).
    constexpr bool isArray() const { return !std::holds_alternative<Scalar>(member); }
    // The member's values: one for a scalar, else one per element.
    std::span<const Number> values(const GameState& state) const {
        return std::visit(
            [&](auto m) -> std::span<const Number> {
                if constexpr (std::is_same_v<decltype(m), Scalar>) {
                    return {&(state.*m), 1};
                } else {
                    return state.*m;
                }
            },
            member);
    }
    constexpr std::size_t size() const {
        return std::visit(
            [](auto m) -> std::size_t {
                if constexpr (std::is_same_v<decltype(m), Scalar>) {
                    return sizeof(Number);
                } else {
                    return sizeof(GameState{}.*m);
                }
            },
            member);
    }
};

inline constexpr std::array<StateMember, 21> kStateMembers{{
    {"ballX", &GameState::ballX},
    {"ballY", &GameState::ballY},
    {"ballVX", &GameState::ballVX},
    {"ballMode", &GameState::ballMode},
    {"ballVY", &GameState::ballVY},
    {"ballSpeed", &GameState::ballSpeed},
    {"nextBall", &GameState::nextBall},
    {"ballCharge", &GameState::ballCharge},
    {"ballHeld", &GameState::ballHeld},
    {"gateX", &GameState::gateX},
    {"gateY", &GameState::gateY},
    {"gateDX", &GameState::gateDX},
    {"ballsInHand", &GameState::ballsInHand},
    {"shownBalls", &GameState::shownBalls},
    {"startX", &GameState::startX},
    {"startDX", &GameState::startDX},
    {"spinning", &GameState::spinning},
    {"reel", &GameState::reel},
    {"spinCount", &GameState::spinCount},
    {"bestBalls", &GameState::bestBalls},
    {"started", &GameState::started},
}};

namespace detail {
constexpr std::size_t listedStateBytes() {
    std::size_t bytes = 0;
    for (const StateMember& m : kStateMembers) bytes += m.size();
    return bytes;
}
}  // namespace detail
// Every member is Numbers only, so the record has no padding: a member
// missing from the list shows as bytes the list does not account for.
static_assert(detail::listedStateBytes() == sizeof(GameState),
              "every member of GameState is listed in kStateMembers");

}  // namespace zk
