/*
 * Plays the game headless from a script and appends one JSON trace line per event. run reads
 * lines, words splits each, and runLine parses the arguments with keyCode, count or randoms before
 * calling the matching Session method; bad input throws BadLine, which run reports with its line
 * number. Session owns the window, the random source and the game, and writes each line through
 * TraceWriter into a buffer that run drains.
 */
#include "tools/sim.h"

#include "game/form1.h"
#include "game/state_members.h"
#include "tools/scripted_random.h"

#include <charconv>
#include <cstdint>
#include <istream>
#include <limits>
#include <optional>
#include <span>
#include <ostream>
#include <string>
#include <vector>

namespace zk::sim {

namespace {

// help() swaps the @MEMBERS@ slot for the wrapped state member names, so the slot must stay in
// this text.
constexpr std::string_view kHelpText = R"(usage: zorukaminan-sim < SCRIPT > TRACE

Plays ゾルカミナン without a window. The game is loaded as when its window
opens (title panel showing, timer stopped), then the script on standard input
is run line by line and a trace is written to standard output.

Script: one command per line; '#' starts a comment; blank lines are skipped.
  keydown [CODE]   the key-down event with virtual key code CODE (default 40,
                   the Down arrow) and no Shift, Ctrl or Alt
  keyup [CODE]     the key-up event, likewise
  tick [N]         N timer periods (default 1). A period delivers the tick
                   event only while the timer runs (interval not 0); a period
                   with the timer stopped delivers and prints nothing.
  rand R [R ...]   append numbers in [0, 1) to the random queue. Every draw
                   takes the next queued number; a reseed keeps the queue;
                   once it is empty, draws come from a 64-bit Mersenne
                   Twister seeded by 'seed'.
  seed S           reseed that generator with S (0 to 2^64-1; default 20261213,
                   so a run is repeatable)

Trace: after every keydown and keyup and after every delivered tick, one JSON
object on one line with the keys, in this order:
  event            "keydown", "keyup" or "tick"
  n                ticks delivered so far
  draws            the random numbers drawn during this event
@MEMBERS@
                   the game state (per-ball, per-pocket and reel members as
                   arrays)
  ballSprites      [left, top] last given to ball(0)..ball(4)
  gateSprites      [left, top] last given to gate(0)..gate(2)
  star0Sprite      [left, top] of star(0)
  star0Picture     "open", "closed", or null before any
  label1, label2   the label texts
  titleVisible     whether the title panel shows
  timerInterval    the timer's interval
  messageBox       null, or {"prompt": ..., "title": ...} on the event that
                   showed the game-over box
Sprites stand where the window places them until their first move; label1
starts as "135" and label2 as "". Game values are whole numbers printed in
plain decimal; draws are printed as the shortest decimal that reads back as
the same number.

Bad input (an unknown command, a number that does not parse, a key code
outside -32768..32767, a random number outside [0, 1)) is refused with a
message naming its line on standard error and exit status 2; nothing is run
past it.
)";


// Appends JSON pieces to a caller's string. Only key() handles separators, putting a comma before
// every key but the first; commas inside arrays are written by whoever builds the array.
class TraceWriter {
public:
    explicit TraceWriter(std::string& line) : line_(line) {}

    void key(std::string_view name) {
        line_ += first_ ? "\"" : ",\"";
        first_ = false;
        line_ += name;
        line_ += "\":";
    }
    void number(Number n) {
        char buf[24];
        line_.append(buf, std::to_chars(buf, buf + sizeof buf, n).ptr);
    }
    // With a format but no precision, to_chars gives the shortest fixed-point text that reads back
    // as the same double: 0.5 prints as 0.5, 1e-5 as 0.00001, never in exponent form.
    void fraction(double r) {
        char buf[400];  // the fixed form of the smallest double is long
        line_.append(buf, std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed).ptr);
    }
    void numbers(std::span<const Number> values) {
        line_ += '[';
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i) line_ += ',';
            number(values[i]);
        }
        line_ += ']';
    }
    void place(const SpriteView& sprite) {
        line_ += '[';
        number(sprite.left);
        line_ += ',';
        number(sprite.top);
        line_ += ']';
    }
    void text(std::string_view s) {
        line_ += '"';
        for (char c : s) {
            if (c == '"' || c == '\\') {
                line_ += '\\';
                line_ += c;
            } else if (static_cast<unsigned char>(c) < 0x20) {
                static constexpr char hex[] = "0123456789abcdef";
                line_ += "\\u00";
                line_ += hex[(c >> 4) & 0xf];
                line_ += hex[c & 0xf];
            } else {
                line_ += c;
            }
        }
        line_ += '"';
    }
    void raw(std::string_view s) { line_ += s; }

private:
    std::string& line_;
    bool first_ = true;
};

// Members are built in declaration order, so ui_ and random_ exist before game_ takes references
// to them.
class Session {
public:
    // Form_Load writes no trace line; numbers it draws stay in the draws list and show in the
    // first traced event.
    Session() : game_(ui_, random_) { game_.Form_Load(); }

    void keydown(std::int16_t code) {
        game_.Form_KeyDown(code, 0);
        trace("keydown");
    }
    void keyup(std::int16_t code) {
        game_.Form_KeyUp(code, 0);
        trace("keyup");
    }
    // The interval is checked before each period, so periods after a tick that stops the timer are
    // dropped: tick 5 with the timer stopping on the second tick prints two lines and adds 2 to n.
    void tick(std::uint64_t periods) {
        for (std::uint64_t p = 0; p < periods && ui_.scene().interval != 0; ++p) {
            ++ticks_;
            game_.Timer1_Timer();
            trace("tick");
        }
    }
    void rand(const std::vector<double>& numbers) {
        for (double r : numbers) random_.push(r);
    }
    void seed(std::uint64_t s) { random_.seed(s); }

    const std::string& pending() const { return out_; }
    // run drains when the buffer passes 64 KiB, before reporting a bad line, and at the end.
    void drain(std::ostream& out) {
        out.write(out_.data(), static_cast<std::streamsize>(out_.size()));
        out_.clear();
    }

private:
    void trace(std::string_view event);

    Platform ui_;
    ScriptedRandom random_;
    Form1 game_;
    std::uint64_t ticks_ = 0;
    std::string out_;
};

void Session::trace(std::string_view event) {
    std::string& line = out_;
    line += '{';
    TraceWriter w(line);
    w.key("event"); w.text(event);
    w.key("n"); w.number(static_cast<Number>(ticks_));
    w.key("draws");
    line += '[';
    // Only draws since the previous trace, since clearDraws at the end empties the list.
    for (std::size_t i = 0; i < random_.draws().size(); ++i) {
        if (i) line += ',';
        w.fraction(random_.draws()[i]);
    }
    line += ']';
    for (const StateMember& m : kStateMembers) {
        w.key(m.name);
        if (m.isArray()) {
            w.numbers(m.values(game_));
        } else {
            w.number(m.values(game_)[0]);
        }
    }
    const Frame& frame = ui_.frame();
    w.key("ballSprites");
    line += '[';
    for (int i = 0; i < kBalls; ++i) {
        if (i) line += ',';
        w.place(frame.sprite(ball(i)));
    }
    line += ']';
    w.key("gateSprites");
    line += '[';
    for (int i = 0; i < kGates; ++i) {
        if (i) line += ',';
        w.place(frame.sprite(gate(i)));
    }
    line += ']';
    w.key("star0Sprite"); w.place(frame.sprite(star(0)));
    w.key("star0Picture");
    // null before any picture is set; "other" for any picture but the two wing pictures.
    const std::optional<PictureId> wings = frame.sprite(star(0)).picture;
    if (!wings) {
        w.raw("null");
    } else {
        w.text(*wings == PictureId::start_closed ? "closed" : *wings == PictureId::start_open ? "open" : "other");
    }
    w.key("label1"); w.text(frame.label1);
    w.key("label2"); w.text(frame.label2);
    w.key("titleVisible"); w.raw(frame.title.visible ? "true" : "false");
    w.key("timerInterval"); w.number(ui_.scene().interval);
    w.key("messageBox");
    // takeMessageBox empties the request, so a box shows in only the event that raised it.
    if (const std::optional<MessageBoxRequest> box = ui_.takeMessageBox()) {
        line += "{\"prompt\":";
        w.text(box->prompt);
        line += ",\"title\":";
        w.text(box->title);
        line += '}';
    } else {
        w.raw("null");
    }
    line += "}\n";
    random_.clearDraws();
}

// ---- script parsing ----

struct BadLine {
    std::string why;
};

// Cuts the line at the first '#', then splits on spaces, tabs and carriage returns, so CRLF
// scripts read as LF: "tick 3 # x\r" gives tick and 3; a comment-only line gives nothing.
std::vector<std::string_view> words(std::string_view line) {
    if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
        if (j > i) out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

// Accepts s only when from_chars reads all of it without error: "12a", "+5", an empty word or a
// value beyond T's range give nullopt.
template <typename T>
std::optional<T> parseWhole(std::string_view s) {
    T value{};
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
    return value;
}

std::string quoted(std::string_view s) { return "'" + std::string(s) + "'"; }

// Parsing as long long lets 40000 get the range message rather than a parse error; with no
// argument the key is the Down arrow.
std::int16_t keyCode(const std::vector<std::string_view>& args) {
    if (args.size() > 2) throw BadLine{"too many arguments to " + std::string(args[0])};
    if (args.size() == 1) return kDownArrowKey;
    auto code = parseWhole<long long>(args[1]);
    if (!code) throw BadLine{"key code " + quoted(args[1]) + " is not a whole number"};
    if (*code < std::numeric_limits<std::int16_t>::min() || *code > std::numeric_limits<std::int16_t>::max()) {
        throw BadLine{"key code " + quoted(args[1]) + " is outside the 16-bit signed range -32768..32767"};
    }
    return static_cast<std::int16_t>(*code);
}

// Only the tick count may be omitted (default 1). A minus sign or a value above 2^64-1 fails the
// parse.
std::uint64_t count(const std::vector<std::string_view>& args, std::string_view what) {
    if (args.size() > 2) throw BadLine{"too many arguments to " + std::string(args[0])};
    if (args.size() == 1) {
        if (what == "tick count") return 1;
        throw BadLine{std::string(args[0]) + " needs a number"};
    }
    auto n = parseWhole<std::uint64_t>(args[1]);
    if (!n) throw BadLine{std::string(what) + " " + quoted(args[1]) + " is not a whole number from 0 to 2^64-1"};
    return *n;
}

std::vector<double> randoms(const std::vector<std::string_view>& args) {
    if (args.size() < 2) throw BadLine{"rand needs at least one number"};
    std::vector<double> out;
    for (std::size_t i = 1; i < args.size(); ++i) {
        double r = 0;
        const std::string_view s = args[i];
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), r);
        if (ec != std::errc{} || end != s.data() + s.size()) {
            throw BadLine{"random number " + quoted(s) + " does not parse"};
        }
        // The negated test also refuses NaN, which from_chars reads from "nan" and which fails
        // every comparison; 1, -0.1 and inf are refused too.
        if (!(r >= 0.0 && r < 1.0)) throw BadLine{"random number " + quoted(s) + " is outside [0, 1)"};
        out.push_back(r);
    }
    return out;
}

// run never passes empty args. Each parser throws before the Session is touched, so a refused line
// changes no state.
void runLine(Session& session, const std::vector<std::string_view>& args) {
    const std::string_view command = args[0];
    if (command == "keydown") {
        session.keydown(keyCode(args));
    } else if (command == "keyup") {
        session.keyup(keyCode(args));
    } else if (command == "tick") {
        session.tick(count(args, "tick count"));
    } else if (command == "rand") {
        session.rand(randoms(args));
    } else if (command == "seed") {
        session.seed(count(args, "seed"));
    } else {
        throw BadLine{"unknown command " + quoted(command)};
    }
}

}  // namespace

std::string help() {
    // The member names, wrapped as the rest of the text is.
    constexpr std::size_t kWidth = 78;
    std::string members;
    std::size_t lineStart = 0;
    for (const StateMember& m : kStateMembers) {
        if (members.size() - lineStart + 1 + m.name.size() > kWidth) {
            members += '\n';
            lineStart = members.size();
        }
        members += members.size() == lineStart ? "  " : " ";
        members += m.name;
    }
    std::string text(kHelpText);
    constexpr std::string_view kSlot = "@MEMBERS@";
    text.replace(text.find(kSlot), kSlot.size(), members);
    return text;
}

int run(std::istream& in, std::ostream& out, std::ostream& err) {
    Session session;
    std::string line;
    std::uint64_t number = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so errors name the script's own line number.
        ++number;
        const auto args = words(line);
        if (args.empty()) continue;
        try {
            runLine(session, args);
        } catch (const BadLine& bad) {
            // Trace lines from every earlier line are written and flushed before the message,
            // showing how far the script ran.
            session.drain(out);
            out.flush();
            err << "zorukaminan-sim: line " << number << ": " << bad.why << '\n';
            return kBadInput;
        }
        // Past 65536 buffered bytes the trace goes out between commands instead of waiting for the
        // end.
        if (session.pending().size() > (1u << 16)) session.drain(out);
    }
    session.drain(out);
    out.flush();
    return 0;
}

}  // namespace zk::sim
