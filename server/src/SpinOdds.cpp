/*
 * Works out, for one machine at one line count, which wins a spin can pay and how strongly a
 * claimed win speaks against honest play. compute plays a simulation with a fixed seed, turns the
 * line pays into a bit set of reachable sums and a model of rare large wins, and derives each
 * test's constants from deliberately raised chances. canPay and growth only read these results, so
 * one finished object serves many threads. shared keeps the results by tables, line count and
 * number of spins. Multiples here are in bets, with stake and booster already divided out by the
 * caller.
 */
#include "server/src/SpinOdds.h"

#include <algorithm>
#include <future>
#include <cmath>
#include <map>
#include <mutex>
#include <numeric>
#include <thread>
#include <unordered_map>

#include "engine/base/RefPtr.h"
#include "slot-sim/FastDraw.h"
#include "slot-sim/SlotMachineModel.h"
#include "slot/IconManager.h"
#include "slot/IconNumber.h"
#include "slot/LinesAllRules.h"
#include "slot/Probability.h"

namespace slotserver {

namespace {
// Part of the result, not only of the speed: the number fixes how the spins are split into
// streams, so changing it calibrates on other draws.
constexpr unsigned kCalibrationThreads = 2;
// A value unseen in n draws has a chance below this / n, with confidence 1 - 10^-9.
constexpr double kUnseenMass = 21.0;
// Standard errors by which the calibration's mean is raised.
constexpr double kMeanMargin = 6.0;

using Counts = std::unordered_map<long long, uint64_t>;  // hundredths of a bet → spins or lines

struct Tally {
    Counts spins, lines;
    double sum = 0, sumSquares = 0;
};

// Runs on a calibration thread. The model is shared and only read; the draw, the spin and the
// tally belong to this call, so no lock is needed.
void play(const SlotMachineModel& model, uint64_t seed, uint64_t stream, uint64_t spins, Tally& out) {
    FastDraw draw(seed, stream);
    SlotMachineModel::Spin spin;
    for (uint64_t i = 0; i < spins; ++i) {
        model.spin(draw, spin);
        const double x = static_cast<double>(spin.lineMultiple);
        // Whole hundredths make equal pays share one key and allow exact gcd and sums later: 2.5
        // bets is 250. A spin that pays nothing counts under 0.
        ++out.spins[std::llround(x * 100.0)];
        out.sum += x;
        out.sumSquares += x * x;
        for (const SlotMachineModel::PaidLine& paid : spin.lineWins)
            ++out.lines[std::llround(static_cast<double>(paid.win.multiple) * 100.0)];
    }
}

// The logarithm of the sum of exp(t), with the largest term taken out first because exp overflows
// a double near 710. Terms 1000 and 1000 give 1000 + log 2. An empty list gives minus infinity,
// the logarithm of zero.
double logSumExp(const std::vector<double>& terms) {
    double top = -INFINITY;
    for (double t : terms) top = std::max(top, t);
    if (!std::isfinite(top)) return top;
    double sum = 0;
    for (double t : terms) sum += std::exp(t - top);
    return top + std::log(sum);
}
}  // namespace

double SpinOdds::theta(int j) {
    return std::ldexp(1.0, -j);
}

namespace {
// In whole stakes; compute multiplies them by the line count to get bets, so 5 at 20 lines is 100
// bets. The 0 stands for any win at all.
constexpr double kStakes[SpinOdds::kThresholds] = {0, 1, 2, 5, 10, 20, 50, 100};
constexpr double kLambdas[SpinOdds::kWeights] = {0.3, 0.6, 0.9};

bool reaches(double multiple, double threshold) {
    return threshold == 0 ? multiple > 0.005 : multiple >= threshold - 0.005;
}
}  // namespace

// The logarithm of the factor by which test j's evidence grows with this win, built so that the
// factor averages at most about 1 in honest play. The first kThetas tests weigh the win's size;
// the others bet a share lambda on reaching a threshold. With a chance of 0.25 and lambda 0.6 a
// hit multiplies by 2.8 and a miss by 0.4, and 0.25 * 2.8 + 0.75 * 0.4 = 1.
double SpinOdds::growth(int j, double multiple) const {
    if (j < kThetas) return theta(j) * multiple - cumulant_[static_cast<size_t>(j)];
    const int k = (j - kThetas) / kWeights;
    const double lambda = kLambdas[(j - kThetas) % kWeights];
    if (!reaches(multiple, threshold_[static_cast<size_t>(k)])) return std::log(1 - lambda);
    return hitGrowth_[static_cast<size_t>(k)][static_cast<size_t>((j - kThetas) % kWeights)];
}

bool SpinOdds::loadModel(const std::string& folder, const std::string& probabilityFile, int lines,
                         SlotMachineModel& model, bool& wildLeads, std::string& problem) {
    engine::RefPtr<Probability> probability = Probability::createWithFiles(probabilityFile, folder + "/MapScore.plist");
    engine::RefPtr<LinesAllRules> rules = LinesAllRules::createWithFile(folder + "/LinesRules.plist");
    if (!probability || !rules) {
        problem = folder + ": the tables cannot be played";
        return false;
    }
    model.configure(*probability, *rules, lines);
    // compute divides by the number of paylines, so a model without one must stop here.
    if (model.activeLineCount() == 0) {
        problem = folder + ": no payline at " + std::to_string(lines) + " lines";
        return false;
    }
    // A wild leads a line only when it may land on reel 1.
    IconObject* wild = probability->getIconManager()->definitionWithNumber(IconWild);
    wildLeads = wild && !wild->isRestricted();
    return true;
}

std::shared_ptr<const SpinOdds> SpinOdds::compute(const std::string& folder, const std::string& probabilityFile,
                                                  int lines, uint64_t calibrationSpins, std::string& problem) {
    SlotMachineModel model;
    bool wildLeads = false;
    if (!loadModel(folder, probabilityFile, lines, model, wildLeads, problem)) return nullptr;
    auto odds = std::make_shared<SpinOdds>();
    odds->paylines_ = static_cast<int>(model.activeLineCount());
    // At least one spin for each thread, which also keeps the divisions by n below defined.
    const uint64_t spins = std::max<uint64_t>(calibrationSpins, kCalibrationThreads);
    odds->spins_ = spins;

    // The calibration run: a fixed seed per line count, so every start judges alike.
    std::vector<Tally> tallies(kCalibrationThreads);
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < kCalibrationThreads; ++t) {
        uint64_t share = spins / kCalibrationThreads + (t < spins % kCalibrationThreads ? 1 : 0);
        threads.emplace_back(play, std::cref(model), 0x5EEDull + static_cast<uint64_t>(lines), t, share,
                             std::ref(tallies[t]));
    }
    // The threads hold references to model and tallies, so both must stay in place, and the
    // tallies unread, until this is done.
    for (std::thread& t : threads) t.join();
    Counts spinCounts, lineCounts;
    double sum = 0, sumSquares = 0;
    for (const Tally& t : tallies) {
        for (const auto& c : t.spins) spinCounts[c.first] += c.second;
        for (const auto& c : t.lines) lineCounts[c.first] += c.second;
        sum += t.sum;
        sumSquares += t.sumSquares;
    }
    const double n = static_cast<double>(spins);
    odds->mean_ = sum / n;
    // Rounding can push the variance just below zero; its square root would be NaN and spread into
    // the cumulants.
    odds->stddev_ = std::sqrt(std::max(0.0, sumSquares / n - odds->mean_ * odds->mean_));
    long long seenTop = 0;
    for (const auto& c : spinCounts) seenTop = std::max(seenTop, c.first);
    odds->largestSeen_ = static_cast<double>(seenTop) / 100.0;

    // What one payline can pay: the pay table's runs of ordinary symbols, the
    // wild's own pays when a wild can lead a line (it may land on reel 1), and
    // anything the run saw (so no path of the rules is missed).
    const PayTable& pays = model.pays();
    std::map<long long, double> perLine;  // hundredths → chance on one line
    auto possible = [&](float multiple) {
        if (multiple > 0.0f) perLine.emplace(std::llround(static_cast<double>(multiple) * 100.0), 0.0);
    };
    for (int s = 1; s <= 10; ++s)
        for (int run = 2; run <= 5; ++run) possible(pays.lineMultiple(s, run));
    if (wildLeads) {
        for (int run = 2; run <= 5; ++run) possible(pays.lineMultiple(IconWild, run));
        for (int lead = 1; lead <= 5; ++lead) possible(static_cast<float>(pays.wildValue(lead)));
    }
    // Each spin draws once on every payline: a million spins at 20 paylines are 20 million draws,
    // and a pay seen 2,000 times has a chance of 0.0001.
    const double lineDraws = n * odds->paylines_;
    for (const auto& c : lineCounts) perLine[c.first] = static_cast<double>(c.second) / lineDraws;
    // A possible pay the run never saw keeps a small chance in the tail model.
    for (auto& p : perLine)
        if (p.second == 0.0) p.second = 1.0 / lineDraws;
    perLine.erase(0);
    // With no pay left, this entry leaves 0 as the only reachable sum.
    if (perLine.empty()) perLine.emplace(0, 0.0);

    long long unit = 0, top = 0;
    for (const auto& p : perLine) {
        // The largest step that divides all pays keeps the bit set small: 500 and 750 give 250, so
        // 20 paylines need 61 bits rather than 15,001. gcd(0, x) is x, which starts the chain.
        unit = std::gcd(unit, p.first);
        top = std::max(top, p.first);
        odds->lineMultiples_.push_back(static_cast<double>(p.first) / 100.0);
    }
    if (unit <= 0) unit = 100;
    odds->unitHundredths_ = unit;
    odds->largestPossible_ = static_cast<double>(top) * odds->paylines_ / 100.0;

    // Every sum of at most `paylines_` line pays, in units.
    odds->reachableBits_ = top / unit * odds->paylines_ + 1;
    std::vector<uint64_t>& reach = odds->reachable_;
    reach.assign(static_cast<size_t>((odds->reachableBits_ + 63) / 64), 0);
    reach[0] = 1;
    for (int line = 0; line < odds->paylines_; ++line) {
        // Bit k says that the lines so far can pay k units. The copy stands for this line paying
        // nothing; each pay adds the old set shifted up. Pays of 2 and 5 units over two lines give
        // 0, 2, 5 and then 0, 2, 4, 5, 7, 10. Reading from reach, not next, keeps a line from
        // paying twice.
        std::vector<uint64_t> next = reach;
        for (const auto& p : perLine) {
            const long long shift = p.first / unit;
            const size_t words = static_cast<size_t>(shift / 64), bits = static_cast<size_t>(shift % 64);
            for (size_t w = reach.size(); w-- > words;) {
                uint64_t v = reach[w - words] << bits;
                // The bits carried over from the word below. A shift of 0 must skip this, as
                // shifting a 64-bit word by 64 is undefined.
                if (bits && w - words > 0) v |= reach[w - words - 1] >> (64 - bits);
                next[w] |= v;
            }
        }
        reach.swap(next);
    }

    // The tail model: the paylines as if independent, on a grid of whole bets.
    std::vector<std::pair<long long, double>> lineGrid;  // whole bets (rounded up) → chance
    double paying = 0;
    for (const auto& p : perLine) {
        // Rounding up (250 becomes 3 bets) can only overstate a win, which errs in the player's
        // favour.
        lineGrid.emplace_back((p.first + 99) / 100, p.second);
        paying += p.second;
    }
    lineGrid.emplace_back(0, std::max(0.0, 1.0 - paying));
    std::vector<double> total(1, 1.0);
    for (int line = 0; line < odds->paylines_; ++line) {
        // total[x] is the chance that the lines so far pay x bets. Each pass adds one line and
        // widens the grid by the top pay.
        std::vector<double> next(total.size() + static_cast<size_t>((top + 99) / 100), 0.0);
        for (size_t x = 0; x < total.size(); ++x) {
            if (total[x] == 0.0) continue;
            for (const auto& g : lineGrid) next[x + static_cast<size_t>(g.first)] += total[x] * g.second;
        }
        total.swap(next);
    }
    // The first whole bet above the largest win seen: 413 for 412 as for 412.5. From here on only
    // the model speaks.
    const size_t tailFrom = static_cast<size_t>(std::floor(odds->largestSeen_)) + 1;
    double tailMass = 0;
    for (size_t x = tailFrom; x < total.size(); ++x) tailMass += total[x];

    for (int k = 0; k < kThresholds; ++k) {
        const double threshold = kStakes[k] * lines;
        uint64_t hits = 0;
        for (const auto& c : spinCounts)
            if (reaches(static_cast<double>(c.first) / 100.0, threshold)) hits += c.second;
        const double p = static_cast<double>(hits) / n;
        odds->threshold_[static_cast<size_t>(k)] = threshold;
        // A chance set too low would make honest hits look suspicious, so it is raised: 10,000
        // hits in 1,000,000 spins give 0.01 + 0.000597 + 0.000021. With no hits, kUnseenMass / n
        // still keeps 1 / bound finite; at a bound of 1 a hit proves nothing.
        const double bound = std::min(1.0, p + kMeanMargin * std::sqrt(p * (1 - p) / n) + kUnseenMass / n);
        odds->chance_[static_cast<size_t>(k)] = bound;
        for (int w = 0; w < kWeights; ++w)
            odds->hitGrowth_[static_cast<size_t>(k)][static_cast<size_t>(w)] = std::log(1 + kLambdas[w] * (1 / bound - 1));
    }

    const double logSpins = std::log(n);
    const double margin = kMeanMargin * odds->stddev_ / std::sqrt(n);
    for (int j = 0; j < kThetas; ++j) {
        const double th = theta(j);
        std::vector<double> terms;
        terms.reserve(spinCounts.size() + 1);
        for (const auto& c : spinCounts)
            terms.push_back(std::log(static_cast<double>(c.second)) - logSpins + th * static_cast<double>(c.first) / 100.0);
        if (tailMass > 0) {
            std::vector<double> tail;
            for (size_t x = tailFrom; x < total.size(); ++x)
                if (total[x] > 0) tail.push_back(std::log(total[x] / tailMass) + th * static_cast<double>(x));
            // The model gives only the shape of the unseen wins, scaled to a total of 1; their
            // weight is the most that could have stayed unseen in n spins.
            terms.push_back(std::log(kUnseenMass / n) + logSumExp(tail));
        }
        // Raising the cumulant lowers growth for every win. With a deviation of 10 and 1,000,000
        // spins the margin is 0.06 bets, times theta.
        odds->cumulant_[static_cast<size_t>(j)] = logSumExp(terms) + th * margin;
    }
    return odds;
}

std::shared_ptr<const SpinOdds> SpinOdds::shared(const std::string& folder, const std::string& probabilityFile,
                                                 int lines, uint64_t calibrationSpins, std::string& problem) {
    struct Entry {
        std::shared_future<std::shared_ptr<const SpinOdds>> odds;
        std::string problem;
    };
    static std::mutex mutex;
    // Entries are not removed, so a failure is remembered too and answers later askers with the
    // same problem.
    static std::map<std::string, std::shared_ptr<Entry>> computed;
    const std::string key = folder + '\n' + probabilityFile + '\n' + std::to_string(lines) + '\n' +
                            std::to_string(calibrationSpins);
    std::shared_ptr<Entry> entry;
    std::promise<std::shared_ptr<const SpinOdds>> promise;
    bool mine = false;
    {
        // The first asker computes; the others wait for that one result, and
        // line counts already known are answered meanwhile.
        std::lock_guard<std::mutex> lock(mutex);
        std::shared_ptr<Entry>& slot = computed[key];
        if (!slot) {
            slot = std::make_shared<Entry>();
            slot->odds = promise.get_future().share();
            mine = true;
        }
        entry = slot;
    }
    if (mine) {
        std::string why;
        std::shared_ptr<const SpinOdds> odds = compute(folder, probabilityFile, lines, calibrationSpins, why);
        // Written before set_value, because the waiting threads read it as soon as get returns.
        entry->problem = why;
        promise.set_value(odds);
    }
    std::shared_ptr<const SpinOdds> odds = entry->odds.get();
    if (!odds) problem = entry->problem;
    return odds;
}

// Looks for a reachable sum within the tolerance. With a unit of 1 bet and a tolerance of 0.005, 5
// tests step 5, while 5.5 gives lo 6 and hi 5 and so finds nothing. The 1e-9 forgives division
// error at a step's edge, and a win above the top sum is cut off by hi.
bool SpinOdds::canPay(double multiple, double tolerance) const {
    const double unit = static_cast<double>(unitHundredths_) / 100.0;
    long long lo = static_cast<long long>(std::ceil((multiple - tolerance) / unit - 1e-9));
    long long hi = static_cast<long long>(std::floor((multiple + tolerance) / unit + 1e-9));
    lo = std::max(lo, 0LL);
    hi = std::min(hi, reachableBits_ - 1);
    if (hi - lo > 4096) return true;  // a tolerance wider than thousands of steps decides nothing
    for (long long k = lo; k <= hi; ++k)
        if ((reachable_[static_cast<size_t>(k / 64)] >> (k % 64)) & 1u) return true;
    return false;
}

}  // namespace slotserver
