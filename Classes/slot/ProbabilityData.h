#pragma once

#include <string>

#include "engine/base/Dictionary.h"
#include "engine/base/Ref.h"

// A machine's reel probability table ("Probability.plist"): 35 single-precision
// values, each the key's text parsed as a decimal number; a missing key reads 0.
// The same file carries the initial bet per line, "Bet_Init_Score" (1 when the
// file cannot be read).
class ProbabilityData : public engine::Ref {
  public:
    static ProbabilityData* create();
    bool init() { return true; }

    // Reads the table from a loaded file; null leaves every value at 0.
    void setProbabilityData(engine::Dictionary* data);
    // Loads the file at `path`; false (values at 0, logged) when it cannot be read.
    bool loadFromFile(const std::string& path);

    // T1 ... T10: cumulative thresholds of the ordinary symbols on reel 1 (k = 1 ... 10).
    float iconInFirstColumn(int k) const { return k >= 1 && k <= 10 ? firstColumn_[k] : 0.0f; }
    // F2 ... F5: the chance that a position of reel k repeats reel k - 1 there.
    float frontColumn(int k) const { return k >= 2 && k <= 5 ? frontColumn_[k] : 0.0f; }
    float bonusInInterface() const { return bonusInInterface_; }
    float scatterInInterface() const { return scatterInInterface_; }
    float wildInInterface() const { return wildInInterface_; }
    // Per-reel acceptance chances of the special symbols, reel k = 1 ... 5.
    float bonusInColumn(int k) const { return k >= 1 && k <= 5 ? bonusInColumn_[k] : 0.0f; }
    float scatterInColumn(int k) const { return k >= 1 && k <= 5 ? scatterInColumn_[k] : 0.0f; }
    float wildInColumn(int k) const { return k >= 1 && k <= 5 ? wildInColumn_[k] : 0.0f; }
    float betInitScore() const { return betInitScore_; }
    bool hasBetInitScore() const { return hasBetInitScore_; }

    void setIconInFirstColumn(int k, float v);
    void setFrontColumn(int k, float v);
    void setInterface(float bonus, float scatter, float wild);
    void setBonusInColumn(int k, float v);
    void setScatterInColumn(int k, float v);
    void setWildInColumn(int k, float v);

    const std::string& getSourcePath() const { return sourcePath_; }

    ProbabilityData() = default;

  private:
    float firstColumn_[11] = {};
    float frontColumn_[6] = {};
    float bonusInInterface_ = 0.0f;
    float scatterInInterface_ = 0.0f;
    float wildInInterface_ = 0.0f;
    float bonusInColumn_[6] = {};
    float scatterInColumn_[6] = {};
    float wildInColumn_[6] = {};
    float betInitScore_ = 1.0f;
    bool hasBetInitScore_ = false;
    std::string sourcePath_;
};
