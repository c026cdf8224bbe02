#pragma once

#include <cstddef>
#include <memory>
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
    // Most sequences have one or two steps: those live in the action itself,
    // so the frame loop reaches them without another allocation to chase.
    static constexpr size_t kLocalSteps = 2;
    Step local_[kLocalSteps] = {};
    std::unique_ptr<Step[]> spill_;
    Step* steps_ = local_;
    size_t count_ = 0;
    int current_ = -1;
    size_t next_ = 0;
};

}  // namespace engine
