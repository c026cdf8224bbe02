#pragma once

#include <string>

#include "engine/2d/Layer.h"

class SmallGameMessageTipDelegate;

// The end panel of the pick bonus game: the screen dimmed, a panel with the
// game's text and a back button. It takes no touches itself (the bonus game
// under it stops taking them); back tells the delegate, then the panel
// removes itself.
class SmallGameMessageTip : public engine::Layer {
  public:
    static constexpr int kBackgroundTag = 2;
    static constexpr int kMenuTag = 3;
    static constexpr int kBackTag = 1;

    ENGINE_CREATE_FUNC(SmallGameMessageTip)
    const char* getClassName() const override { return "SmallGameMessageTip"; }
    bool init() override { return engine::Layer::init(); }
    bool initWithDelegate(SmallGameMessageTipDelegate* delegate, const std::string& text);
    void removeTip();

  private:
    SmallGameMessageTipDelegate* delegate_ = nullptr;
};
