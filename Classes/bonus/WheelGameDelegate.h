#pragma once

// What the bonus wheel reports to its opener (slot screen or lobby).
class WheelGameDelegate {
  public:
    virtual ~WheelGameDelegate() = default;
    virtual void exitWheelLayer() {}
    virtual void wheelRunFinished() {}
    virtual void changeUIDataWhenWheelFinish() {}
};
