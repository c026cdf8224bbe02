#pragma once

#include <string>
#include <vector>

#include "slot/InputData.h"

// The machine's allowed line counts and bet steps per line ("InputRules.plist").
class InputDataRule : public InputData {
  public:
    static InputDataRule* create();
    static InputDataRule* createWithFile(const std::string& path);
    bool init();
    bool initWithFile(const std::string& path);

    // Resolves `name` for the machine being played and reads it.
    void InputRules(const std::string& name);
    // Empties both lists, then reads the file at `path`.
    void InputRulesWithPath(const std::string& path);

    const std::vector<int>& getLinesSteps() const { return linesSteps_; }
    const std::vector<float>& getBetsSteps() const { return betsSteps_; }

    // Index of the value in its list, or the list's size when absent (bets by exact equality).
    int inspectorLines(int lines) const;
    int inspectorBets(float bets) const;
    int indexWithCurBet(float bets) const { return inspectorBets(bets); }
    // The highest bet-step index the player's level allows (6 up to level 3, one
    // more every four levels, 16 from level 40), capped by `index`.
    static int leaveMaxBets(int level, int index);
    // True when some k from `lines` down to 1 has k lines of the smallest bet
    // covered by `balance`. False when there are no bet steps.
    bool inspectorAutoSetMaxLinesEnable(int lines, float balance) const;

    InputDataRule() = default;

  private:
    std::vector<int> linesSteps_;
    std::vector<float> betsSteps_;
};
