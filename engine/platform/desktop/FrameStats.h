#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// The timing of a run of presented frames: for each frame the wall time since
// the previous frame was presented and the main thread's work on it (events,
// logic, drawing, presenting). Plain numbers in, plain numbers out, so the
// figures the window reports are checked without a window.
class FrameStats {
  public:
    struct Summary {
        size_t frames = 0;                          // intervals counted (the first frame of a run has none)
        double seconds = 0;                         // the intervals added up
        double fps = 0;                             // frames / seconds
        double medianMs = 0, p99Ms = 0, maxMs = 0;  // frame interval
        double workMedianMs = 0, workP99Ms = 0, workMaxMs = 0;  // main-thread work
        // Frames whose work took longer than the budget: they could not be ready in time.
        size_t overBudget = 0;
        // Intervals longer than 1.5 budgets: a display refreshing once a budget
        // showed the previous frame again.
        size_t missed = 0;
    };

    explicit FrameStats(double budgetSeconds = 1.0 / 60.0) : budget_(budgetSeconds) {}

    void add(double intervalSeconds, double workSeconds);
    void clear();
    size_t count() const { return intervals_.size(); }
    double budget() const { return budget_; }
    Summary summary() const;

    // The value below which `fraction` (0..1) of the samples lie, by the
    // nearest rank: the smallest sample with at least that share at or below it.
    static double percentile(std::vector<double> samples, double fraction);
    // Named phases as one JSON object: {"budget_ms": B, "phases": [{"name": ..,
    // "frames": .., "seconds": .., "fps": .., "interval_ms": {"median": ..,
    // "p99": .., "max": ..}, "work_ms": {...}, "missed": .., "over_budget": ..}]}.
    static std::string report(const std::vector<std::pair<std::string, Summary>>& phases,
                              double budgetSeconds);

  private:
    double budget_;
    std::vector<double> intervals_, work_;
};

}  // namespace engine
