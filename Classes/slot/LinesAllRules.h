#pragma once

#include <string>

#include "engine/base/Array.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "slot/LinesRule.h"

// Every payline of the machine, in the order of the keys "lines_rule1", "lines_rule2", ...
// of "LinesRules.plist". A payline with a cell outside the five-by-three window,
// or with a missing cell, is left out with a logged error: the evaluation would
// otherwise read outside the window.
class LinesAllRules : public engine::Ref {
  public:
    static LinesAllRules* create();
    static LinesAllRules* createWithFile(const std::string& path);
    bool init();
    bool initWithFile(const std::string& path);

    // Resolves `name` for the machine being played and reads it.
    void allRules(const std::string& name);
    // Reads the file at `path`, releasing the paylines already held first.
    void allRulesWithPath(const std::string& path);

    engine::Array* getAllRules() const { return rules_.get(); }
    size_t count() const { return rules_->count(); }
    LinesRule* ruleAtIndex(size_t index) const {
        return static_cast<LinesRule*>(rules_->objectAtIndex(index));
    }

    LinesAllRules();

  private:
    engine::RefPtr<engine::Array> rules_;
};
