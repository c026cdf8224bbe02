#pragma once

#include "engine/2d/Animation.h"
#include "engine/actions/ActionInterval.h"

namespace engine {

// Shows an Animation's frames on a sprite: frame i from i*delay to (i+1)*delay
// of each loop. With the animation's restore flag the sprite gets back the frame
// it had before when the animation ends by itself.
class Animate : public ActionInterval {
  public:
    static Animate* create(Animation* animation);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Animation* getAnimation() const { return animation_.get(); }

  private:
    RefPtr<Animation> animation_;
    RefPtr<SpriteFrame> original_;
    int shown_ = -1;
};

}  // namespace engine
