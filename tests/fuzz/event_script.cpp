/*
 * Turns fuzzer bytes into game events, plays them on a CheckedGame, and turns the same bytes into
 * a script for the simulator. ScriptReader walks the bytes one opcode at a time and pads missing
 * operand bytes with zeros, so every byte string reads as a script. playScript hands each event to
 * the game, splits tick runs into single periods, reports each delivered event to an optional
 * callback, and stops at the first broken rule. simScript plays the bytes again on a fresh game
 * with its draws logged, and uses that callback to write each draw just before the event that drew
 * it.
 */
#include "tests/fuzz/event_script.h"

#include "tests/fuzz/checked_game.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace zk::robust {

// Past the end it yields 0 without moving, so a cut-off operand reads as zero.
std::uint8_t ScriptReader::take() { return at_ < bytes_.size() ? bytes_[at_++] : 0; }

bool ScriptReader::next(ScriptEvent& event) {
    if (at_ >= bytes_.size()) return false;
    const std::uint8_t op = take();
    event = ScriptEvent{};
    // Only the key opcodes 0x80 to 0xDF carry shift bits; for example 0x9F is a Down arrow press
    // with shift 7.
    if (op >= 0x80 && op < 0xE0) event.shift = static_cast<std::int16_t>(op & 7);
    if (op < 0x40) {
        event.kind = ScriptEvent::Kind::Ticks;
        event.count = (op & 0x3Fu) + 1;
    } else if (op < 0x80) {
        event.kind = ScriptEvent::Kind::Ticks;
        event.count = ((op & 0x3Fu) + 1) * 8;
    } else if (op < 0xC0) {
        event.kind = op < 0xA0 ? ScriptEvent::Kind::KeyDown : ScriptEvent::Kind::KeyUp;
        event.code = 40;
    } else if (op < 0xE0) {
        event.kind = op < 0xD0 ? ScriptEvent::Kind::KeyDown : ScriptEvent::Kind::KeyUp;
        const unsigned lo = take();
        const unsigned hi = take();
        // The low byte comes first, and the cast wraps, so FF FF is code -1 and 00 80 is -32768.
        event.code = static_cast<std::int16_t>(static_cast<std::uint16_t>(hi << 8 | lo));
    } else {
        event.kind = ScriptEvent::Kind::Random;
        event.count = (op & 0x1Fu) + 1;
        const unsigned lo = take();
        const unsigned hi = take();
        const unsigned n = hi << 8 | lo;
        // For example 0x8000 gives 0.5, and 0xFFFF gives the largest double below 1 rather than
        // 65535/65536.
        event.number = n == 0xFFFF ? std::nextafter(1.0, 0.0) : n / 65536.0;
    }
    return true;
}

void playScript(std::span<const std::uint8_t> bytes, CheckedGame& game, const AfterEvent& after) {
    ScriptReader reader(bytes);
    ScriptEvent event;
    while (game.ok() && reader.next(event)) {
        switch (event.kind) {
            case ScriptEvent::Kind::Ticks: {
                ScriptEvent one = event;
                one.count = 1;
                // Periods with the timer stopped pass without a tick.
                for (std::uint32_t t = 0; t < event.count && game.ok(); ++t) {
                    // The callback sees each delivered tick as a run of one, so it never counts a
                    // period that did not tick.
                    if (game.tick() && after) after(one);
                }
                break;
            }
            case ScriptEvent::Kind::KeyDown:
                game.keyDown(event.code, event.shift);
                if (after) after(event);
                break;
            case ScriptEvent::Kind::KeyUp:
                game.keyUp(event.code, event.shift);
                if (after) after(event);
                break;
            case ScriptEvent::Kind::Random:
                game.pushRandom(event.number, event.count);
                if (after) after(event);
                break;
        }
    }
}

std::string simScript(std::span<const std::uint8_t> bytes, std::string_view title) {
    std::string out = "# ";
    out += title;
    out += '\n';
    CheckedGame game;
    std::vector<double> draws;
    game.logDraws(&draws);
    std::uint64_t idle = 0;  // ticks without draws not yet written
    auto flushIdle = [&] {
        if (idle > 0) out += "tick " + std::to_string(idle) + '\n';
        idle = 0;
    };
    playScript(bytes, game, [&](const ScriptEvent& e) {
        if (e.kind == ScriptEvent::Kind::Random) return;  // written where drawn
        // Ticks that drew nothing are only counted. A tick or key that drew writes the pending
        // idle count first, then its draws, then itself.
        if (e.kind == ScriptEvent::Kind::Ticks && draws.empty()) {
            ++idle;
            return;
        }
        flushIdle();
        if (!draws.empty()) {
            out += "rand";
            for (double r : draws) {
                char buf[32];
                out += ' ';
                out.append(buf, std::to_chars(buf, buf + sizeof buf, r).ptr);
            }
            out += '\n';
            draws.clear();
        }
        switch (e.kind) {
            case ScriptEvent::Kind::Ticks: out += "tick\n"; break;
            case ScriptEvent::Kind::KeyDown: out += "keydown " + std::to_string(e.code) + '\n'; break;
            case ScriptEvent::Kind::KeyUp: out += "keyup " + std::to_string(e.code) + '\n'; break;
            case ScriptEvent::Kind::Random: break;
        }
    });
    flushIdle();
    if (!game.ok()) out += "# broken rule at " + game.violation() + '\n';
    return out;
}

}  // namespace zk::robust
