/*
 * Reads a machine's probability table into arrays indexed by the number in each key, so
 * "Probability_Icon3_In_column1" lands in slot 3. loadFromFile records the path and passes the
 * dictionary to setProbabilityData, which resets all values, reads each key and reports the ones
 * it cannot use. A bad entry becomes 0 and loading goes on. The setters then change single values
 * in place.
 */
#include "slot/ProbabilityData.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/base/Plist.h"
#include "slot/TableProblems.h"

ProbabilityData* ProbabilityData::create() {
    auto* data = new ProbabilityData();
    return engine::createAutoreleased(data, data->init());
}

bool ProbabilityData::loadFromFile(const std::string& path) {
    // Stored before parsing because setProbabilityData names this file in its reports.
    sourcePath_ = path;
    engine::RefPtr<engine::Dictionary> table = path.empty() ? nullptr : engine::Plist::readDictionary(path);
    if (!table) {
        TableProblems::report(TableProblems::fileName(path.empty() ? std::string("Probability.plist") : path),
                              "", "unreadable; every probability is 0");
    }
    // Called even when the read failed: the null table resets the values, so those of an earlier
    // file do not survive.
    setProbabilityData(table.get());
    return table != nullptr;
}

void ProbabilityData::setProbabilityData(engine::Dictionary* data) {
    std::fill(std::begin(firstColumn_), std::end(firstColumn_), 0.0f);
    std::fill(std::begin(frontColumn_), std::end(frontColumn_), 0.0f);
    std::fill(std::begin(bonusInColumn_), std::end(bonusInColumn_), 0.0f);
    std::fill(std::begin(scatterInColumn_), std::end(scatterInColumn_), 0.0f);
    std::fill(std::begin(wildInColumn_), std::end(wildInColumn_), 0.0f);
    bonusInInterface_ = scatterInInterface_ = wildInInterface_ = 0.0f;
    betInitScore_ = 1.0f;
    hasBetInitScore_ = false;
    // A null table stops after the reset, leaving probabilities at 0 and the initial bet at 1.
    if (!data) return;
    const std::string file =
        TableProblems::fileName(sourcePath_.empty() ? std::string("Probability.plist") : sourcePath_);
    // Returns the number under a key, or 0 after reporting why it cannot be used. The conversion
    // is tried first so that text that is no number is told apart from a real 0, which passes
    // without a report.
    auto read = [&](const std::string& key) {
        bool ok = false;
        if (data->hasKey(key)) engine::doubleOfValue(data->objectForKey(key), &ok);
        if (!ok) {
            TableProblems::report(file, key,
                                  data->hasKey(key) ? "not a number; reads 0" : "missing; reads 0");
            return 0.0f;
        }
        float f = static_cast<float>(data->floatForKey(key));
        // Negative, infinite and NaN values become 0. There is no upper limit, so a value such as
        // 1.5 is kept.
        if (!std::isfinite(f) || f < 0.0f) {
            TableProblems::report(file, key, "not a probability; reads 0");
            return 0.0f;
        }
        return f;
    };
    for (int k = 1; k <= 10; ++k)
        firstColumn_[k] = read("Probability_Icon" + std::to_string(k) + "_In_column1");
    // Starts at 2 because the first column has none in front of it.
    for (int k = 2; k <= 5; ++k)
        frontColumn_[k] = read("Probability_column" + std::to_string(k) + "_front_column");
    bonusInInterface_ = read("Probability_Bonus_In_Interface");
    scatterInInterface_ = read("Probability_Scatter_In_Interface");
    wildInInterface_ = read("Probability_Wild_In_Interface");
    for (int k = 1; k <= 5; ++k) {
        bonusInColumn_[k] = read("Probability_Bonus_In_column" + std::to_string(k));
        scatterInColumn_[k] = read("Probability_Scatter_In_column" + std::to_string(k));
        wildInColumn_[k] = read("Probability_Wild_In_column" + std::to_string(k));
    }
    for (int k = 2; k <= 9; ++k) {
        // Only reports: with 0.1, 0.3, 0.2 for icons 1 to 3, icon 3 is named but keeps 0.2. Equal
        // neighbours are accepted.
        if (firstColumn_[k] < firstColumn_[k - 1]) {
            TableProblems::report(file, "Probability_Icon" + std::to_string(k) + "_In_column1",
                                  "below the threshold before it; the thresholds must ascend");
        }
    }
    if (data->hasKey("Bet_Init_Score")) {
        betInitScore_ = data->floatForKey("Bet_Init_Score", 1.0f);
        // Tells a bet of 1 given by the file from the default of 1.
        hasBetInitScore_ = true;
    } else {
        TableProblems::report(file, "Bet_Init_Score", "missing; the initial bet is 1");
    }
}

// In the setters that take an index, one out of range is ignored silently. Values are stored as
// given, without the checks made when loading, so the caller must pass usable numbers.
void ProbabilityData::setIconInFirstColumn(int k, float v) {
    if (k >= 1 && k <= 10) firstColumn_[k] = v;
}
void ProbabilityData::setFrontColumn(int k, float v) {
    if (k >= 2 && k <= 5) frontColumn_[k] = v;
}
void ProbabilityData::setInterface(float bonus, float scatter, float wild) {
    bonusInInterface_ = bonus;
    scatterInInterface_ = scatter;
    wildInInterface_ = wild;
}
void ProbabilityData::setBonusInColumn(int k, float v) {
    if (k >= 1 && k <= 5) bonusInColumn_[k] = v;
}
void ProbabilityData::setScatterInColumn(int k, float v) {
    if (k >= 1 && k <= 5) scatterInColumn_[k] = v;
}
void ProbabilityData::setWildInColumn(int k, float v) {
    if (k >= 1 && k <= 5) wildInColumn_[k] = v;
}
