/*
 * Rnd serves the queue's front first, then the generator, logging every draw for draws().
 */
#include "tools/scripted_random.h"

#include "game/clock_random.h"

namespace zk {

double ScriptedRandom::Rnd() {
    double r;
    if (!queue_.empty()) {
        r = queue_.front();
        queue_.pop_front();
    } else {
        r = ClockRandom::unitInterval(engine_());
    }
    draws_.push_back(r);
    return r;
}

}  // namespace zk
