// The event fuzzer: turns each input into key presses, releases, ticks and
// random numbers (the byte form is in event_script.h), plays them on a fresh
// game and checks the game's rules after every event. A broken rule is
// printed and aborts the run, so the fuzzer keeps the input that broke it.
#include "tests/fuzz/checked_game.h"
#include "tests/fuzz/event_script.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zk::robust::CheckedGame game;
    zk::robust::playScript({data, size}, game);
    if (!game.ok()) {
        std::fprintf(stderr, "events_fuzz: broken rule at %s\n", game.violation().c_str());
        std::abort();
    }
    return 0;
}
