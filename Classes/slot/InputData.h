#pragma once

#include "engine/base/Ref.h"

class UserInterfaceDelegate;

// The player's current line count and bet per line, their product and the win
// shown for the last spin. Every change that really changes a value is told to
// the change listener (none is told while no listener is set).
class InputData : public engine::Ref {
  public:
    static InputData* create();
    static InputData* create(UserInterfaceDelegate* listener);
    bool init() { return init(nullptr); }
    bool init(UserInterfaceDelegate* listener);

    // Store the value, recompute the total bet, reset the win, then notify.
    void setLines(int lines);
    void setBets(float bets);
    void setWins(float wins);
    void resetWins() { setWins(0.0f); }
    int getLines() const { return lines_; }
    float getBets() const { return bets_; }
    float getTotalBets() const { return totalBets_; }
    float getWins() const { return wins_; }
    UserInterfaceDelegate* getChangeListener() const { return changeListener_; }

    InputData() = default;

  protected:
    void setTotalBets(float totalBets);

  private:
    int lines_ = 0;
    float bets_ = 0.0f;
    float totalBets_ = 0.0f;
    float wins_ = 0.0f;
    UserInterfaceDelegate* changeListener_ = nullptr;
};
