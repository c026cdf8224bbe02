#pragma once

#include <cstddef>
#include <vector>

#include "engine/actions/ActionInterval.h"

namespace engine {

// Runs actions at the same time; its duration is the longest of theirs.
class Spawn : public ActionInterval {
  public:
    // A list ending with a null.
    static Spawn* create(FiniteTimeAction* first, ...);
    static Spawn* createWithActions(const std::vector<FiniteTimeAction*>& actions);
    ~Spawn() override;

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

  private:
    bool initWithActions(const std::vector<FiniteTimeAction*>& actions);
    std::vector<FiniteTimeAction*> actions_;
    std::vector<char> done_;
};

}  // namespace engine
