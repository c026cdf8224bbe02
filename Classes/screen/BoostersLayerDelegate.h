#pragma once

// What the boosters panel reports to the slot screen's controller: the
// booster chosen (its multiplier and indicator image), the panel closed, and
// a refresh of the selected counts. Every operation defaults to nothing.
class BoostersLayerDelegate {
  public:
    virtual ~BoostersLayerDelegate() = default;
    virtual void DisplayTimesNum(int times, const char* image) {
        (void)times;
        (void)image;
    }
    virtual void exitBooster() {}
    virtual void UpdateSelectedTimes() {}
};
