// The script runner of zorukaminan-sim: what it refuses, and the parts of
// its language that the golden traces lean on without showing.
#include "tools/sim.h"

#include "tests/table_cases.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace zk::sim {
namespace {

using zk::tables::CaseName;

struct Outcome {
    int status;
    std::vector<std::string> lines;  // the trace, one entry per line
    std::string err;
};

// Runs the script through the runner on in-memory streams and splits the trace at each newline; a
// final newline adds no empty entry, so the count of lines is the count of trace lines.
Outcome play(const std::string& script) {
    std::istringstream in(script);
    std::ostringstream out, err;
    Outcome r;
    r.status = run(in, out, err);
    std::istringstream trace(out.str());
    for (std::string line; std::getline(trace, line);) r.lines.push_back(line);
    r.err = err.str();
    return r;
}

// The value of a top-level key of one trace line, as written.
std::string field(const std::string& line, const std::string& key) {
    // Takes the first place the quoted key and its colon appear, then scans forward to the first
    // comma or unmatched closing bracket outside quotes at depth zero. For {"a":[1,2],"b":3}, key
    // a gives [1,2]: the comma inside the brackets is at depth one and is passed over.
    const std::string tag = "\"" + key + "\":";
    const auto at = line.find(tag);
    // A marker that no expected value in these tests equals, so an absent key fails the comparison
    // instead of matching.
    if (at == std::string::npos) return "<missing>";
    auto pos = at + tag.size();
    int depth = 0;
    bool quoted = false;
    const auto begin = pos;
    for (; pos < line.size(); ++pos) {
        const char c = line[pos];
        if (quoted) {
            // Skips the escaped character, so an escaped quote does not end the string.
            if (c == '\\') ++pos;
            else if (c == '"') quoted = false;
            continue;
        }
        if (c == '"') quoted = true;
        else if (c == '[' || c == '{') ++depth;
        else if (c == ']' || c == '}') {
            // A closing bracket at depth zero belongs to the object around the value, so the value
            // ends here.
            if (depth == 0) break;
            --depth;
        } else if (c == ',' && depth == 0) break;
    }
    // The value is returned as written; a string keeps its quotes, so tests compare against
    // "\"tick\"".
    return line.substr(begin, pos - begin);
}

// Each refused script: two good lines that write a trace, a comment and a
// blank line, then the bad line 5, then a line that must never run.
struct Refusal {
    const char* name;
    const char* badLine;
};
ZK_PRINTS_AS_NAME(Refusal)

class Refuses : public ::testing::TestWithParam<Refusal> {};

TEST_P(Refuses, TheLineItNamesAndRunsNothingPastIt) {
    const std::string script = std::string("keydown 32\ntick 2\n# then\n\n") + GetParam().badLine +
                               "\nkeyup\ntick 3\n";
    const Outcome r = play(script);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("line 5"), std::string::npos) << r.err;
    ASSERT_EQ(r.lines.size(), 3u) << "the trace of lines 1 and 2, nothing after";
    EXPECT_EQ(field(r.lines.back(), "n"), "2");
}

// Key codes must fit a signed 16-bit value, from -32768 to 32767. A rand number must be at least 0
// and below 1, and one bad number refuses its whole line.
INSTANTIATE_TEST_SUITE_P(
    Sim, Refuses,
    ::testing::Values(Refusal{"UnknownCommand", "jump 3"}, Refusal{"MisspeltCommand", "ticks 2"},
                      Refusal{"TickCountNotANumber", "tick many"},
                      Refusal{"TickCountTrailingJunk", "tick 3x"},
                      Refusal{"KeyCodeNotANumber", "keydown down"},
                      Refusal{"KeyCodeAbove16Bits", "keydown 32768"},
                      Refusal{"KeyCodeBelow16Bits", "keyup -32769"},
                      Refusal{"KeyCodeDownArrowPlus65536", "keyup 65576"},
                      Refusal{"RandomNotANumber", "rand half"},
                      Refusal{"RandomOne", "rand 1"},
                      Refusal{"RandomNegative", "rand -0.25"},
                      Refusal{"RandomLaterNumberBad", "rand 0.5 1.5"},
                      Refusal{"SeedNotANumber", "seed abc"}),
    CaseName{});

// Both ends of the 16-bit range are taken. The first keydown writes a line with started set to 1.
TEST(Sim, KeyCodesAtThe16BitLimitsAreAccepted) {
    const Outcome r = play("keydown -32768\nkeyup 32767\nkeydown 32767\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.lines.size(), 3u);
    EXPECT_EQ(field(r.lines[0], "started"), "1");
}

TEST(Sim, TickWithTheTimerStoppedPrintsNothing) {
    // Before the first key the timer is stopped: nothing is delivered.
    Outcome r = play("tick\ntick 50\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.lines.empty());

    // Once started, each period prints one line and counts n.
    r = play("tick 4\nkeydown 32\ntick 3\n");
    ASSERT_EQ(r.lines.size(), 4u);
    EXPECT_EQ(field(r.lines[0], "event"), "\"keydown\"");
    EXPECT_EQ(field(r.lines[0], "n"), "0");
    EXPECT_EQ(field(r.lines[3], "event"), "\"tick\"");
    EXPECT_EQ(field(r.lines[3], "n"), "3");
}

TEST(Sim, KeyCommandsDefaultToTheDownArrow) {
    // The bare keydown acts on the first ball, as ballHeld shows. The bare keyup after two ticks
    // writes a charge of 2 for that ball.
    const Outcome r = play("keydown 32\nkeydown\ntick 2\nkeyup\n");
    ASSERT_EQ(r.lines.size(), 5u);
    EXPECT_EQ(field(r.lines[1], "ballHeld"), "[1,0,0,0,0]");
    EXPECT_EQ(field(r.lines[4], "ballMode"), "[0,5,5,5,5]");
    EXPECT_EQ(field(r.lines[4], "ballCharge"), "[2,0,0,0,0]");
}

TEST(Sim, QueuedNumbersComeFirstAndSurviveAReseed) {
    // A charge-0 ball leaves the bevel on the 7th tick after its launch.
    const std::string shot = "keydown 32\nkeyup\ntick 7\n";
    // The number queued before the reseed is still the first draw. The trace has nine lines:
    // keydown, keyup and seven ticks.
    const Outcome r = play("rand 0.7\nseed 99\n" + shot);
    ASSERT_EQ(r.lines.size(), 9u);
    EXPECT_EQ(field(r.lines.back(), "draws"), "[0.7]");
    EXPECT_EQ(field(r.lines.back(), "ballSprites").substr(0, 8), "[[7,80],");
}

TEST(Sim, DrawsPastTheQueueFollowTheSeed) {
    const std::string shots = "keydown 32\nkeyup\nkeyup\ntick 7\n";
    const Outcome a = play("seed 5\n" + shots);
    const Outcome b = play("seed 5\n" + shots);
    const Outcome c = play("seed 6\n" + shots);
    // Ten lines: keydown, two keyups and seven ticks. One seed gives the same trace each time, and
    // another seed gives other draws.
    ASSERT_EQ(a.lines.size(), 10u);
    EXPECT_EQ(a.lines, b.lines);
    EXPECT_NE(field(a.lines.back(), "draws"), field(c.lines.back(), "draws"));
    // One queued number is used before the generator's.
    const Outcome q = play("seed 5\nrand 0.25\n" + shots);
    const std::string draws = field(q.lines.back(), "draws");
    EXPECT_EQ(draws.substr(0, 6), "[0.25,") << draws;
}

// Each draw is written as decimal digits with no exponent. A queued 8.08972315485823e-05 comes out
// as 0.0000808972315485823.
TEST(Sim, DrawsAreWrittenInPlainDecimals) {
    const struct {
        const char* queued;
        const char* written;
    } cases[] = {
        {"0", "[0]"},
        {"0.5", "[0.5]"},
        {"0.1", "[0.1]"},
        {"0.49999999999999994", "[0.49999999999999994]"},
        {"0.9999999999999999", "[0.9999999999999999]"},
        {"8.08972315485823e-05", "[0.0000808972315485823]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.queued);
        const Outcome r = play(std::string("rand ") + c.queued + "\nkeydown 32\nkeyup\ntick 7\n");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(field(r.lines.back(), "draws"), c.written);
    }
}

TEST(Sim, CommentsAndBlankLinesAreSkipped) {
    // Whole-line comments, empty lines and lines of only spaces are skipped, as are trailing
    // comments after a command. That leaves three lines: keydown and two ticks.
    const Outcome r = play("# a script\n\n   \nkeydown 32   # start\ntick 2 # two ticks\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.lines.size(), 3u);
}

}  // namespace
}  // namespace zk::sim
