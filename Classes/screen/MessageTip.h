#pragma once

#include <string>

#include "engine/2d/Layer.h"

class MessageTipDelegate;

// An in-game message panel. This version only keeps which panel it was asked
// to show and with what, so the spin controller can open and close it; the
// drawn panels (texts, buttons, timers) take its place with the screen.
class MessageTip : public engine::Layer {
  public:
    ENGINE_CREATE_FUNC(MessageTip)
    bool init() override;
    const char* getClassName() const override { return "MessageTip"; }

    enum class Kind { None, MoneyNotEnough, Upgrade, DoubleTimes, Bouns };

    void messageTipMoneyNotEnough(MessageTipDelegate* delegate);
    void messageTipUpgrade(MessageTipDelegate* delegate, int level, float reward, const std::string& iconName,
                           bool ready);
    void messageTipDoubleTimes(MessageTipDelegate* delegate, int count);
    void messageTipBouns(MessageTipDelegate* delegate, float amount);

    Kind getKind() const { return kind_; }
    MessageTipDelegate* getDelegate() const { return delegate_; }
    int getLevel() const { return level_; }
    float getReward() const { return reward_; }
    int getCount() const { return count_; }
    const std::string& getIconName() const { return iconName_; }
    bool isNextMapReady() const { return ready_; }

  private:
    Kind kind_ = Kind::None;
    MessageTipDelegate* delegate_ = nullptr;
    int level_ = 0;
    float reward_ = 0;
    int count_ = 0;
    std::string iconName_;
    bool ready_ = false;
};
