#pragma once

#include <string>

#include "engine/2d/Layer.h"
#include "engine/base/Geometry.h"

namespace engine {
class Label;
class Menu;
class ProgressTimer;
}  // namespace engine
class UserInterfaceDelegate;

// The strip across the top of the slot screen: coin balance, chips, level,
// experience text and bar, and the store, wheel, back and settings buttons.
//
// The balance never jumps (except the first time it is shown): a rolling
// counter walks from the shown value to the new one in decimal steps every
// 0.01 s, and after a win of at least the total bet started with the Spin
// button a shower of coins stacks up in the middle of the screen and then
// flies into the balance (9 coins for a win of at least the total bet, 26 from
// twice the total bet).
//
// Decisions:
// - A balance text that is not a number reads as 0 while rolling; the label
//   still ends on the text itself.
// - A shower that starts while another is still running replaces it, so two
//   coins never share a tag.
class UserInterfaceTopLayer : public engine::Layer {
  public:
    enum Tag {
        TagBackground = 1,
        TagMenu = 2,
        TagTotalMoney = 3,
        TagChips = 4,
        TagGrade = 5,
        TagExperience = 6,
        TagExperienceBar = 7,
        TagExperienceLight = 9,
        TagFirstCoin = 9382,
        // stopAndRemoveMoneyAction sweeps one tag past the last coin of the big shower.
        TagLastCoinSwept = 9408,
    };
    enum ButtonTag { BtnShop = 1, BtnWheel = 2, BtnBack = 3, BtnSet = 4 };

    ENGINE_CREATE_FUNC(UserInterfaceTopLayer)
    const char* getClassName() const override { return "UserInterfaceTopLayer"; }
    bool init() override { return engine::Layer::init(); }
    bool init(UserInterfaceDelegate* delegate);

    void disableTopBtn(bool enabled);
    void updateTotalMoney(const std::string& money, bool first, float totalBet, bool spunByButton, float win);
    void updateTotalChips(int chips);
    void updateGrade(const std::string& text);
    void updateExperience(const std::string& text);
    void updateExperienceProgress(float fraction);
    void lightWhenExperenceChange();
    void stopAndRemoveMoneyAction();

    // One tick of the rolling counter (what the 0.01 s timer runs).
    void rollTotalMoney();
    // The counter's step for a distance d between shown and target value.
    static double rollStep(double d);

    const std::string& getTargetMoney() const { return targetMoney_; }
    engine::Menu* getMenu() const { return menu_; }

    static constexpr float kRollInterval = 0.01f;
    static constexpr const char* kRollKey = "rollTotalMoney";

  private:
    struct CoinStack {
        int firstTag;
        int coins;
        float dropX;
        const float* landX;  // one per coin, layout space
        const char* landSound;
        const char* arriveSound;
    };
    void startShower(const CoinStack* stacks, int stackCount);
    void flyCoinsToBalance(const CoinStack* stacks, int stackCount);
    void buttonTouched(engine::Ref* sender);

    UserInterfaceDelegate* delegate_ = nullptr;
    std::string targetMoney_;
    std::string shownMoney_;
    engine::Menu* menu_ = nullptr;
    engine::Label* money_ = nullptr;
    engine::ProgressTimer* bar_ = nullptr;
};
