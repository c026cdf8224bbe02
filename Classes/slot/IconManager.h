#pragma once

#include <string>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "slot/IconObject.h"

// The thirteen symbol definitions of the machine being played, read once from
// its score table "MapScore.plist" and immutable afterwards.
//
// How the rules index a definition's multiplier texts:
//  - a line of n equal symbols (wilds standing in): element n - leastAppearNumForWin, decimal;
//  - a line led by n wilds paying as the best symbol: element n - leastAppearNumForWin, whole number;
//  - n scatters anywhere: element n - 1 of the scatter's list, decimal.
// A list shorter than a count that occurs is a content error: the load logs it
// (file and key) and the missing elements pay 0 (free play falls back to 2.0).
// Give the scatter and the bonus a "leastAppearNumForWin" of 0 so that they never
// pay as wild candidates.
class IconManager : public engine::Ref {
  public:
    // Reads the score table of the machine being played.
    static IconManager* create();
    // Reads the score table at `path`; an empty path leaves every definition empty.
    static IconManager* createWithFile(const std::string& path);

    bool init();
    bool initWithFile(const std::string& path);

    // Resolves "MapScore.plist" for the machine being played and loads it.
    bool setFromFile();
    // False (definitions left empty) when `path` is empty; an unreadable file is
    // logged and leaves the definitions empty too.
    bool setFromFile(const std::string& path);
    void readIconObject(engine::Dictionary* dictionary, IconObject* icon);

    // Ordinary symbols 1 to 10 only; null for the special symbols and anything else.
    IconObject* iconObjectWithNumber(int n) const;
    // Any of the thirteen; null otherwise.
    IconObject* definitionWithNumber(int n) const;
    void createIconObject(IconNumber n, IconObject* icon) const;
    // Appends wild, scatter, bonus, 1 ... 10 (the tie-break order of the wild
    // candidates). Without an array a new one is made; it carries one reference
    // that belongs to the caller.
    engine::Array* iconObjectArrayInCurLevel(engine::Array* array = nullptr) const;
    // True: the bonus may not land on reels 1 and 5 and triggers on the middle reels.
    bool returnCurBonusRule() const;

    const std::string& getSourcePath() const { return sourcePath_; }

    IconManager() = default;
    ~IconManager() override;

  private:
    // Definitions in creation order: wild, scatter, bonus, 1 ... 10; each retained.
    IconObject* icons_[13] = {};
    std::string sourcePath_;
    std::string currentKey_;
};
