// The byte form of a run of player input, read by the event fuzzer and by
// the replay of its corpus.
//
// An input is a sequence of commands, each an opcode byte followed by the
// operand bytes it takes. Operand bytes missing at the end of the input
// read as 0; every byte value is a valid opcode, so any input is a run.
//
//   opcode      operands  command
//   0x00-0x3F   -         tick: (op & 0x3F) + 1 timer periods, 1 to 64
//   0x40-0x7F   -         tick: ((op & 0x3F) + 1) x 8 timer periods, 8 to 512
//   0x80-0x9F   -         key-down of the Down arrow (40), Shift = op & 7
//   0xA0-0xBF   -         key-up of the Down arrow (40), Shift = op & 7
//   0xC0-0xCF   lo hi     key-down of the 16-bit code hi:lo, Shift = op & 7
//   0xD0-0xDF   lo hi     key-up of the 16-bit code hi:lo, Shift = op & 7
//   0xE0-0xFF   lo hi     random: queue (op & 0x1F) + 1 copies of the number
//                         hi:lo / 65536 (0xFFFF queues the largest double
//                         below 1 instead)
//
// A timer period delivers a tick only while the timer runs, as the window
// does: periods while the title panel shows pass without a tick. Random
// draws take queued numbers first, then numbers from a generator with a
// fixed seed, so every input replays the same.
//
// Examples: 80 A0 17 starts a game with the Down arrow, releases it (ball 0
// flies with charge 0) and runs 24 ticks; E2 00 80 queues 0.5 three times;
// C0 41 00 is a key-down of the letter A (65).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace zk::robust {

struct ScriptEvent {
    enum class Kind : std::uint8_t { Ticks, KeyDown, KeyUp, Random };
    Kind kind = Kind::Ticks;
    std::uint32_t count = 0;  // Ticks: periods; Random: copies
    std::int16_t code = 0;    // KeyDown, KeyUp
    std::int16_t shift = 0;   // KeyDown, KeyUp
    double number = 0;        // Random
};

class ScriptReader {
public:
    explicit ScriptReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    // The next command, or false at the end of the input.
    bool next(ScriptEvent& event);

private:
    std::uint8_t take();
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

class CheckedGame;

// Plays the input on the game, event by event, until its end or the first
// broken rule. A tick command's periods are single events, each checked;
// after each event that reached the game, `after` (if given) is called with
// the command and, for ticks, a count of 1.
using AfterEvent = std::function<void(const ScriptEvent&)>;
void playScript(std::span<const std::uint8_t> bytes, CheckedGame& game, const AfterEvent& after = {});

// The input as a script for zorukaminan-sim: the same events, with every
// random number the game draws queued just before the event that draws it,
// so the simulator replays the run exactly whatever its own generator does.
// Ticks without draws are written in runs. A broken rule ends the script as
// a comment naming it.
std::string simScript(std::span<const std::uint8_t> bytes, std::string_view title);

}  // namespace zk::robust
