// slot-rtp: plays a machine's tables for many spins and reports what they pay.
//
//   slot-rtp --machine DIR [--spins N] [--lines L] [--bet B] [--threads T] [--seed S]
//            [--probability FILE] [--exact] [--json] [--quiet]
//
// DIR holds the machine's "MapScore.plist", "LinesRules.plist", "InputRules.plist" and
// "Probability.plist". Lines default to the largest line step (full lines), the bet
// to "Bet_Init_Score", threads to the core count, the seed to a random one (printed,
// so a run can be repeated). With a seed the figures are the same for any --threads.
// --exact also works the base game's figures out from the tables (RtpExact) and
// prints them beside the played ones.
// Exit status: 0 done, 1 bad arguments, 2 tables that cannot be simulated (each
// problem is printed naming its file and key).
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>

#include "RtpExact.h"
#include "RtpMachine.h"
#include "RtpSimulator.h"
#include "slot/RuleTables.h"

namespace {

// What the command line asks for. `threads` 0 means no number was given, while `seeded` is needed
// because 0 is a valid seed. main() writes the thread count and seed it picks back into this
// struct, so the reports show the values used.
struct Args {
    RtpMachine::Options machine;
    uint64_t spins = 10000000;
    unsigned threads = 0;
    uint64_t seed = 0;
    bool seeded = false;
    bool json = false;
    bool quiet = false;
    bool exact = false;
};

void usage() {
    std::fprintf(stderr,
                 "usage: slot-rtp --machine DIR [--spins N] [--lines L] [--bet B] [--threads T] [--seed S]\n"
                 "                [--probability FILE] [--exact] [--json] [--quiet]\n");
}

// Leaves `out` untouched on failure. Empty text, trailing characters, negative numbers and
// fractions fail: "1e9" gives 1000000000, while "2.5" and "10k" are refused.
bool parseUnsigned(const char* text, uint64_t& out) {
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text, &end);  // accepts 1e9
    // The limit of 1.8e19 lies below 2^64 (about 1.845e19), which keeps the cast defined. NaN gets
    // past both range tests but is unequal to its own floor, so the last test refuses it.
    if (errno || end == text || *end || v < 0 || v > 1.8e19 || v != std::floor(v)) return false;
    out = static_cast<uint64_t>(v);
    return true;
}

// Stops at the first unknown option or bad value, leaving `args` partly filled, so the caller must
// not use it after false. A repeated option overrides the earlier one, and only the machine folder
// is required.
bool parse(int argc, char** argv, Args& args) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Moves `i` onto the option's value so the loop does not read it as an option. The next
        // argument is taken whatever it looks like, even one that starts with dashes; an option at
        // the very end fails.
        auto value = [&](const char*& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        const char* v = nullptr;
        uint64_t n = 0;
        if (a == "--json") {
            args.json = true;
        } else if (a == "--quiet") {
            args.quiet = true;
        } else if (a == "--exact") {
            args.exact = true;
        } else if (a == "--machine") {
            if (!value(v)) return false;
            args.machine.folder = v;
        } else if (a == "--probability") {
            if (!value(v)) return false;
            args.machine.probabilityFile = v;
        } else if (a == "--spins") {
            // Zero is refused because figuresOf() divides by the number of spins.
            if (!value(v) || !parseUnsigned(v, n) || n == 0) return false;
            args.spins = n;
        } else if (a == "--lines") {
            // Zero is refused because RtpMachine::Options reads it as "take the largest line
            // step"; the bet below refuses it for a like reason.
            if (!value(v) || !parseUnsigned(v, n) || n == 0 || n > 1000) return false;
            args.machine.lines = static_cast<int>(n);
        } else if (a == "--bet") {
            if (!value(v)) return false;
            char* end = nullptr;
            const float bet = std::strtof(v, &end);
            // Written as !(bet > 0) so that NaN fails too; isfinite() refuses "inf" and numbers
            // too large for a float, which strtof() returns as infinity.
            if (end == v || *end || !(bet > 0.0f) || !std::isfinite(bet)) return false;
            args.machine.bet = bet;
        } else if (a == "--threads") {
            if (!value(v) || !parseUnsigned(v, n) || n == 0 || n > 1024) return false;
            args.threads = static_cast<unsigned>(n);
        } else if (a == "--seed") {
            if (!value(v) || !parseUnsigned(v, n)) return false;
            args.seed = n;
            args.seeded = true;
        } else {
            return false;
        }
    }
    return !args.machine.folder.empty();
}

// The index is the symbol number that also selects the row of lineWins, so the order here must
// match the pay table's numbering. The names become part of JSON keys and values, which are
// written without escaping.
const char* symbolName(int n) {
    static const char* names[14] = {"none", "1", "2", "3",  "4",    "5",       "6",
                                    "7",    "8", "9", "10", "wild", "scatter", "bonus"};
    return n >= 0 && n < 14 ? names[n] : "?";
}

// A count of zero gives "never" and so avoids dividing by zero; 400 in 10000000 spins gives "1 in
// 25000.0".
std::string oneIn(uint64_t count, uint64_t spins) {
    if (!count) return "never";
    char text[48];
    std::snprintf(text, sizeof text, "1 in %.1f", static_cast<double>(spins) / static_cast<double>(count));
    return text;
}

// One way of paying that came up in the run: `multiple` is what a single line pays, `count` the
// number of lines that paid it.
struct Pay {
    std::string label;
    float multiple;
    uint64_t count;
};

// Rates are fractions, which the text report multiplies by 100 and the JSON writes as they are.
// `freePlays` is the number of plays awarded, not of triggers, and `freeMean` is the one divided
// by the other.
struct Figures {
    double rtp = 0, low = 0, high = 0, halfWidth = 0, hitRate = 0, freeRate = 0, freeMean = 0, bonusRate = 0;
    uint64_t freeTriggers = 0, bonusTriggers = 0, freePlays = 0;
    std::vector<Pay> pays;
};

// Works the line return out from the integer counts and the pay table's multiples; the tally's
// floating-point sums serve only for the spread. Needs at least one spin. `pays` receives the
// symbol runs first and the leading wilds after them, leaving out what never came up.
Figures figuresOf(const RtpSimulator::Tally& t, const SlotMachineModel& model) {
    Figures f;
    const PayTable& pays = model.pays();
    const double lines = static_cast<double>(model.activeLineCount());
    long double total = 0;
    for (int s = 0; s < 14; ++s) {
        for (int r = 1; r <= 5; ++r) {
            if (!t.lineWins[s][r]) continue;
            const float m = pays.lineMultiple(s, r);
            total += static_cast<long double>(m) * t.lineWins[s][r];
            f.pays.push_back({std::string(symbolName(s)) + " x" + std::to_string(r), m, t.lineWins[s][r]});
        }
    }
    for (int lead = 1; lead <= 5; ++lead) {
        if (!t.wildWins[lead]) continue;
        const float m = static_cast<float>(pays.wildValue(lead));
        total += static_cast<long double>(m) * t.wildWins[lead];
        f.pays.push_back({std::to_string(lead) + " leading wilds as " + symbolName(pays.wildSymbol(lead)), m,
                          t.wildWins[lead]});
    }
    const double n = static_cast<double>(t.spins);
    // Multiples adding up to 19000000 over 1000000 spins on 20 lines give 19000000 / 20000000 =
    // 0.95.
    f.rtp = static_cast<double>(total / (static_cast<long double>(n) * lines));
    const double mean = t.sumWin / n;
    // The spread is taken over whole spins, because the lines of one spin share a window and are
    // not independent. Four spins winning 0, 0, 0 and 2 have mean 0.5 and variance (4 - 4 * 0.25)
    // / 3 = 1, hence a half-width of 1.96 * sqrt(1 / 4), about 0.98. max() catches a tiny negative
    // difference left by rounding, which would make the root NaN; a single spin gives 0.
    const double variance = n > 1 ? std::max(0.0, (t.sumWinSquared - n * mean * mean) / (n - 1)) : 0.0;
    f.halfWidth = 1.959964 * std::sqrt(variance / n);
    f.low = f.rtp - f.halfWidth;
    f.high = f.rtp + f.halfWidth;
    f.hitRate = static_cast<double>(t.hits) / n;
    for (int c = 0; c < 16; ++c) {
        f.freeTriggers += t.freePlays[c];
        // Weights each trigger by what its scatter count awards, so two triggers worth 10 plays
        // and one worth 25 make 45 plays and a mean of 15.
        f.freePlays += t.freePlays[c] * static_cast<uint64_t>(freePlaysFor(c));
        f.bonusTriggers += t.bonuses[c];
    }
    f.freeRate = static_cast<double>(f.freeTriggers) / n;
    f.freeMean =
        f.freeTriggers ? static_cast<double>(f.freePlays) / static_cast<double>(f.freeTriggers) : 0.0;
    f.bonusRate = static_cast<double>(f.bonusTriggers) / n;
    return f;
}

// One label for each entry of RtpSimulator::kBucketEdges, in the same order; `i` must be 0 to 8.
// The JSON report uses these texts as keys, so rewording one changes that output too.
const char* bucketLabel(int i) {
    static const char* labels[9] = {"no win",    "under 0.5x", "0.5x to 1x",  "1x to 2x",     "2x to 5x",
                                    "5x to 10x", "10x to 50x", "50x to 100x", "100x and more"};
    return labels[i];
}

// How many of the Monte-Carlo interval's half-widths the played figure lies from the exact one.
double widthsOff(double played, double exact, double halfWidth) {
    // Positive when the played figure is the higher: 0.951 against an exact 0.950 with a
    // half-width of 0.002 gives +0.50. A half-width of 0, as after one spin or when every spin won
    // the same, gives 0 instead of a division by zero.
    return halfWidth > 0 ? (played - exact) / halfWidth : 0.0;
}

// Sets the exact figures beside the played ones from the same model. The rows follow what the
// tables allow, not what came up, so a possible but unseen pay shows "never" as played.
void printExact(const RtpExact::Result& e, const Figures& f, const RtpSimulator::Tally& t,
                const SlotMachineModel& model) {
    // An unsupported result holds only zeros besides this flag, so nothing after this point may be
    // printed from it.
    if (!e.supported) {
        std::printf("exact          not worked out: a payline leaves the left-to-right order\n");
        return;
    }
    const double n = static_cast<double>(t.spins);
    std::printf("exact          from the tables, %zu columns, %.2f s; beside each, the played figure\n", e.columns,
                e.seconds);
    std::printf("  line RTP     %.4f %%   played %.4f %% (%+.2f of its 95 %% half-width)\n", e.rtp * 100, f.rtp * 100,
                widthsOff(f.rtp, e.rtp, f.halfWidth));
    std::printf("  hit rate     %.4f %%   played %.4f %%   paying lines per spin %.4f, played %.4f\n",
                e.hitRate * 100, f.hitRate * 100, e.paidLines, static_cast<double>(t.paidLines) / n);
    std::printf("  free plays   1 in %.1f spins (%.4f %%)   played %.4f %%\n", 1.0 / e.freePlayRate,
                e.freePlayRate * 100, f.freeRate * 100);
    // Starts at 3 because fewer scatters trigger no free plays.
    for (int c = 3; c < 16; ++c) {
        if (e.freePlays[c] > 0)
            std::printf("  %2d scatters  1 in %.1f spins   played %s\n", c, 1.0 / e.freePlays[c],
                        oneIn(t.freePlays[c], t.spins).c_str());
    }
    std::printf("  line pays    %-26s %16s %10s %16s\n", "pays as", "per spin", "RTP share", "played");
    const PayTable& pays = model.pays();
    const double lines = static_cast<double>(model.activeLineCount());
    for (int s = 0; s < 14; ++s) {
        for (int r = 1; r <= 5; ++r) {
            // Skips pays with no chance, which the "1 in" figure below would divide by.
            if (!(e.lineWins[s][r] > 0)) continue;
            char label[32];
            std::snprintf(label, sizeof label, "%s x%d", symbolName(s), r);
            // lineWins holds expected lines per spin, so "1 in" is the mean number of spins for
            // each such line. At 0.02 lines per spin, a multiple of 50 and 20 lines, the row shows
            // 1 in 50.0 and a share of 0.02 * 50 / 20 = 5 %.
            std::printf("    %-34s 1 in %11.1f %9.3f%% %16s\n", label, 1.0 / e.lineWins[s][r],
                        100.0 * e.lineWins[s][r] * pays.lineMultiple(s, r) / lines,
                        oneIn(t.lineWins[s][r], t.spins).c_str());
        }
    }
    for (int lead = 1; lead <= 5; ++lead) {
        if (!(e.wildWins[lead] > 0)) continue;
        const std::string label = std::to_string(lead) + " leading wilds as " + symbolName(pays.wildSymbol(lead));
        std::printf("    %-34s 1 in %11.1f %9.3f%% %16s\n", label.c_str(), 1.0 / e.wildWins[lead],
                    100.0 * e.wildWins[lead] * pays.wildValue(lead) / lines, oneIn(t.wildWins[lead], t.spins).c_str());
    }
    std::printf("  bonus game   1 in %.1f spins (%.4f %%)   played %.4f %%\n", 1.0 / e.bonusRate, e.bonusRate * 100,
                f.bonusRate * 100);
    for (int c = 1; c < 16; ++c) {
        if (e.bonuses[c] > 0)
            std::printf("  %2d bonus     1 in %.1f spins   played %s\n", c, 1.0 / e.bonuses[c],
                        oneIn(t.bonuses[c], t.spins).c_str());
    }
}

// Prints the played figures only; main() calls printExact() after it when asked.
void printText(const Args& args, const RtpMachine& machine, const RtpSimulator::Result& result) {
    const RtpSimulator::Tally& t = result.tally;
    const Figures f = figuresOf(t, machine.model());
    const double n = static_cast<double>(t.spins);
    std::printf("machine        %s\n", args.machine.folder.c_str());
    std::printf("spins          %llu   lines %d   bet per line %g   seed %llu   threads %u\n",
                static_cast<unsigned long long>(t.spins), machine.lines(), machine.bet(),
                static_cast<unsigned long long>(args.seed), args.threads);
    std::printf("line RTP       %.4f %%   95 %% interval %.4f %% to %.4f %% (+/- %.4f)\n", f.rtp * 100,
                f.low * 100, f.high * 100, f.halfWidth * 100);
    std::printf("hit rate       %.4f %%   (%s spins)   paying lines per spin %.4f\n", f.hitRate * 100,
                oneIn(t.hits, t.spins).c_str(), static_cast<double>(t.paidLines) / n);
    // The return is a fraction of the total bet, so 0.95 on 20 lines at 0.5 each is 9.5 coins on a
    // bet of 10.
    std::printf("mean win       %.4f coins a spin (total bet %g)\n", f.rtp * machine.lines() * machine.bet(),
                machine.lines() * machine.bet());
    std::printf("free plays     %s spins (%.4f %%), %.3f free plays per trigger, %.4f per spin\n",
                oneIn(f.freeTriggers, t.spins).c_str(), f.freeRate * 100, f.freeMean,
                static_cast<double>(f.freePlays) / n);
    for (int c = 3; c < 16; ++c) {
        if (t.freePlays[c])
            std::printf("  %2d scatters  %s spins\n", c, oneIn(t.freePlays[c], t.spins).c_str());
    }
    std::printf("bonus game     %s spins (%.4f %%)\n", oneIn(f.bonusTriggers, t.spins).c_str(),
                f.bonusRate * 100);
    for (int c = 1; c < 16; ++c) {
        if (t.bonuses[c]) std::printf("  %2d bonus     %s spins\n", c, oneIn(t.bonuses[c], t.spins).c_str());
    }
    std::printf("line multiples (per paying line)\n");
    std::printf("  %-28s %10s %14s %16s %10s\n", "pays as", "multiple", "lines", "per spin", "RTP share");
    for (const Pay& p : f.pays) {
        // Measured against everything bet, not against everything paid: 40000 lines at a multiple
        // of 25, over 1000000 spins on 20 lines, are 1000000 / 20000000, or 5 % of RTP.
        const double share = static_cast<double>(p.multiple) * p.count / (n * machine.lines());
        std::printf("  %-28s %10g %14llu %16s %9.3f%%\n", p.label.c_str(), p.multiple,
                    static_cast<unsigned long long>(p.count), oneIn(p.count, t.spins).c_str(), share * 100);
    }
    std::printf("spin wins (in total bets)\n");
    // count() puts each spin into exactly one bucket, so the percentages add up to 100 apart from
    // rounding.
    for (int i = 0; i < 9; ++i) {
        std::printf("  %-16s %14llu %9.4f %%\n", bucketLabel(i),
                    static_cast<unsigned long long>(t.spinWinBuckets[i]), 100.0 * t.spinWinBuckets[i] / n);
    }
    std::printf("speed          %.0f spins/s (%.2f s)\n", n / result.seconds, result.seconds);
}

// Writes a single JSON object piece by piece, so the order of the calls is the layout. `exact` has
// three cases: a null pointer leaves the key out, an unsupported result writes null, and a
// supported one writes the nested object.
void printJson(const Args& args, const RtpMachine& machine, const RtpSimulator::Result& result,
               const RtpExact::Result* exact) {
    const RtpSimulator::Tally& t = result.tally;
    const Figures f = figuresOf(t, machine.model());
    std::string folder;
    for (char c : args.machine.folder) {
        // A quote or backslash gets a backslash before it, and control characters are dropped
        // because JSON allows none raw in a string. The cast keeps UTF-8 bytes from 0x80 up, which
        // would compare as negative where char is signed.
        if (c == '"' || c == '\\') folder += '\\';
        if (static_cast<unsigned char>(c) >= 0x20) folder += c;
    }
    std::printf(
        "{\n  \"machine\": \"%s\",\n  \"spins\": %llu,\n  \"lines\": %d,\n  \"bet\": %.9g,\n  \"seed\": "
        "%llu,\n",
        folder.c_str(), static_cast<unsigned long long>(t.spins), machine.lines(), machine.bet(),
        static_cast<unsigned long long>(args.seed));
    std::printf(
        "  \"threads\": %u,\n  \"rtp\": %.10f,\n  \"rtp_ci95\": [%.10f, %.10f],\n  \"hit_rate\": %.10f,\n",
        args.threads, f.rtp, f.low, f.high, f.hitRate);
    std::printf(
        "  \"free_play_triggers\": %llu,\n  \"free_play_rate\": %.10f,\n  \"free_plays_per_trigger\": "
        "%.6f,\n",
        static_cast<unsigned long long>(f.freeTriggers), f.freeRate, f.freeMean);
    std::printf("  \"free_play_by_scatters\": {");
    // Empty before the first entry and a comma after it, so skipped counts leave no stray comma
    // and an empty object stays valid. The lists below use the same device.
    const char* sep = "";
    for (int c = 0; c < 16; ++c) {
        if (!t.freePlays[c]) continue;
        std::printf("%s\"%d\": %llu", sep, c, static_cast<unsigned long long>(t.freePlays[c]));
        sep = ", ";
    }
    std::printf("},\n  \"bonus_triggers\": %llu,\n  \"bonus_rate\": %.10f,\n  \"bonus_by_symbols\": {",
                static_cast<unsigned long long>(f.bonusTriggers), f.bonusRate);
    sep = "";
    for (int c = 0; c < 16; ++c) {
        if (!t.bonuses[c]) continue;
        std::printf("%s\"%d\": %llu", sep, c, static_cast<unsigned long long>(t.bonuses[c]));
        sep = ", ";
    }
    std::printf("},\n  \"line_multiples\": [");
    sep = "\n    ";
    for (const Pay& p : f.pays) {
        std::printf("%s{\"pays_as\": \"%s\", \"multiple\": %.9g, \"lines\": %llu}", sep, p.label.c_str(),
                    p.multiple, static_cast<unsigned long long>(p.count));
        sep = ",\n    ";
    }
    std::printf("\n  ],\n  \"spin_win_buckets\": {");
    sep = "";
    for (int i = 0; i < 9; ++i) {
        std::printf("%s\"%s\": %llu", sep, bucketLabel(i),
                    static_cast<unsigned long long>(t.spinWinBuckets[i]));
        sep = ", ";
    }
    std::printf("},\n  \"seconds\": %.3f,\n  \"spins_per_second\": %.0f", result.seconds,
                static_cast<double>(t.spins) / result.seconds);
    if (exact && exact->supported) {
        const RtpExact::Result& e = *exact;
        std::printf(",\n  \"exact\": {\"rtp\": %.12f, \"hit_rate\": %.12f, \"paying_lines_per_spin\": %.12f, "
                    "\"free_play_rate\": %.12f, \"bonus_rate\": %.12f, \"free_play_by_scatters\": {",
                    e.rtp, e.hitRate, e.paidLines, e.freePlayRate, e.bonusRate);
        // {"count": chance, ...} for the counts that occur.
        const auto byCount = [](const std::array<double, 16>& chances) {
            const char* comma = "";
            for (int c = 0; c < 16; ++c) {
                if (!(chances[c] > 0)) continue;
                // Significant digits rather than fixed decimals, so a chance as small as 3e-11
                // keeps its precision.
                std::printf("%s\"%d\": %.12g", comma, c, chances[c]);
                comma = ", ";
            }
        };
        byCount(e.freePlays);
        std::printf("}, \"bonus_by_symbols\": {");
        byCount(e.bonuses);
        std::printf("}, \"line_pays_per_spin\": {");
        // Shared by both loops below, as symbol runs and leading wilds fill the same object; the
        // wilds start without a comma if no run was written.
        const char* comma = "";
        for (int sym = 0; sym < 14; ++sym) {
            for (int r = 1; r <= 5; ++r) {
                if (!(e.lineWins[sym][r] > 0)) continue;
                std::printf("%s\"%s x%d\": %.12g", comma, symbolName(sym), r, e.lineWins[sym][r]);
                comma = ", ";
            }
        }
        for (int lead = 1; lead <= 5; ++lead) {
            if (!(e.wildWins[lead] > 0)) continue;
            std::printf("%s\"%d leading wilds as %s\": %.12g", comma, lead,
                        symbolName(machine.model().pays().wildSymbol(lead)), e.wildWins[lead]);
            comma = ", ";
        }
        std::printf("}, \"seconds\": %.3f}", e.seconds);
    } else if (exact) {
        std::printf(",\n  \"exact\": null");
    }
    std::printf("\n}\n");
}

}  // namespace

// Parses, loads, plays, then works out the exact figures if asked and prints. Only the report goes
// to standard output; usage, notes, errors and progress go to standard error, so the JSON can be
// piped on unmixed.
int main(int argc, char** argv) {
    Args args;
    if (!parse(argc, argv, args)) {
        usage();
        return 1;
    }
    // hardware_concurrency() may return 0 when the count is unknown, hence the lower limit of 1.
    if (!args.threads) args.threads = std::max(1u, std::thread::hardware_concurrency());
    // random_device yields 32 bits a call, so two calls fill the low and high halves of the seed.
    if (!args.seeded)
        args.seed = std::random_device{}() | (static_cast<uint64_t>(std::random_device{}()) << 32);

    RtpMachine machine;
    const bool ok = machine.load(args.machine);
    // Notes are printed whether or not loading succeeded, while errors are printed only when it
    // failed.
    for (const std::string& note : machine.notes())
        std::fprintf(stderr, "slot-rtp: note: %s\n", note.c_str());
    if (!ok) {
        for (const std::string& error : machine.errors())
            std::fprintf(stderr, "slot-rtp: error: %s\n", error.c_str());
        return 2;
    }

    const bool showProgress = !args.quiet && args.spins >= 5000000;
    // The bar redraws itself with a carriage return, which suits only a terminal; redirected
    // output gets whole lines instead.
    const bool terminal = isatty(STDERR_FILENO);
    int lastDecile = 0;
    // run() calls this from the main thread only, so `lastDecile` needs no lock.
    auto progress = [&](uint64_t done) {
        if (!showProgress) return;
        const double share = static_cast<double>(done) / static_cast<double>(args.spins);
        if (terminal) {
            const int width = 40;
            // At a quarter done `filled` is 10: the precision cuts the string of marks to 10 and
            // the field width pads 30 blanks. `width` must not exceed the length of that string.
            const int filled = static_cast<int>(share * width);
            std::fprintf(stderr, "\r[%.*s%*s] %5.1f %%", filled, "########################################",
                         width - filled, "", share * 100);
            std::fflush(stderr);
        } else if (static_cast<int>(share * 10) > lastDecile) {
            lastDecile = static_cast<int>(share * 10);
            std::fprintf(stderr, "slot-rtp: %d %% done\n", lastDecile * 10);
        }
    };
    RtpSimulator::Result result =
        RtpSimulator::run(machine.model(), args.spins, args.threads, args.seed, progress);
    // Blanks out the bar, which takes about 50 columns, and returns to the line start so the
    // report does not begin behind it.
    if (showProgress && terminal) std::fprintf(stderr, "\r%60s\r", "");

    RtpExact::Result exact;
    // Runs after the simulation has ended, so its time does not count in the spins per second.
    // When not asked for, `exact` keeps its defaults and neither report reads it.
    if (args.exact) exact = RtpExact::compute(machine.model());
    if (args.json) {
        printJson(args, machine, result, args.exact ? &exact : nullptr);
    } else {
        printText(args, machine, result);
        if (args.exact) printExact(exact, figuresOf(result.tally, machine.model()), result.tally, machine.model());
    }
    return 0;
}
