/*
 * Builds frame lists from sprite frames, image files or cached names. The ways of adding a frame
 * all end in addSpriteFrame, which drops null, so the list never holds an empty entry.
 */
#include "engine/2d/Animation.h"

#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/Array.h"
#include "engine/base/Log.h"

namespace engine {

Animation* Animation::create() {
    return createAutoreleased(new Animation(), true);
}

// Delay and loops go through the setters, which turn a negative delay into 0 and zero loops into
// 1. Four frames at 0.1 seconds with 2 loops last 0.8 seconds.
Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops) {
    Animation* a = create();
    for (SpriteFrame* f : frames) a->addSpriteFrame(f);
    a->setDelayPerUnit(delayPerUnit);
    a->setLoops(loops);
    return a;
}

Animation* Animation::createWithSpriteFrames(const Array* frames, float delayPerUnit, unsigned loops) {
    std::vector<SpriteFrame*> list;
    if (frames) {
        for (Ref* r : *frames) {
            // Elements of other types are skipped, and a null array gives an animation without
            // frames.
            if (auto* f = dynamic_cast<SpriteFrame*>(r)) list.push_back(f);
        }
    }
    return createWithSpriteFrames(list, delayPerUnit, loops);
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (frame) frames_.emplace_back(frame);
}

void Animation::addSpriteFrameWithFileName(const std::string& file) {
    addSpriteFrame(SpriteFrame::createWithFile(file));
}

void Animation::addSpriteFrameWithName(const std::string& name) {
    SpriteFrame* f = SpriteFrameCache::getInstance()->spriteFrameByName(name);
    if (!f) {
        logWarning("animation: no sprite frame named \"%s\"", name.c_str());
        return;
    }
    addSpriteFrame(f);
}

}  // namespace engine
