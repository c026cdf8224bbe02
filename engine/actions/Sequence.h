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
    void forEachInner(const std::function<void(const Action*)>& visit) const override {
        for (uint32_t i = 0; i < count_; ++i) visit(steps_[i].action);
    }

  private:
    bool initWithActions(const std::vector<FiniteTimeAction*>& actions);
    struct Step {
        FiniteTimeAction* action;
        double end;  // when it ends, from the start of the sequence
    };
    // Most sequences have one or two steps: those live in the action itself,
    // so the frame loop reaches them without another allocation to chase.
    // Longer lists go to the heap, owned through steps_ (no second pointer),
    // and the counters are narrow: every frame reads this object, and 96 bytes
    // is a line and a half where the wider form took two.
    static constexpr uint32_t kLocalSteps = 2;
    Step local_[kLocalSteps] = {};
    Step* steps_ = local_;
    uint32_t count_ = 0;
    int32_t current_ = -1;
    uint32_t next_ = 0;
};

}  // namespace engine
