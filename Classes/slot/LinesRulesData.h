#pragma once

#include "engine/base/Array.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "slot/LinesAllRules.h"

// The paylines played in a spin: those numbered up to the chosen line count.
class LinesRulesData : public engine::Ref {
  public:
    static LinesRulesData* create();
    static LinesRulesData* createWithRules(LinesAllRules* rules);
    bool init();
    bool initWithRules(LinesAllRules* rules);

    // Keeps, in file order, every payline whose number is at most `lines`.
    void addLinesRules(int lines);

    engine::Array* getActiveLinesRules() const { return active_.get(); }
    LinesAllRules* getLinesAllRules() const { return allRules_.get(); }

    LinesRulesData();

  private:
    engine::RefPtr<LinesAllRules> allRules_;
    engine::RefPtr<engine::Array> active_;
};
