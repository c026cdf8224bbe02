#include "RtpExact.h"

#include <chrono>
#include <string>
#include <unordered_map>
#include <vector>

namespace {
// An ordered column (rows 0, 1, 2) as s0 * 196 + s1 * 14 + s2.
constexpr int kCodes = 14 * 14 * 14;
int codeOf(const int s[3]) {
    return s[0] * 196 + s[1] * 14 + s[2];
}
int symbolAt(int code, int row) {
    return row == 0 ? code / 196 : row == 1 ? code / 14 % 14 : code % 14;
}
uint32_t bit(int n) {
    return 1u << n;
}
// symbolAt() for every code, looked up.
struct SymbolTable {
    uint8_t at[kCodes][3];
    SymbolTable() {
        for (int code = 0; code < kCodes; ++code) {
            for (int row = 0; row < 3; ++row) at[code][row] = static_cast<uint8_t>(symbolAt(code, row));
        }
    }
};
const SymbolTable kSymbols;

struct Step {
    uint16_t next;
    double chance;
};
// [code]: the columns the next reel shows after this one, with their chances.
using Transitions = std::vector<std::vector<Step>>;

// One reel's column chances from the generator's tables.
class ColumnChain {
  public:
    explicit ColumnChain(const ReelGenerator& rules) : rules_(rules) {
        for (int index = 0; index < 100; ++index) {
            pick_[rules.pickAt(index)] += 0.01;
            first_[rules.firstReelSymbolAt(index)] += 1;
            flat_[rules.flatSymbolAt(index)] += 1;
        }
        // The shuffle's order depends only on how three draws compare.
        double count[27] = {};
        for (unsigned a = 0; a < 100; ++a) {
            for (unsigned b = 0; b < 100; ++b) {
                for (unsigned c = 0; c < 100; ++c) {
                    const unsigned key = (a > b) | (a < b) << 1 | (a > c) << 2 | (b > c) << 3;
                    const uint8_t* order = ReelGenerator::kShuffleOrders[key];
                    ++count[order[0] * 9 + order[1] * 3 + order[2]];
                }
            }
        }
        for (int k = 0; k < 27; ++k) {
            if (count[k] > 0) orders_.push_back({{k / 9, k / 3 % 3, k % 3}, count[k] / 1e6});
        }
    }

    // Reel 1's column chances, [code].
    std::vector<double> firstReel() const {
        std::vector<double> chances(kCodes, 0.0);
        int symbols[3];
        firstRow(0, 0, symbols, 1.0, chances);
        return chances;
    }

    // Reel `reel` (2 ... 5) after each column `from` gives chances to.
    Transitions transitions(int reel, const std::vector<double>& from) const {
        Transitions out(kCodes);
        std::vector<double> scratch(kCodes, 0.0);
        std::vector<int> touched;
        for (int code = 0; code < kCodes; ++code) {
            if (!(from[code] > 0)) continue;
            const int previous[3] = {symbolAt(code, 0), symbolAt(code, 1), symbolAt(code, 2)};
            const uint32_t pool = bit(previous[0]) | bit(previous[1]) | bit(previous[2]);
            int chosen[3];
            position(reel, previous, 0, 0, pool, chosen, 1.0, scratch, touched);
            for (int next : touched) {
                if (scratch[next] > 0) out[code].push_back({static_cast<uint16_t>(next), scratch[next]});
                scratch[next] = 0;
            }
            touched.clear();
        }
        return out;
    }

  private:
    // The chance of each special symbol being picked and accepted on `reel`.
    double special(int symbol, int reel) const { return pick_[symbol] * rules_.acceptedBelow(symbol, reel) / 100.0; }

    // A search for a symbol outside `excluded` over a pick whose draws give
    // symbol n `counts[n]` times in a hundred: the draws repeat until one lands
    // outside, so n comes with counts[n] over the count of all symbols outside.
    template <class Visit>
    static void search(const double* counts, uint32_t reachable, uint32_t excluded, Visit visit) {
        if (!(reachable & ~excluded)) {
            visit(ReelGenerator::fallbackFor(excluded), 1.0);
            return;
        }
        double outside = 0;
        for (int n = 0; n < 14; ++n) {
            if (!(excluded & bit(n))) outside += counts[n];
        }
        for (int n = 0; n < 14; ++n) {
            if (counts[n] > 0 && !(excluded & bit(n))) visit(n, counts[n] / outside);
        }
    }

    void firstRow(int row, uint32_t mask, int* symbols, double chance, std::vector<double>& out) const {
        if (row == 3) {
            out[codeOf(symbols)] += chance;
            return;
        }
        double none = 1.0;
        for (int s = IconWild; s <= IconBonus; ++s) {
            const double p = special(s, 1);
            if (!(p > 0) || (mask & bit(s))) continue;
            symbols[row] = s;
            firstRow(row + 1, mask | bit(s), symbols, chance * p, out);
            none -= p;
        }
        search(first_, rules_.firstReelReachable(), mask, [&](int n, double p) {
            symbols[row] = n;
            firstRow(row + 1, mask | bit(n), symbols, chance * none * p, out);
        });
    }

    void position(int reel, const int* previous, int i, uint32_t chosenMask, uint32_t pool, int* chosen,
                  double chance, std::vector<double>& out, std::vector<int>& touched) const {
        if (i == 3) {
            for (const auto& [order, p] : orders_) {
                const int column[3] = {chosen[order[0]], chosen[order[1]], chosen[order[2]]};
                const int code = codeOf(column);
                if (out[code] == 0) touched.push_back(code);
                out[code] += chance * p;
            }
            return;
        }
        double none = 1.0;
        for (int s = IconWild; s <= IconBonus; ++s) {
            const double p = special(s, reel);
            if (!(p > 0) || (chosenMask & bit(s))) continue;
            chosen[i] = s;
            position(reel, previous, i + 1, chosenMask | bit(s), pool | bit(s), chosen, chance * p, out, touched);
            none -= p;
        }
        const int p = previous[i];
        const double repeat = ReelGenerator::isSpecial(p) ? 0.0 : rules_.repeatedBelow(reel) / 100.0;
        if (repeat > 0) {
            chosen[i] = p;
            position(reel, previous, i + 1, chosenMask | bit(p), pool | bit(p), chosen, chance * none * repeat, out,
                     touched);
        }
        search(flat_, rules_.flatReachable(), pool, [&](int n, double q) {
            chosen[i] = n;
            position(reel, previous, i + 1, chosenMask | bit(n), pool | bit(n), chosen,
                     chance * none * (1.0 - repeat) * q, out, touched);
        });
    }

    const ReelGenerator& rules_;
    double pick_[14] = {};
    double first_[14] = {};
    double flat_[14] = {};
    std::vector<std::pair<std::array<int, 3>, double>> orders_;
};

// PayTable::evaluateLine's scan, one symbol at a time: a line still running
// after `run` symbols has its reference symbol and its count of leading wilds.
struct Scan {
    int reference;
    int lead;
};
constexpr int kMatched = -1;

// The scan after symbol n: kMatched with `scan` moved on, or (the scan stops) 0.
int advance(Scan& scan, int n) {
    if (scan.reference == IconWild) {
        if (n == IconWild) {
            ++scan.lead;
        } else {
            scan.reference = n;
        }
    }
    const bool match =
        (n == scan.reference || n == IconWild) && scan.reference != IconScatter && scan.reference != IconBonus;
    return match ? kMatched : 0;
}

// What lines pay, from the state of a scan (all of whose symbols matched)
// and the symbol that stopped it (none when all five matched).
class LineOutcomes {
  public:
    explicit LineOutcomes(const PayTable& pays) : pays_(pays) {}

    // A scan of `run` matching symbols (reference, lead) stopped by `n`; n = -1: run is 5.
    const PayTable::LineWin& outcome(const Scan& scan, int run, int n) {
        const size_t key = ((static_cast<size_t>(scan.reference) * 6 + scan.lead) * 6 + run) * 15 + (n + 1);
        if (!known_[key]) {
            int symbols[5] = {0, 0, 0, 0, 0};
            for (int k = 0; k < run && k < 5; ++k) symbols[k] = k < scan.lead ? IconWild : scan.reference;
            if (run < 5) symbols[run] = n;
            wins_[key] = pays_.evaluateLine(symbols);
            known_[key] = true;
        }
        return wins_[key];
    }

    // Bit 1: some continuation of a running scan pays; bit 2: some pays nothing.
    int fate(const Scan& scan, int run) {
        const size_t key = (static_cast<size_t>(scan.reference) * 6 + scan.lead) * 6 + run;
        if (fates_[key]) return fates_[key];
        int f = 0;
        if (run == 5) {
            f = outcome(scan, 5, -1).number ? 1 : 2;
        } else {
            for (int n = 0; n < 14; ++n) {
                Scan next = scan;
                if (advance(next, n) == kMatched) {
                    f |= fate(next, run + 1);
                } else {
                    f |= outcome(scan, run, n).number ? 1 : 2;
                }
            }
        }
        return fates_[key] = f;
    }

  private:
    const PayTable& pays_;
    PayTable::LineWin wins_[14 * 6 * 6 * 15];
    bool known_[14 * 6 * 6 * 15] = {};
    int fates_[14 * 6 * 6] = {};
};

struct LineTotals {
    RtpExact::Result& result;
    double multiple = 0;
    void add(const PayTable::LineWin& win, int lead, double chance) {
        if (!win.number) return;
        result.paidLines += chance;
        if (win.wildCells) {
            result.wildWins[lead] += chance;
        } else {
            result.lineWins[win.number][win.run] += chance;
        }
        multiple += chance * win.multiple;
    }
};

// The expected pays of the paylines along the chain. Lines that share their
// rows on the first reels share those reels' scans: the scans run over a tree
// of row prefixes, and a scan that ends counts once for each line below it.
class LinePlay {
  public:
    LinePlay(const std::vector<Transitions>& reels, LineOutcomes& outcomes, LineTotals& totals)
        : reels_(reels), outcomes_(outcomes), totals_(totals) {
        for (auto& s : scratch_) s.assign(kCodes * 84, 0.0);
    }

    // rows[l][k]: the row of line l on reel k + 1.
    void play(const std::vector<std::array<int, 5>>& rows, const std::vector<double>& first) {
        for (int row = 0; row < 3; ++row) {
            std::vector<size_t> group;
            for (size_t l = 0; l < rows.size(); ++l) {
                if (rows[l][0] == row) group.push_back(l);
            }
            if (group.empty()) continue;
            States states;
            for (int code = 0; code < kCodes; ++code) {
                if (!(first[code] > 0)) continue;
                const int s = symbolAt(code, row);
                states.push_back({code * 84 + s * 6 + (s == IconWild ? 1 : 0), first[code]});
            }
            below(1, rows, group, states);
        }
    }

  private:
    // state = code * 84 + reference * 6 + lead for a scan still running.
    using States = std::vector<std::pair<int, double>>;

    // The scans of `states` (after reel k) continued for the lines of `group`.
    void below(int k, const std::vector<std::array<int, 5>>& rows, const std::vector<size_t>& group,
               const States& states) {
        for (int row = 0; row < 3; ++row) {
            std::vector<size_t> sub;
            for (size_t l : group) {
                if (rows[l][k] == row) sub.push_back(l);
            }
            if (sub.empty()) continue;
            const double lines = static_cast<double>(sub.size());
            std::vector<double>& next = scratch_[k];
            std::vector<int> live;
            for (const auto& entry : states) {
                // Named, not bound: a lambda below uses `chance`, and C++17
                // lambdas cannot capture structured bindings.
                const int state = entry.first;
                const double chance = entry.second;
                const int code = state / 84;
                const Scan scan{state % 84 / 6, state % 6};
                // Scans that stop here depend only on the symbol that stops them.
                const double* stops = stopMass(k, code, row);
                for (int n = 0; n < 14; ++n) {
                    Scan moved = scan;
                    if (stops[n] > 0 && advance(moved, n) != kMatched)
                        totals_.add(outcomes_.outcome(scan, k, n), scan.lead, chance * stops[n] * lines);
                }
                const std::vector<Step>& steps = reels_[k][code];
                const auto go = [&](const Step& step) {
                    const int n = kSymbols.at[step.next][row];
                    Scan moved = scan;
                    if (advance(moved, n) != kMatched) return;
                    const double p = chance * step.chance;
                    if (k == 4) {
                        totals_.add(outcomes_.outcome(moved, 5, -1), moved.lead, p * lines);
                    } else {
                        const int to = step.next * 84 + moved.reference * 6 + moved.lead;
                        if (next[to] == 0) live.push_back(to);
                        next[to] += p;
                    }
                };
                if (scan.reference == IconWild) {
                    for (const Step& step : steps) go(step);
                } else {
                    // Only the reference symbol and the wild carry a running scan on.
                    const Grouped& groups = grouped(k, code, row);
                    for (int n : {scan.reference, static_cast<int>(IconWild)}) {
                        for (uint32_t g = groups.start[n]; g < groups.start[n + 1]; ++g) go(steps[groups.order[g]]);
                    }
                }
            }
            if (live.empty()) continue;
            States after;
            after.reserve(live.size());
            for (int to : live) {
                after.push_back({to, next[to]});
                next[to] = 0;
            }
            below(k + 1, rows, sub, after);
        }
    }

    // The steps after `code` on reel k by the symbol reel k + 1 shows on `row`:
    // order[start[n] ... start[n + 1]) index the steps showing n.
    struct Grouped {
        std::vector<uint16_t> order;
        uint32_t start[15] = {};
    };
    const Grouped& grouped(int k, int code, int row) {
        std::vector<Grouped>& all = grouped_[k];
        if (all.empty()) all.resize(static_cast<size_t>(kCodes) * 3);
        Grouped& g = all[static_cast<size_t>(code) * 3 + row];
        const std::vector<Step>& steps = reels_[k][code];
        if (g.order.size() != steps.size()) {
            uint32_t count[15] = {};
            for (const Step& step : steps) ++count[kSymbols.at[step.next][row] + 1];
            for (int n = 0; n < 14; ++n) count[n + 1] += count[n];
            for (int n = 0; n < 15; ++n) g.start[n] = count[n];
            g.order.resize(steps.size());
            for (size_t i = 0; i < steps.size(); ++i) g.order[count[kSymbols.at[steps[i].next][row]]++] = static_cast<uint16_t>(i);
        }
        return g;
    }

    // [symbol]: the chance that reel k + 1 shows it on `row` after `code` on reel k.
    const double* stopMass(int k, int code, int row) {
        std::vector<double>& masses = stops_[k];
        if (masses.empty()) masses.assign(static_cast<size_t>(kCodes) * 3 * 14, -1.0);
        double* at = &masses[(static_cast<size_t>(code) * 3 + row) * 14];
        if (at[0] < 0) {
            for (int n = 0; n < 14; ++n) at[n] = 0;
            for (const Step& step : reels_[k][code]) at[kSymbols.at[step.next][row]] += step.chance;
        }
        return at;
    }

    const std::vector<Transitions>& reels_;
    LineOutcomes& outcomes_;
    LineTotals& totals_;
    std::vector<double> scratch_[5];
    std::vector<double> stops_[5];
    std::vector<Grouped> grouped_[5];
};

// The chance that no payline pays, carried over the columns with the lines
// still undecided (running scans that may end paying or not).
class MissChain {
  public:
    MissChain(const std::vector<SlotMachineModel::LineCells>& lines, const std::vector<Transitions>& reels,
              LineOutcomes& outcomes)
        : lines_(lines), reels_(reels), outcomes_(outcomes) {}

    double miss(const std::vector<double>& first) {
        double total = 0;
        for (int code = 0; code < kCodes; ++code) {
            if (!(first[code] > 0)) continue;
            std::string open(lines_.size(), kClosed);
            bool hit = false;
            for (size_t l = 0; l < lines_.size() && !hit; ++l) {
                const int s = symbolAt(code, rowOf(l, 0));
                const Scan scan{s, s == IconWild ? 1 : 0};
                const int fate = outcomes_.fate(scan, 1);
                if (fate == 1) hit = true;
                if (fate == 3) open[l] = encode(scan);
            }
            if (!hit) total += first[code] * missAfter(0, code, open);
        }
        return total;
    }

  private:
    static constexpr char kClosed = 127;
    static char encode(const Scan& scan) { return static_cast<char>(scan.reference * 6 + scan.lead); }
    int rowOf(size_t line, int reel) const { return lines_[line].cell[reel] - 3 * reel; }

    // The chance of no pay from reel k + 2 on, after reel k + 1 showed `code`
    // with the undecided lines `open` (a scan state per line, or kClosed).
    double missAfter(int k, int code, const std::string& open) {
        bool any = false;
        for (char c : open) any = any || c != kClosed;
        if (!any || k >= 4) return 1.0;  // after reel 5 every scan has ended
        std::string key = open;
        key.push_back(static_cast<char>(k));
        key.push_back(static_cast<char>(code & 0xFF));
        key.push_back(static_cast<char>(code >> 8));
        if (auto found = memo_.find(key); found != memo_.end()) return found->second;

        // Which symbols on each row of the next reel make a line pay for
        // certain, and which leave one undecided.
        uint32_t payIf[3] = {}, keepIf[3] = {};
        for (size_t l = 0; l < open.size(); ++l) {
            if (open[l] == kClosed) continue;
            const Scan scan{open[l] / 6, open[l] % 6};
            const int row = rowOf(l, k + 1);
            for (int n = 0; n < 14; ++n) {
                const int f = fateAfter(scan, k + 1, n);
                if (f == 1) payIf[row] |= bit(n);
                if (f == 3) keepIf[row] |= bit(n);
            }
        }
        double result = 0;
        const std::vector<Step>& steps = reels_[k + 1][code];
        if (!(keepIf[0] | keepIf[1] | keepIf[2])) {
            const uint64_t quick = static_cast<uint64_t>(k) | static_cast<uint64_t>(code) << 3 |
                                   static_cast<uint64_t>(payIf[0]) << 15 | static_cast<uint64_t>(payIf[1]) << 29 |
                                   static_cast<uint64_t>(payIf[2]) << 43;
            if (auto found = quick_.find(quick); found != quick_.end()) {
                result = found->second;
            } else {
                for (const Step& step : steps) {
                    const int c = step.next;
                    if ((payIf[0] >> symbolAt(c, 0) & 1u) | (payIf[1] >> symbolAt(c, 1) & 1u) |
                        (payIf[2] >> symbolAt(c, 2) & 1u))
                        continue;
                    result += step.chance;
                }
                quick_.emplace(quick, result);
            }
        } else {
            std::string next(open.size(), kClosed);
            for (const Step& step : steps) {
                bool hit = false;
                for (size_t l = 0; l < open.size() && !hit; ++l) {
                    next[l] = kClosed;
                    if (open[l] == kClosed) continue;
                    Scan scan{open[l] / 6, open[l] % 6};
                    const int n = symbolAt(step.next, rowOf(l, k + 1));
                    const int f = fateAfter(scan, k + 1, n);
                    if (f == 1) hit = true;
                    if (f == 3) {
                        advance(scan, n);
                        next[l] = encode(scan);
                    }
                }
                if (!hit) result += step.chance * missAfter(k + 1, step.next, next);
            }
        }
        memo_.emplace(std::move(key), result);
        return result;
    }

    // What a running scan of `run` symbols becomes with symbol n: 1 pays for
    // certain, 2 pays nothing for certain, 3 undecided.
    int fateAfter(Scan scan, int run, int n) {
        const Scan before = scan;
        if (advance(scan, n) != kMatched) return outcomes_.outcome(before, run, n).number ? 1 : 2;
        return outcomes_.fate(scan, run + 1);
    }

    const std::vector<SlotMachineModel::LineCells>& lines_;
    const std::vector<Transitions>& reels_;
    LineOutcomes& outcomes_;
    std::unordered_map<std::string, double> memo_;
    std::unordered_map<uint64_t, double> quick_;
};

// The trigger chances: scatter counts and bonus rows carried over the chain.
void playTriggers(const SlotMachineModel& model, const std::vector<double>& first,
                  const std::vector<Transitions>& reels, RtpExact::Result& result) {
    auto rowOf = [](int code, int symbol) {
        for (int r = 0; r < 3; ++r) {
            if (symbolAt(code, r) == symbol) return r;
        }
        return -1;
    };
    // [code][scatters so far]
    std::vector<std::array<double, 6>> scatters(kCodes);
    // [code][pattern]: pattern holds 1 + the bonus row of each reel so far (0: none), two bits a reel.
    std::vector<std::vector<double>> bonus(kCodes, std::vector<double>(1024, 0.0));
    for (int code = 0; code < kCodes; ++code) {
        if (!(first[code] > 0)) continue;
        scatters[code][rowOf(code, IconScatter) >= 0] += first[code];
        bonus[code][1 + rowOf(code, IconBonus)] += first[code];
    }
    for (int k = 1; k < 5; ++k) {
        std::vector<std::array<double, 6>> nextScatters(kCodes);
        std::vector<std::vector<double>> nextBonus(kCodes);
        const int patterns = 1 << (2 * k);
        for (int code = 0; code < kCodes; ++code) {
            const std::vector<Step>& steps = reels[k][code];
            if (steps.empty()) continue;
            for (int c = 0; c < 6; ++c) {
                const double chance = scatters[code][c];
                if (!(chance > 0)) continue;
                for (const Step& step : steps)
                    nextScatters[step.next][std::min(5, c + (rowOf(step.next, IconScatter) >= 0))] +=
                        chance * step.chance;
            }
            for (int pattern = 0; pattern < patterns; ++pattern) {
                const double chance = bonus[code][pattern];
                if (!(chance > 0)) continue;
                for (const Step& step : steps) {
                    std::vector<double>& to = nextBonus[step.next];
                    if (to.empty()) to.assign(1024, 0.0);
                    to[pattern | (1 + rowOf(step.next, IconBonus)) << (2 * k)] += chance * step.chance;
                }
            }
        }
        scatters.swap(nextScatters);
        bonus.swap(nextBonus);
    }
    for (int code = 0; code < kCodes; ++code) {
        for (int c = 3; c < 6; ++c) result.freePlays[c] += scatters[code][c];
        if (bonus[code].empty()) continue;
        for (int pattern = 0; pattern < 1024; ++pattern) {
            const double chance = bonus[code][pattern];
            if (!(chance > 0)) continue;
            uint32_t cells = 0;
            for (int reel = 0; reel < 5; ++reel) {
                const int row = (pattern >> (2 * reel) & 3) - 1;
                if (row >= 0) cells |= bit(3 * reel + row);
            }
            const int count = __builtin_popcount(cells);
            int triggered = 0;
            if (model.pays().middleReelBonus()) {
                // Reels 2, 3 and 4 are cells 3 to 11.
                if ((cells & 0x38u) && (cells & 0x1C0u) && (cells & 0xE00u)) triggered = __builtin_popcount(cells & 0xFF8u);
            } else if (count >= 3) {
                for (const SlotMachineModel::LineCells& line : model.lines()) {
                    int onLine = 0;
                    for (int k = 0; k < 5; ++k) onLine += (cells >> line.cell[k]) & 1u;
                    if (onLine > 2) {
                        triggered = onLine;
                        break;
                    }
                }
            }
            if (triggered) result.bonuses[triggered] += chance;
        }
    }
    for (int c = 0; c < 16; ++c) {
        result.freePlayRate += result.freePlays[c];
        result.bonusRate += result.bonuses[c];
    }
}
}  // namespace

RtpExact::Result RtpExact::compute(const SlotMachineModel& model) {
    const auto start = std::chrono::steady_clock::now();
    Result result;
    for (const SlotMachineModel::LineCells& line : model.lines()) {
        for (int k = 0; k < 5; ++k) result.supported = result.supported && line.cell[k] / 3 == k;
    }
    if (!result.supported) return result;
    const ColumnChain chain(model.generator());
    const std::vector<double> first = chain.firstReel();
    // reels[k]: reel k + 1 after reel k (k = 1 ... 4).
    std::vector<Transitions> reels(5);
    std::vector<double> reach = first;
    std::vector<bool> seen(kCodes, false);
    for (int code = 0; code < kCodes; ++code) seen[code] = first[code] > 0;
    for (int k = 1; k < 5; ++k) {
        reels[k] = chain.transitions(k + 1, reach);
        std::vector<double> next(kCodes, 0.0);
        for (int code = 0; code < kCodes; ++code) {
            for (const Step& step : reels[k][code]) next[step.next] += reach[code] * step.chance;
        }
        reach.swap(next);
        for (int code = 0; code < kCodes; ++code) seen[code] = seen[code] || reach[code] > 0;
    }
    for (bool s : seen) result.columns += s;

    LineOutcomes outcomes(model.pays());
    LineTotals totals{result};
    std::vector<std::array<int, 5>> rows;
    for (const SlotMachineModel::LineCells& line : model.lines()) {
        std::array<int, 5> r;
        for (int k = 0; k < 5; ++k) r[k] = line.cell[k] - 3 * k;
        rows.push_back(r);
    }
    LinePlay(reels, outcomes, totals).play(rows, first);
    const size_t lines = model.lines().size();
    result.rtp = lines ? totals.multiple / static_cast<double>(lines) : 0.0;
    MissChain misses(model.lines(), reels, outcomes);
    result.hitRate = 1.0 - misses.miss(first);
    playTriggers(model, first, reels, result);
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}
