#pragma once

#include <string>

#include "engine/2d/Layer.h"

namespace engine {
class Label;
class Menu;
class Sprite;
}  // namespace engine
class UserInterfaceDelegate;

// The bottom control panel of the slot screen: pay table, lines, bet, max
// lines, spin and boosters buttons, the lines / bet / total-bet / win labels,
// the active booster's image with its count, and the win light. Images and
// positions come from the machine's "UIRecources.plist"; a missing key shows
// the missing-image placeholder at the layout origin rather than failing.
//
// Decisions:
// - "UI_BOOSTERSIMAGE" is read as the active booster image's position when it
//   holds a point text; a machine file that names an image there instead
//   puts the booster image on the boosters button ("UI_BOOSTERS"), where the
//   player looks for it.
// - The booster image is the file the spin controller names, resolved for the
//   machine being played.
class UserInterfaceLayer : public engine::Layer {
  public:
    enum Tag {
        TagBackground = 2,
        TagMenu = 3,
        LayerTagUINumberLines = 4,
        TagBets = 5,
        TagTotalBets = 6,
        TagWins = 7,
        TagWinLight = 8,
        TagBoosterCount = 15,
        TagBoosterImage = 500000,
    };
    enum ButtonTag {
        BtnPayTable = 1,
        BtnLines = 2,
        BtnBet = 3,
        BtnMaxLines = 4,
        BtnSpin = 5,
        BtnBoosters = 6,
        BtnLinesSub = 8,
        BtnBetSub = 9,
    };

    ENGINE_CREATE_FUNC(UserInterfaceLayer)
    const char* getClassName() const override { return "UserInterfaceLayer"; }
    bool init() override { return engine::Layer::init(); }
    bool init(UserInterfaceDelegate* delegate);

    void disablePlayBtn(bool enabled);
    void updateLinesNum(const std::string& text);
    void updateBetsNum(const std::string& text);
    void updateTotalBetsNum(const std::string& text);
    void updateWinsNum(const std::string& text);
    // The booster count and image; the multiplier is not shown.
    void updateDoubleNum(int count, int multiple, const std::string& image);
    void lightWhenWinCoins();

    // The single handler of every panel button, by the button's tag.
    void menuCallBack(engine::Ref* sender);

    engine::Menu* getMenu() const { return menu_; }
    engine::Label* getTotalBetsLabel() const { return totalBets_; }
    bool isBoostersOpenedOnce() const { return boostersOpenedOnce; }

    static constexpr int kWinLightFrames = 15;
    static constexpr float kWinLightFrameSeconds = 1.0f / 18.0f;

  private:
    engine::Label* addNumberLabel(const char* positionKey, int tag, int z, const engine::Size& box);
    void setLabel(int tag, const std::string& text);

    UserInterfaceDelegate* delegate_ = nullptr;
    bool boostersOpenedOnce = false;
    engine::Menu* menu_ = nullptr;
    engine::Label* totalBets_ = nullptr;
};
