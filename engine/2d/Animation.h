#pragma once

#include <string>
#include <vector>

#include "engine/2d/SpriteFrame.h"
#include "engine/base/RefPtr.h"

namespace engine {

class Array;

// A list of frames shown one after another, `delayPerUnit` seconds each, `loops` times.
class Animation : public Ref {
  public:
    static Animation* create();
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops = 1);
    // An Array of SpriteFrame.
    static Animation* createWithSpriteFrames(const Array* frames, float delayPerUnit, unsigned loops = 1);

    void addSpriteFrame(SpriteFrame* frame);
    // The whole image file as one frame.
    void addSpriteFrameWithFileName(const std::string& file);
    // A frame of the sprite-frame cache; a missing name is logged and skipped.
    void addSpriteFrameWithName(const std::string& name);

    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return frames_; }
    float getDelayPerUnit() const { return delay_; }
    void setDelayPerUnit(float delay) { delay_ = delay > 0 ? delay : 0; }
    unsigned getLoops() const { return loops_; }
    void setLoops(unsigned loops) { loops_ = loops == 0 ? 1 : loops; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
    // When set, the sprite shows the frame it had before once the animation ends.
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    float getDuration() const {
        return delay_ * static_cast<float>(frames_.size()) * static_cast<float>(loops_);
    }

  private:
    std::vector<RefPtr<SpriteFrame>> frames_;
    float delay_ = 0;
    unsigned loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

}  // namespace engine
