/*
 * Turns normalized time into a frame index and puts that frame on the sprite. Starting saves the
 * sprite's current frame if the animation asks for it, updates touch the sprite only when the
 * index changes, and stopping puts the saved frame back. A target that is not a sprite is left
 * alone.
 */
#include "engine/actions/Animate.h"

#include <cmath>

#include "engine/2d/Sprite.h"

namespace engine {

Animate* Animate::create(Animation* animation) {
    auto* a = new Animate();
    bool ok = animation && !animation->getFrames().empty();
    if (ok) {
        a->animation_ = animation;
        a->initWithDuration(animation->getDuration());
    }
    return createAutoreleased(a, ok);
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No index equals -1, so the first update of a run sets a frame.
    shown_ = -1;
    auto* sprite = dynamic_cast<Sprite*>(target);
    original_ = animation_->getRestoreOriginalFrame() && sprite ? sprite->displayFrame() : nullptr;
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    if (!sprite) return;
    const auto& frames = animation_->getFrames();
    const size_t count = frames.size();
    const unsigned loops = animation_->getLoops();
    // Position inside the current loop, in frames; the very end shows the last frame.
    double units = static_cast<double>(t) * loops * count;
    size_t index;
    // At t = 1 the modulo below would wrap round to frame 0.
    if (t >= 1.0f) {
        index = count - 1;
    } else {
        // With 2 loops of 4 frames, t = 0.625 gives 5 units and 5 % 4 shows frame 1. The small
        // addition keeps a product just under a whole number from picking the frame before.
        index = static_cast<size_t>(std::floor(units + 1e-6)) % count;
    }
    if (static_cast<int>(index) != shown_) {
        sprite->setDisplayFrame(frames[index].get());
        shown_ = static_cast<int>(index);
    }
}

void Animate::stop() {
    if (original_) {
        if (auto* sprite = dynamic_cast<Sprite*>(target_)) sprite->setDisplayFrame(original_.get());
    }
    original_ = nullptr;
    ActionInterval::stop();
}

}  // namespace engine
