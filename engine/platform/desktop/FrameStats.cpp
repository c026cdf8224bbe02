/*
 * Collects two parallel lists of seconds, one interval and one work time per frame, and condenses
 * them into a summary of counts, rate, medians, 99th percentiles and maxima in milliseconds. A
 * summary is computed afresh from the raw samples on each call, and the report step only formats
 * summaries it is handed, so samples can be cleared between phases once their summary is kept.
 */
#include "engine/platform/desktop/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/base/JsonText.h"

namespace engine {

void FrameStats::add(double intervalSeconds, double workSeconds) {
    intervals_.push_back(intervalSeconds);
    work_.push_back(workSeconds);
}

void FrameStats::clear() {
    intervals_.clear();
    work_.clear();
}

// Takes the samples by value because the selection below reorders them; the caller's list keeps
// its recording order.
double FrameStats::percentile(std::vector<double> samples, double fraction) {
    if (samples.empty()) return 0;
    fraction = std::min(1.0, std::max(0.0, fraction));
    // Nearest rank: ceil(fraction * n), from 1.
    size_t rank = size_t(std::ceil(fraction * double(samples.size())));
    // Four samples at 0.5 give rank 2, index 1, the lower middle one, with no averaging. Fifty at
    // 0.99 give ceil(49.5) = 50, the largest. A fraction of 0 gives rank 0, held at index 0.
    size_t index = rank == 0 ? 0 : rank - 1;
    std::nth_element(samples.begin(), samples.begin() + long(index), samples.end());
    return samples[index];
}

FrameStats::Summary FrameStats::summary() const {
    Summary s;
    s.frames = intervals_.size();
    // Also keeps the max_element calls below from dereferencing the end of an empty list.
    if (s.frames == 0) return s;
    for (double i : intervals_) {
        s.seconds += i;
        // With a 1/60 s budget the limit is 25 ms; one very long interval still counts once.
        if (i > 1.5 * budget_) ++s.missed;
    }
    for (double w : work_)
        if (w > budget_) ++s.overBudget;
    // Total frames over total time, not a mean of rates: 10 ms and 30 ms give 2 / 0.04 = 50.
    s.fps = s.seconds > 0 ? double(s.frames) / s.seconds : 0;
    s.medianMs = percentile(intervals_, 0.5) * 1e3;
    s.p99Ms = percentile(intervals_, 0.99) * 1e3;
    s.maxMs = *std::max_element(intervals_.begin(), intervals_.end()) * 1e3;
    s.workMedianMs = percentile(work_, 0.5) * 1e3;
    s.workP99Ms = percentile(work_, 0.99) * 1e3;
    s.workMaxMs = *std::max_element(work_.begin(), work_.end()) * 1e3;
    return s;
}

std::string FrameStats::report(const std::vector<std::pair<std::string, Summary>>& phases,
                               double budgetSeconds) {
    char line[512];
    std::snprintf(line, sizeof line, "{\"budget_ms\": %.3f, \"phases\": [", budgetSeconds * 1e3);
    std::string out = line;
    for (size_t i = 0; i < phases.size(); ++i) {
        const Summary& s = phases[i].second;
        out += i ? ",\n  {\"name\": " : "\n  {\"name\": ";
        // Appended outside the fixed buffer, so a long name cannot be cut off.
        out += jsonQuoted(phases[i].first);
        std::snprintf(line, sizeof line,
                      ", \"frames\": %zu, \"seconds\": %.3f, \"fps\": %.2f, "
                      "\"interval_ms\": {\"median\": %.3f, \"p99\": %.3f, \"max\": %.3f}, "
                      "\"work_ms\": {\"median\": %.3f, \"p99\": %.3f, \"max\": %.3f}, "
                      "\"missed\": %zu, \"over_budget\": %zu}",
                      s.frames, s.seconds, s.fps, s.medianMs, s.p99Ms, s.maxMs, s.workMedianMs, s.workP99Ms,
                      s.workMaxMs, s.missed, s.overBudget);
        out += line;
    }
    return out + "\n]}\n";
}

}  // namespace engine
