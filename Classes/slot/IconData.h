#pragma once

#include "engine/2d/Sprite.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "slot/IconNumber.h"

// One of a reel's four sprite slots: where it is in the reel, what it shows,
// and whether its symbol was taken in from the reel's stop strip.
class IconData : public engine::Ref {
  public:
    ENGINE_CREATE_FUNC(IconData)
    bool init() { return true; }

    bool getFromStrip() const { return fromStrip; }
    void setFromStrip(bool taken) { fromStrip = taken; }
    IconSpace getSpace() const { return space; }
    void setSpace(IconSpace s) { space = s; }
    engine::Sprite* getSprite() const { return sprite.get(); }
    void setSprite(engine::Sprite* s) { sprite = s; }
    IconNumber getNumber() const { return number; }
    void setNumber(IconNumber n) { number = n; }

  private:
    bool fromStrip = false;
    IconSpace space = IconSpaceAbove;
    engine::RefPtr<engine::Sprite> sprite;
    IconNumber number = IconNone;
};
