#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/actions/ActionInterval.h"

namespace engine {

// Runs actions one after another; its duration is the sum of theirs. Instant
// actions inside take no time and fire when the sequence reaches them, so
// sequence(moveBy(1), callFunc) calls back in the frame the move ends.
class Sequence : public ActionInterval {
  public:
    // A list ending with a null.
    static Sequence* create(FiniteTimeAction* first, ...);
    static Sequence* createWithActions(const std::vector<FiniteTimeAction*>& actions);
    ~Sequence() override;

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

  private:
    bool initWithActions(const std::vector<FiniteTimeAction*>& actions);
    struct Step {
        FiniteTimeAction* action;
        double end;  // when it ends, from the start of the sequence
    };
    std::vector<Step> steps_;
    int current_ = -1;  // the running step, -1 between steps
    size_t next_ = 0;
};

}  // namespace engine
