#pragma once

#include <string>
#include <vector>

#include "slot-sim/SlotMachineModel.h"

// One machine folder loaded for simulation: the game's own loaders read the
// tables (so the simulator sees exactly what the game sees), every content
// error they report is kept, and the value model is built for the line count.
class RtpMachine {
  public:
    struct Options {
        std::string folder;
        std::string probabilityFile;  // empty: folder/Probability.plist (see load())
        int lines = 0;                // 0: the largest line step
        float bet = 0.0f;             // 0: "Bet_Init_Score"
    };

    // False with `errors()` naming file and key when the tables cannot be simulated.
    bool load(const Options& options);

    const SlotMachineModel& model() const { return model_; }
    const std::vector<std::string>& errors() const { return errors_; }
    const std::vector<std::string>& notes() const { return notes_; }
    int lines() const { return lines_; }
    float bet() const { return bet_; }
    const std::string& probabilityFile() const { return probabilityFile_; }

  private:
    SlotMachineModel model_;
    std::vector<std::string> errors_;
    std::vector<std::string> notes_;
    int lines_ = 0;
    float bet_ = 0.0f;
    std::string probabilityFile_;
};
