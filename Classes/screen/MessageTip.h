#pragma once

#include <functional>
#include <string>

#include "engine/2d/Layer.h"

namespace engine {
class Sprite;
}
class MessageTipDelegate;

// The short modal panels over the slot screen and the lobby: coins not
// enough, level up (with the offer of the machine it unlocks), the doubles-reel
// award and the lobby's bonus. The panel decides nothing: each button reports
// the player's choice to the delegate, after the panel has stopped taking
// touches; the opener removes the panel.
//
// While it is filled and unanswered, the panel dims the screen and swallows
// every touch at priority -1 (its own menus sit above that, at the menus'
// priority).
//
// Decisions:
// - The panels' pictures are shared art and are found by plain file name, so
//   the lobby's bonus panel needs no machine.
// - "Go to the new machine" fetches the next machine's probability and layout
//   files (DownLoadMapIconAndPro::downLoadProbability) before it reports the
//   choice, so the loading scene that follows finds them.
class MessageTip : public engine::Layer {
  public:
    enum Tag { TagBackground = 2, TagMenu = 3 };
    enum ButtonTag { BtnBuy = 1, BtnOk = 2, BtnBack = 3, BtnContinue = 4, BtnGo = 5 };

    ENGINE_CREATE_FUNC(MessageTip)
    bool init() override;
    const char* getClassName() const override { return "MessageTip"; }

    enum class Kind { None, MoneyNotEnough, Upgrade, DoubleTimes, Bouns };

    void messageTipMoneyNotEnough(MessageTipDelegate* delegate);
    void messageTipUpgrade(MessageTipDelegate* delegate, int level, float reward, const std::string& iconName,
                           bool ready);
    void messageTipDoubleTimes(MessageTipDelegate* delegate, int count);
    void messageTipBouns(MessageTipDelegate* delegate, float amount);

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;

    // The level-up panel's continue (button or its 4 s timer) and go buttons.
    void upgradeContinue();
    void upgradeGoNextMap();

    Kind getKind() const { return kind_; }
    MessageTipDelegate* getDelegate() const { return delegate_; }
    int getLevel() const { return level_; }
    float getReward() const { return reward_; }
    int getCount() const { return count_; }
    const std::string& getIconName() const { return iconName_; }
    bool isNextMapReady() const { return ready_; }
    engine::Sprite* getUpgradeBackground() const { return upgradeBackground_; }

    // Replaces the fetch of machine n's probability file (tests); null restores it.
    static void setProbabilityDownload(std::function<void(int)> download);

    static constexpr float kUpgradeCloseSeconds = 4.0f;

  private:
    void answered();

    Kind kind_ = Kind::None;
    MessageTipDelegate* delegate_ = nullptr;
    engine::Sprite* upgradeBackground_ = nullptr;
    int level_ = 0;
    float reward_ = 0;
    int count_ = 0;
    std::string iconName_;
    bool ready_ = false;
};
