#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "slot/IconManager.h"
#include "slot/IconNumber.h"
#include "slot/ProbabilityData.h"
#include "slot/ReelGenerator.h"

// Five columns (reel 1 to 5) of symbol numbers: three rows for a result window,
// four for a filler window.
using IconColumns = std::vector<std::vector<IconNumber>>;

// The game's outcome generator: result windows and win-free filler windows
// drawn from the machine's probability table with the platform's draws
// (DrawSource). The rules themselves are ReelGenerator's, shared with the
// simulator; this class holds the table and the catalogue for the visit to a
// machine and speaks the game's column lists.
class Probability : public engine::Ref {
  public:
    // The machine being played: machine 1 reads its probability file from the
    // writable directory, the others resolve "Probability.plist" like any machine file.
    static Probability* create();
    static Probability* createWithFiles(const std::string& probabilityPath, const std::string& scorePath);
    bool init();
    bool initWithFiles(const std::string& probabilityPath, const std::string& scorePath);

    void refreshValidIconArray(IconColumns& window) const;
    void refreshInvalidIconArray(IconColumns& window) const;
    IconNumber getAverageProbabilityWithIcon() const;
    static std::string nameWithIcon(IconNumber n);
    static bool isSpecifyIcon(IconNumber n) { return n > 10 && n <= 13; }

    // The steps of the two windows, for callers that build a window piece by piece.
    IconNumber getFirstRowIcon(const std::vector<IconNumber>& column) const;
    IconNumber getInvalidOtherRowIcon(const std::vector<IconNumber>& set) const;
    IconNumber getSpecifyIconNumber(const std::vector<IconNumber>& chosen, int reel) const;
    bool isHaveSpecialInRow(IconNumber n, int reel) const;
    // `pool`: reel - 1's three symbols followed by those chosen so far for `reel`.
    IconNumber getValidOtherRowIcon(const std::vector<IconNumber>& pool, int i, int reel) const;
    void randomOrder(IconNumber a, IconNumber b, IconNumber c, std::vector<IconNumber>& column) const;
    // Replaces reel `reel` (2 ... 5) of `window` from reel - 1.
    void refreshValidIconWithRow(IconColumns& window, int reel) const;
    void refreshInvalidIconWithRow(IconColumns& window, int reel) const;

    IconManager* getIconManager() const { return iconManager_.get(); }
    ProbabilityData* getProbabilityData() const { return data_.get(); }
    const ReelGenerator& getReelGenerator() const { return generator_; }

    Probability() = default;

  private:
    void configure();

    engine::RefPtr<ProbabilityData> data_;
    engine::RefPtr<IconManager> iconManager_;
    ReelGenerator generator_;
};
