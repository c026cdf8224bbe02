#pragma once

#include <array>

#include "engine/2d/Layer.h"
#include "store/ShopLayerDeleaget.h"

class BoostersLayerDelegate;

namespace engine {
class Label;
class Menu;
class MenuItem;
class Sprite;
}  // namespace engine

// The boosters panel of the slot screen: the player's x2, x3, x5 and x10
// booster counts, the choice of x3, x5 or x10 over the default x2 (and back),
// and the way to the store's boosters tab. The choice is reported to the
// screen's controller, which hands it to the spin controller; it is kept in
// three process-wide values (x3, x5, x10: 1 not chosen, 2 chosen), so it
// survives closing the panel and changing machines.
//
// The controller builds one panel when the slot screen starts, keeps it, and
// adds it (tag 13) each time the boosters button is pressed.
//
// Decisions:
// - A count refresh that finds the chosen booster used up (count 0) drops the
//   choice: its overlay goes, the default's shows when the player has x2
//   boosters, and the next choice starts from the default.
// - After a purchase the counts are read again from the refreshed record
//   before the store closes, so what was bought shows at once.
class BoostersLayer : public engine::Layer, public ShopLayerDeleaget {
  public:
    // Children of the panel, of its background and of the background's menu.
    enum Tag {
        TagDim = 0,
        TagBackground = 1,
        TagNoticeDim = 3,
        TagNotice = 4,
        TagStore = 5,
        TagX2 = 1,
        TagMenu = 2,
        TagCount2 = 11,
        TagCount3 = 12,
        TagCount5 = 13,
        TagCount10 = 14,
    };
    enum ButtonTag { BtnX3 = 2, BtnX5 = 3, BtnX10 = 4, BtnGetBoosters = 5, BtnClose = 6 };
    enum NoticeButton { BtnNoticeBuy = 1, BtnNoticeOk = 2 };
    static constexpr int kNotChosen = 1;
    static constexpr int kChosen = 2;

    ENGINE_CREATE_FUNC(BoostersLayer)
    const char* getClassName() const override { return "BoostersLayer"; }

    // The integer is not used.
    void initBoostersLayer(BoostersLayerDelegate* delegate, int unused);
    // The four counts from the player record.
    void Boostres_addLabelTTf();
    void UpdateBooste2(int count);
    void UpdateBooste3(int count);
    void UpdateBooste5(int count);
    void UpdateBooste10(int count);
    // Menu items 1 to 6.
    void setBoosterLayerBtnEnabled(bool enabled);

    // --- ShopLayerDeleaget
    void refreshShowWhenShopChanged() override;
    void exitShopLayer() override;

    // The process-wide choice of `multiplier` (3, 5 or 10): kChosen or kNotChosen.
    static int selection(int multiplier);
    // The chosen multiplier, 0 for the default.
    static int chosenMultiplier();
    // Back to program start: nothing chosen.
    static void resetSelection();
    // The indicator image of a multiplier (0 the default).
    static const char* imageFor(int multiplier);

    engine::Sprite* getBackground() const { return background_; }
    engine::Menu* getMenu() const { return menu_; }
    engine::MenuItem* getButton(int tag) const;
    // The overlay of multiplier 2, 3, 5 or 10.
    engine::Sprite* getOverlay(int multiplier) const;
    int getCount(int multiplier) const;
    engine::Node* getNotice() const;

  private:
    int indexOf(int multiplier) const;
    void setCount(int index, int count);
    void choose(int multiplier);
    void showOnlyOverlay(int multiplier);
    void showNotice();
    void closeNotice();
    void getBoosters();

    BoostersLayerDelegate* delegate_ = nullptr;
    engine::Sprite* background_ = nullptr;
    engine::Menu* menu_ = nullptr;
    // x2, x3, x5, x10.
    std::array<engine::Sprite*, 4> overlays_{};
    std::array<engine::Label*, 4> countLabels_{};
    std::array<int, 4> counts_{};
};
