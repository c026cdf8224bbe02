#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Blinks the node `times` times over the duration: each blink is a hidden half
// followed by a shown half. When it ends the node's visibility is as before.
class Blink : public ActionInterval {
  public:
    static Blink* create(float duration, unsigned times);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

  private:
    unsigned times_ = 1;
    bool originalVisible_ = true;
};

}  // namespace engine
