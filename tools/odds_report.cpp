/*
 * Turns a finished Report into four outputs: an aligned text table, CSV with one figure a row,
 * JSON, and an SVG plot. All of them share small helpers. `fixed` formats a double, `share`
 * divides without failing on zero, and `bestCharge` picks each rule's best charge the same way in
 * every format. The text writers only stream into the given ostream. The plot builds Panels that
 * map a charge and a value to page coordinates, draws a frame for each panel, then draws lines,
 * stacked bars and, with games at two charges or more, a third panel.
 */
#include "tools/odds_report.h"

#include "game/constants.h"
#include "tools/svg_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace zk::odds {

namespace {

// Rounds as printf does: fixed(0.12345, 3) gives "0.123" and fixed(2.5, 0) gives "2".
std::string fixed(double v, int places) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", places, v);
    return buf;
}

// A zero whole gives 0.0 instead of NaN, so a summary with no shots prints zeros; share(3, 4) is
// 0.75.
double share(std::uint64_t part, std::uint64_t whole) {
    return whole == 0 ? 0.0 : static_cast<double>(part) / static_cast<double>(whole);
}

// The simulated share of spins and its standard error.
std::pair<double, double> simulatedShare(std::uint64_t hits, std::uint64_t spins) {
    // The binomial standard error sqrt(p(1-p)/n): 50 hits in 10000 spins give p = 0.005 and an
    // error of about 0.000705. With no spins both values are 0.
    const double p = share(hits, spins);
    return {p, spins == 0 ? 0.0 : std::sqrt(p * (1 - p) / static_cast<double>(spins))};
}

// Columns of text, each as wide as its widest cell; the columns whose
// letter in `align` is 'l' are aligned left, the rest right.
void columns(std::ostream& out, const std::vector<std::vector<std::string>>& rows, std::string_view align = "") {
    // First pass: each column's width is the longest cell in it across all rows, so rows may have
    // different lengths.
    std::vector<std::size_t> width;
    for (const auto& row : rows) {
        width.resize(std::max(width.size(), row.size()));
        for (std::size_t i = 0; i < row.size(); ++i) width[i] = std::max(width[i], row[i].size());
    }
    for (const auto& row : rows) {
        // Cells are joined by two spaces. Trailing blanks left by left-aligned last cells are
        // trimmed before the line is written.
        std::string line;
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i) line += "  ";
            const std::string pad(width[i] - row[i].size(), ' ');
            // With the default empty `align`, every column is right-aligned. "rl" left-aligns only
            // the second column, and "l" only the first.
            line += i < align.size() && align[i] == 'l' ? row[i] + pad : pad + row[i];
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out << line << '\n';
    }
}

// Reads four entries: ticks[0..2] are the IN pockets and ticks[3] is the START pocket.
std::string cyclesText(const PocketCycles& c) {
    return std::to_string(c.ticks[0]) + ", " + std::to_string(c.ticks[1]) + " and " + std::to_string(c.ticks[2]) +
           " ticks, the START pocket in " + std::to_string(c.ticks[3]);
}

}  // namespace

// The strict > keeps the earlier summary on a tie, so ties go to whichever charge comes first in
// report.games. The `!best` test means the first matching summary is always taken, even with a
// mean of zero.
std::optional<int> bestCharge(const Report& report, Rule rule) {
    std::optional<int> best;
    double bestMean = 0;
    for (const GamesSummary& g : report.games) {
        if (g.rule != rule) continue;
        if (!best || g.score.mean > bestMean) {
            best = g.charge;
            bestMean = g.score.mean;
        }
    }
    return best;
}

// ---- the table for people ----

void writeTable(std::ostream& out, const Report& r) {
    out << "ゾルカミナン: the odds of every shot\n\n";
    // The prose is filled with the measured cycle, its period and the averaged spin payout, so it
    // tracks the figures in the table.
    out << "One ball fired alone, the reels standing still\n"
        << "  Exact over all " << r.table.period << " moments of the pockets' whole cycle at which\n"
        << "  the ball can be released, and every drift its drop-off can draw. The IN\n"
        << "  pockets sweep out and back in " << cyclesText(r.cycles) << ";\n"
        << "  the cycle is their least common multiple. With the reels still, a ball that\n"
        << "  reaches the START pocket starts a spin; a spin pays " << r.spinPays.str() << " balls on\n"
        << "  average over the reels' starts, credited to the shot that started it.\n"
        << "  return: balls back per ball fired. while spinning: the same for a ball that\n"
        << "  meets a running spin, which the START pocket lets through.\n\n";
    std::vector<std::vector<std::string>> rows{
        {"charge", "IN pocket", "reaches START", "starts a spin", "out", "return", "while spinning"}};
    for (const ChargeCounts& c : r.table.charges) {
        // "reaches START" and "starts a spin" both print pStart because, with the reels still,
        // every ball that reaches START starts a spin.
        rows.push_back({std::to_string(c.charge), c.pIn().decimal(), c.pStart().decimal(), c.pStart().decimal(),
                        c.pOut().decimal(), c.returnIdle(r.spinPays).decimal(), c.returnSpinning().decimal()});
    }
    columns(out, rows);
    out << "\nThe same, exactly\n";
    // The exact section prints each fraction once with str(), so the two equal START columns
    // become one.
    rows = {{"charge", "IN pocket", "START (reached = spin)", "out", "return", "while spinning"}};
    for (const ChargeCounts& c : r.table.charges) {
        rows.push_back({std::to_string(c.charge), c.pIn().str(), c.pStart().str(), c.pOut().str(),
                        c.returnIdle(r.spinPays).str(), c.returnSpinning().str()});
    }
    columns(out, rows);

    // The games section appears only when games were played. The same check keeps bestCharge from
    // being asked about an empty list.
    if (!r.games.empty()) {
        out << "\nWhole games from " << kStartingBalls << " balls, " << r.gamesEach
            << " for each charge and rule (seed " << r.seed << ")\n"
            << "  eager: presses as soon as the ball whose turn it is is ready; single: presses\n"
            << "  only when no ball is in flight. Shots until game over and the score (the best\n"
            << "  count held): mean ± standard error, median, 10th and 90th percentile, most.\n"
            << "  Per shot: the share the IN pockets took, the share that started a spin, and\n"
            << "  the balls paid.\n\n";
        // Each "±" column holds the standard error of the mean to its left.
        rows = {{"charge", "rule", "shots", "±", "median", "p10", "p90", "max", "score", "±", "median", "p10", "p90",
                 "max", "IN", "spin", "paid"}};
        for (const GamesSummary& g : r.games) {
            // The per-shot shares divide totals pooled over all games of the summary by its
            // totalShots, so longer games weigh more than shorter ones.
            rows.push_back({std::to_string(g.charge), std::string(ruleName(g.rule)), fixed(g.shots.mean, 1),
                            fixed(g.shots.stderrOfMean, 1), std::to_string(g.shots.median),
                            std::to_string(g.shots.p10), std::to_string(g.shots.p90), std::to_string(g.shots.max),
                            fixed(g.score.mean, 2), fixed(g.score.stderrOfMean, 2), std::to_string(g.score.median),
                            std::to_string(g.score.p10), std::to_string(g.score.p90), std::to_string(g.score.max),
                            fixed(share(g.inPocket, g.totalShots), 3), fixed(share(g.spins, g.totalShots), 3),
                            fixed(share(g.paid, g.totalShots), 3)});
        }
        // "rl" left-aligns the rule names and right-aligns the numbers.
        columns(out, rows, "rl");
        // Cut-off games are summed over every charge and rule and reported only when there is at
        // least one.
        std::uint64_t unfinished = 0;
        for (const GamesSummary& g : r.games) unfinished += g.unfinished;
        if (unfinished > 0) {
            out << "  " << unfinished << " games were cut off after " << kMaxGameTicks << " ticks.\n";
        }
        // Builds a line such as "eager 7, single 9". A rule with no games is left out.
        std::string best;
        for (Rule rule : {Rule::Eager, Rule::Single}) {
            if (const auto c = bestCharge(r, rule)) {
                best += (best.empty() ? "" : ", ") + std::string(ruleName(rule)) + " " + std::to_string(*c);
            }
        }
        out << "\nBest charge by mean score: " << best << "\n";
    }

    // The spin count shown is taken from the first check and stands for every check.
    if (!r.reels.empty()) {
        out << "\nThe reels: the chance a spin pays 20 (three equal digits but sevens) and 50\n"
            << "(7-7-7). Exact from the reels' steps: each reel steps 67 times a spin, +2 with\n"
            << "chance 1/2 each time. Checked against " << r.reels.front().simulated.spins
            << " spins of the real reels each (± one\n"
            << "standard error).\n\n";
        rows = {{"start", "pays 20", "pays 50", "mean payout"}};
        for (const ReelCheck& c : r.reels) {
            rows.push_back({c.name, c.exact.pays20.decimal(), c.exact.pays50.decimal(), c.exact.meanPayout().decimal()});
            const auto [p20, se20] = simulatedShare(c.simulated.pays20, c.simulated.spins);
            const auto [p50, se50] = simulatedShare(c.simulated.pays50, c.simulated.spins);
            // The payout counts are weighted and divided by the spin count, floored at 1 so that
            // zero spins give 0 instead of a division by zero.
            const double mean = (kThreeOfAKindPays * static_cast<double>(c.simulated.pays20) +
                                 (kThreeOfAKindPays + kSevensPayMore) * static_cast<double>(c.simulated.pays50)) /
                                static_cast<double>(std::max<std::uint64_t>(c.simulated.spins, 1));
            // The "simulated" row sits under its exact row. The "l" alignment keeps its two
            // leading spaces as an indent.
            rows.push_back({"  simulated", fixed(p20, 6) + " ± " + fixed(se20, 6), fixed(p50, 6) + " ± " + fixed(se50, 6),
                            fixed(mean, 6)});
        }
        columns(out, rows, "l");
        out << "\nExactly:\n";
        for (const ReelCheck& c : r.reels) {
            // The second line is padded by the name's width so that "pays 50" lines up under "pays
            // 20".
            out << "  " << c.name << ": pays 20 " << c.exact.pays20.str() << "\n"
                << "  " << std::string(c.name.size(), ' ') << "  pays 50 " << c.exact.pays50.str() << "\n";
        }
    }
}

// ---- CSV: one figure a row ----

void writeCsv(std::ostream& out, const Report& r) {
    // Every row carries all seven fields, leaving unused ones empty, so each line can be read
    // alone.
    out << "section,charge,rule,start,quantity,value,exact\n";
    const auto row = [&](std::string_view section, std::string_view charge, std::string_view rule,
                         std::string_view start, std::string_view quantity, std::string_view value,
                         std::string_view exact = "") {
        out << section << ',' << charge << ',' << rule << ',' << start << ',' << quantity << ',' << value << ','
            << exact << '\n';
    };
    // Names indexed like cycles.ticks, so the loop below expects at most four entries.
    static constexpr const char* kPockets[] = {"in_pocket_0", "in_pocket_1", "in_pocket_2", "start_pocket"};
    for (std::size_t i = 0; i < r.cycles.ticks.size(); ++i) {
        row("cycle", "", "", "", std::string(kPockets[i]) + "_ticks", std::to_string(r.cycles.ticks[i]));
    }
    row("cycle", "", "", "", "period_ticks", std::to_string(r.table.period));
    // Exact figures fill both the decimal `value` and the fraction text in `exact`.
    row("cycle", "", "", "", "spin_pays", r.spinPays.decimal(), r.spinPays.str());
    for (const ChargeCounts& c : r.table.charges) {
        const std::string ch = std::to_string(c.charge);
        row("charges", ch, "", "", "moments", std::to_string(c.moments));
        row("charges", ch, "", "", "drift_draws", std::to_string(c.draws));
        const auto exact = [&](std::string_view q, const Fraction& f) { row("charges", ch, "", "", q, f.decimal(), f.str()); };
        exact("in_pocket", c.pIn());
        exact("reaches_start", c.pStart());
        // Same figure as reaches_start, for the reason given in the table.
        exact("starts_spin", c.pStart());
        exact("out", c.pOut());
        exact("return", c.returnIdle(r.spinPays));
        exact("return_while_spinning", c.returnSpinning());
    }
    for (const GamesSummary& g : r.games) {
        const std::string ch = std::to_string(g.charge);
        const std::string_view rule = ruleName(g.rule);
        // Game rows fill the section, charge and rule and leave `start` empty.
        const auto fig = [&](std::string_view q, const std::string& v) { row("games", ch, rule, "", q, v); };
        fig("games", std::to_string(g.games));
        fig("unfinished", std::to_string(g.unfinished));
        // The seed is repeated for every summary, so each group of rows can be filtered out on its
        // own.
        fig("seed", std::to_string(r.seed));
        // Both distributions go through one loop, giving names such as shots_mean and score_p90.
        for (const auto& [name, d] : {std::pair<std::string, const Distribution*>{"shots", &g.shots}, {"score", &g.score}}) {
            fig(name + "_mean", fixed(d->mean, 6));
            fig(name + "_stderr", fixed(d->stderrOfMean, 6));
            fig(name + "_median", std::to_string(d->median));
            fig(name + "_p10", std::to_string(d->p10));
            fig(name + "_p90", std::to_string(d->p90));
            fig(name + "_max", std::to_string(d->max));
        }
        fig("in_pocket_per_shot", fixed(share(g.inPocket, g.totalShots), 6));
        fig("spins_per_shot", fixed(share(g.spins, g.totalShots), 6));
        fig("out_per_shot", fixed(share(g.out, g.totalShots), 6));
        fig("paid_per_shot", fixed(share(g.paid, g.totalShots), 6));
    }
    for (Rule rule : {Rule::Eager, Rule::Single}) {
        // The answer sits in the charge column, and `value` stays empty.
        if (const auto c = bestCharge(r, rule)) row("best", std::to_string(*c), ruleName(rule), "", "best_mean_score", "");
    }
    for (const ReelCheck& c : r.reels) {
        // For reel checks the `start` column carries the check's name, such as "1-3-5".
        const auto exact = [&](std::string_view q, const Fraction& f) { row("reels", "", "", c.name, q, f.decimal(), f.str()); };
        exact("pays_20", c.exact.pays20);
        exact("pays_50", c.exact.pays50);
        exact("mean_payout", c.exact.meanPayout());
        row("reels", "", "", c.name, "simulated_spins", std::to_string(c.simulated.spins));
        row("reels", "", "", c.name, "simulated_pays_20", fixed(share(c.simulated.pays20, c.simulated.spins), 6));
        row("reels", "", "", c.name, "simulated_pays_50", fixed(share(c.simulated.pays50, c.simulated.spins), 6));
    }
}

// ---- JSON ----

namespace {

// Gives each exact figure as a number for reading plus the fraction as a string, for example
// {"value":…,"exact":"…"}.
std::string exactJson(const Fraction& f) { return "{\"value\":" + f.decimal() + ",\"exact\":\"" + f.str() + "\"}"; }

std::string distributionJson(const Distribution& d) {
    return "{\"mean\":" + fixed(d.mean, 6) + ",\"stderr\":" + fixed(d.stderrOfMean, 6) +
           ",\"median\":" + std::to_string(d.median) + ",\"p10\":" + std::to_string(d.p10) +
           ",\"p90\":" + std::to_string(d.p90) + ",\"max\":" + std::to_string(d.max) + "}";
}

}  // namespace

// Built by hand in a fixed key order. Each array writes ",\n" before every item but the first, so
// no trailing comma appears.
void writeJson(std::ostream& out, const Report& r) {
    out << "{\n  \"pocketCycles\": [" << r.cycles.ticks[0] << ", " << r.cycles.ticks[1] << ", " << r.cycles.ticks[2]
        << ", " << r.cycles.ticks[3] << "],\n  \"period\": " << r.table.period
        << ",\n  \"spinPays\": " << exactJson(r.spinPays) << ",\n  \"charges\": [";
    for (std::size_t i = 0; i < r.table.charges.size(); ++i) {
        const ChargeCounts& c = r.table.charges[i];
        out << (i ? ",\n" : "\n") << "    {\"charge\": " << c.charge << ", \"moments\": " << c.moments
            << ", \"driftDraws\": " << c.draws << ", \"inPocket\": " << exactJson(c.pIn())
            << ", \"reachesStart\": " << exactJson(c.pStart()) << ", \"startsSpin\": " << exactJson(c.pStart())
            << ", \"out\": " << exactJson(c.pOut()) << ", \"return\": " << exactJson(c.returnIdle(r.spinPays))
            << ", \"returnWhileSpinning\": " << exactJson(c.returnSpinning()) << "}";
    }
    out << "\n  ],\n  \"games\": {\"seed\": " << r.seed << ", \"gamesEach\": " << r.gamesEach << ", \"results\": [";
    for (std::size_t i = 0; i < r.games.size(); ++i) {
        const GamesSummary& g = r.games[i];
        out << (i ? ",\n" : "\n") << "    {\"charge\": " << g.charge << ", \"rule\": \"" << ruleName(g.rule)
            << "\", \"games\": " << g.games << ", \"unfinished\": " << g.unfinished
            << ", \"shots\": " << distributionJson(g.shots) << ", \"score\": " << distributionJson(g.score)
            << ", \"perShot\": {\"inPocket\": " << fixed(share(g.inPocket, g.totalShots), 6)
            << ", \"spins\": " << fixed(share(g.spins, g.totalShots), 6)
            << ", \"out\": " << fixed(share(g.out, g.totalShots), 6)
            << ", \"paid\": " << fixed(share(g.paid, g.totalShots), 6) << "}}";
    }
    // With no games, the brackets close at once as "[]". Otherwise they close on a new indented
    // line.
    out << (r.games.empty() ? "" : "\n  ") << "], \"best\": {";
    // `first` does the same comma work for the best object. It stays {} if no rule was played.
    bool first = true;
    for (Rule rule : {Rule::Eager, Rule::Single}) {
        if (const auto c = bestCharge(r, rule)) {
            out << (first ? "" : ", ") << "\"" << ruleName(rule) << "\": " << *c;
            first = false;
        }
    }
    // Closes `best` and then the `games` object.
    out << "}},\n  \"reels\": [";
    for (std::size_t i = 0; i < r.reels.size(); ++i) {
        const ReelCheck& c = r.reels[i];
        out << (i ? ",\n" : "\n") << "    {\"start\": \"" << c.name << "\", \"pays20\": " << exactJson(c.exact.pays20)
            << ", \"pays50\": " << exactJson(c.exact.pays50) << ", \"meanPayout\": " << exactJson(c.exact.meanPayout())
            << ", \"simulated\": {\"spins\": " << c.simulated.spins << ", \"pays20\": " << c.simulated.pays20
            << ", \"pays50\": " << c.simulated.pays50 << "}}";
    }
    out << "\n  ]\n}\n";
}

// ---- the plot ----

namespace {

// A panel of the plot: a box on the page with the charges across and its
// own values up.
struct Panel {
    // Page coordinates of the box, the charge range across it, and the value range [low, high] up
    // it.
    double left, top, width, height;
    int firstCharge, lastCharge;
    double low, high;

    // Each charge gets a slot of width/n and sits in its middle. With charges 0 to 9 and width
    // 660, the slots are 66 wide, so charge 0 lands at left+33 and charge 9 at left+627.
    double x(double charge) const {
        const int n = lastCharge - firstCharge + 1;
        return left + width * (charge - firstCharge + 0.5) / n;
    }
    // SVG y grows downward, so `low` maps to the box's foot and `high` to its top. With low 0 and
    // high 1.6 in a 200-high box at 70, value 1 lands at 145.
    double y(double value) const { return top + height * (1 - (value - low) / (high - low)); }
    double slot() const { return width / (lastCharge - firstCharge + 1); }
};

const svg::Style kAxis{"none", "#444", 1, ""};
const svg::Style kGrid{"none", "#ddd", 1, ""};

// Grid lines and labels up the side at `step`, the charges along the foot.
void frame(svg::Writer& w, const Panel& p, double step, int places, std::string_view title, std::string_view yLabel) {
    // The step/1000 slack lets the top line be drawn when the summed steps land a hair above
    // `high` through rounding. With step 0.2 from 0 to 1.6, that gives nine lines.
    for (double v = p.low; v <= p.high + step / 1000; v += step) {
        w.line(p.left, p.y(v), p.left + p.width, p.y(v), kGrid);
        // Labels end 6 px left of the axis and are lowered 4 px toward their grid line.
        w.text(p.left - 6, p.y(v) + 4, fixed(v, places), 11, svg::Anchor::End, "#444");
    }
    w.line(p.left, p.top + p.height, p.left + p.width, p.top + p.height, kAxis);
    w.line(p.left, p.top, p.left, p.top + p.height, kAxis);
    for (int c = p.firstCharge; c <= p.lastCharge; ++c) {
        w.text(p.x(c), p.top + p.height + 16, std::to_string(c), 11, svg::Anchor::Middle, "#444");
    }
    w.text(p.left + p.width / 2, p.top + p.height + 32, "charge (ticks the key is held)", 12, svg::Anchor::Middle);
    w.text(p.left, p.top - 10, title, 14, svg::Anchor::Start, "#222", 0, true);
    // The axis title is turned -90 degrees and set 44 px left of the box, beyond the tick labels.
    w.text(p.left - 44, p.top + p.height / 2, yLabel, 12, svg::Anchor::Middle, "#222", -90);
}

void legend(svg::Writer& w, double x, double y, const std::vector<std::pair<std::string, svg::Style>>& items) {
    for (const auto& [label, style] : items) {
        // A filled style gets a swatch box; a stroke-only style gets a short sample of its line.
        if (style.fill != "none") {
            w.rect(x, y - 9, 12, 10, style);
        } else {
            w.line(x, y - 4, x + 14, y - 4, style);
        }
        w.text(x + 18, y, label, 11);
        // Each next item starts after a width guessed at 6.5 px for each byte of the label, plus
        // room for the swatch.
        x += 26 + 6.5 * static_cast<double>(label.size());
    }
}

}  // namespace

// Takes the first and last entries of table.charges as the charge range, so the table needs at
// least one charge, listed in ascending order.
std::string plotSvg(const Report& r) {
    constexpr double kWidth = 760, kLeft = 70, kPlotWidth = 660;
    const auto& charges = r.table.charges;
    const int first = charges.front().charge, last = charges.back().charge;

    // Keyed by charge in a std::map, so the points come out left to right. The length panel needs
    // two distinct charges to draw a line.
    std::map<int, std::map<Rule, double>> meanShots;
    for (const GamesSummary& g : r.games) meanShots[g.charge][g.rule] = g.shots.mean;
    const bool lengthPanel = meanShots.size() >= 2;

    // The extra height makes room for the third panel at top 620.
    const double height = lengthPanel ? 860 : 590;
    svg::Writer w(kWidth, height);
    w.text(kWidth / 2, 26, "ゾルカミナン: one ball fired alone, by charge (exact over the pockets' cycle)", 15,
           svg::Anchor::Middle, "#111", 0, true);

    // The return per ball.
    double top = 1.0;
    // `top` starts at 1.0, so the dashed line of one ball back per ball fired always stays inside
    // the panel.
    for (const ChargeCounts& c : charges) top = std::max(top, c.returnIdle(r.spinPays).toDouble());
    // Room above the line of one ball back for each fired.
    Panel ret{kLeft, 70, kPlotWidth, 200, first, last, 0, std::ceil(top * 5) / 5 + 0.2};
    // With a highest return of 1.37, ceil(6.85)/5 = 1.4, so the axis tops out at 1.6 with grid
    // lines every 0.2.
    frame(w, ret, 0.2, 1, "Balls back per ball fired", "balls");
    const svg::Style even{"none", "#888", 1, "6 4"};
    w.line(ret.left, ret.y(1), ret.left + ret.width, ret.y(1), even);
    w.text(ret.left + ret.width - 4, ret.y(1) - 5, "one back for each fired", 11, svg::Anchor::End, "#666");
    std::vector<std::pair<double, double>> idle, spinning;
    for (const ChargeCounts& c : charges) {
        idle.emplace_back(ret.x(c.charge), ret.y(c.returnIdle(r.spinPays).toDouble()));
        spinning.emplace_back(ret.x(c.charge), ret.y(c.returnSpinning().toDouble()));
    }
    const svg::Style idleLine{"none", "#c0392b", 2.5, ""}, spinLine{"none", "#7f8c8d", 2, "5 3"};
    // The spinning line is drawn first, so the idle line and its dots are painted over it.
    w.polyline(spinning, spinLine);
    w.polyline(idle, idleLine);
    for (const auto& [x, y] : idle) w.circle(x, y, 3.5, {"#c0392b", "none", 1, ""});
    legend(w, ret.left + 10, ret.top + 14, {{"reels still", idleLine}, {"while a spin runs", spinLine}});

    // The outcomes, stacked.
    Panel shares{kLeft, 340, kPlotWidth, 170, first, last, 0, 1};
    frame(w, shares, 0.25, 2, "What becomes of the ball (reels still)", "share of shots");
    const svg::Style inFill{"#2e86c1", "none", 1, ""}, startFill{"#f39c12", "none", 1, ""}, outFill{"#d5d8dc", "none", 1, ""};
    for (const ChargeCounts& c : charges) {
        // Each bar is 70% of its charge's slot, centred on the charge.
        const double bar = shares.slot() * 0.7, x = shares.x(c.charge) - bar / 2;
        double base = 0;
        // Shares are stacked from the bottom in the order IN, START, out. Each rect's height is
        // y(base) - y(base + part), which is positive because y falls as the value rises.
        for (const auto& [part, style] : {std::pair{c.pIn().toDouble(), &inFill},
                                          std::pair{c.pStart().toDouble(), &startFill},
                                          std::pair{c.pOut().toDouble(), &outFill}}) {
            w.rect(x, shares.y(base + part), bar, shares.y(base) - shares.y(base + part), *style);
            base += part;
        }
    }
    // The legend is placed below the charge labels and the axis title, which end 32 px under the
    // box.
    legend(w, shares.left, shares.top + shares.height + 50,
           {{"IN pocket (pays 2)", inFill}, {"START pocket (starts a spin)", startFill}, {"out at the bottom", outFill}});

    if (lengthPanel) {
        double most = 0;
        for (const auto& [c, byRule] : meanShots) {
            for (const auto& [rule, mean] : byRule) most = std::max(most, mean);
        }
        // The grid step grows with the longest mean. With a mean of 150 the step is 20, and the
        // axis tops out at ceil(150/20)*20 = 160.
        const double step = most > 200 ? 50 : most > 80 ? 20 : 10;
        Panel len{kLeft, 620, kPlotWidth, 170, first, last, 0, std::ceil(most / step) * step};
        frame(w, len, step, 0, "Shots until game over, mean of " + std::to_string(r.gamesEach) + " games from " +
                                   std::to_string(kStartingBalls) + " balls", "shots");
        const svg::Style eager{"none", "#8e44ad", 2.5, ""}, single{"none", "#27ae60", 2.5, "7 3"};
        for (Rule rule : {Rule::Eager, Rule::Single}) {
            std::vector<std::pair<double, double>> pts;
            for (const auto& [c, byRule] : meanShots) {
                // Charges outside the table's range are skipped, so no point falls outside the
                // panel.
                if (auto it = byRule.find(rule); it != byRule.end() && c >= first && c <= last) {
                    pts.emplace_back(len.x(c), len.y(it->second));
                }
            }
            // A rule played at fewer than two charges draws no line.
            if (pts.size() >= 2) w.polyline(pts, rule == Rule::Eager ? eager : single);
        }
        legend(w, len.left + 10, len.top + 14,
               {{"eager: fire whenever the next ball is ready", eager}, {"single: one ball at a time", single}});
    }
    // The writer returns the whole document as text, which main writes out to the --svg file.
    return w.finish();
}

}  // namespace zk::odds
