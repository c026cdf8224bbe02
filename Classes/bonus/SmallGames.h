#pragma once

#include <array>
#include <string>

#include "account/PlayerDataChangeDelegate.h"
#include "engine/2d/Layer.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "screen/SmallGameMessageTipDelegate.h"

class GameInfoDelegate;
class UserInterfaceController;
class SmallGameMessageTip;

namespace engine {
class Label;
class Sprite;
}  // namespace engine

// The pick bonus game: six closed boxes over the machine's bonus background,
// four prize cards and two empty ones shuffled behind them. Each prize card
// adds its value to the running multiplier; the first empty box ends the game
// and the slot screen's total bet times the multiplier is credited through the
// profile update. The end panel shows the amount and its back button returns
// to the reels (the spin controller removes the game on exitSmallGame()).
//
// The box layout is the machine's "Box.plist" (six entries, boxes numbered by
// their keys in byte order); the art is the machine's own (never the packaged
// files, except on machine 1 whose own files are the packaged ones).
//
// Decisions:
// - A "Box.plist" that is missing, holds other than six entries, or has an
//   entry with a missing key or a rectangle that cannot be read is logged; the
//   first six entries in key order are used and every box it does not describe
//   usably takes machine 1's place for that box (three over three), so the game
//   can always be played to its end. Idle-light positions are used only when
//   every box has one.
// - Each prize display shows the light and card of its own box. Boxes opened
//   quickly one after another each show their card once; displays that all
//   acted on the latest box would scale its card by 6 once per box (to 260
//   times its size after four) and leave the earlier cards hidden.
// - A bonus symbol count outside 3 to 5 has no prize table: prize cards add
//   nothing and show no card (the server pays nothing for it either).
// - The credit: when a transfer fails, the game asks the server for its
//   record every kRetrySeconds until it answers; a record that does not hold
//   the credit yet (its balance below the balance before the credit plus the
//   win) has the credit sent again, one that holds it counts as applied (the
//   answer to the first request was lost). So a credit is sent again only
//   when the server shows it has not applied it, and never twice otherwise.
//   The end panel appears once the server holds the credit. A credit the
//   server refuses ends the game without the end panel: the player is back at
//   the reels with the balance the server sent.
class SmallGames : public engine::Layer, public PlayerDataChangeDelegate, public SmallGameMessageTipDelegate {
  public:
    static constexpr int kBoxes = 6;
    static constexpr float kRetrySeconds = 2.0f;
    // Children of the game, by tag.
    enum Tag { TagTotalBackground = 20, TagEndPanel = 21, TagGlow = 222 };

    ENGINE_CREATE_FUNC(SmallGames)
    bool init() override { return engine::Layer::init(); }
    const char* getClassName() const override { return "SmallGames"; }
    ~SmallGames() override;

    // The spin controller opens the game: the bonus symbol count is the size
    // of the spin's first bonus result.
    void init(GameInfoDelegate* delegate);
    // The same with the bonus symbol count given.
    void init(GameInfoDelegate* delegate, int bonusSymbols);

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch*) override {}

    // --- PlayerDataChangeDelegate
    void changeSuccessForPlayerData() override;
    void changeFaildForPlayerData() override;
    void changeRefusedForPlayerData() override;
    // --- SmallGameMessageTipDelegate
    void tipReturn() override;

    // --- state, for the scene's owner and tests
    GameInfoDelegate* getDelegate() const { return delegate_; }
    int getBonusSymbolCount() const { return bonusSymbols_; }
    int getTotalMultiple() const { return totalMultiple_; }
    const std::array<std::string, kBoxes>& getDeck() const { return deck_; }
    bool isOpened(int box) const { return box >= 1 && box <= kBoxes && opened_[box - 1]; }
    bool isOver() const { return over_; }
    float getWin() const { return win_; }
    int getCreditAttempts() const { return creditAttempts_; }
    // Box k (1 to 6): its sprite and its touch area in design points.
    engine::Sprite* getBox(int box) const;
    // Box k's idle-light overlay (null once the box is open).
    engine::Sprite* getOverlay(int box) const {
        return box >= 1 && box <= kBoxes ? overlays_[static_cast<size_t>(box - 1)] : nullptr;
    }
    engine::Rect getBoxRect(int box) const;
    engine::Label* getTotalLabel() const { return totalLabel_; }
    SmallGameMessageTip* getEndPanel() const { return endPanel_; }
    // The prize table: value added for `card` ("1" to "4") with `bonusSymbols`
    // (3 to 5) symbols, and its card image; 0 and "" outside the table.
    static int prizeValue(int bonusSymbols, const std::string& card);
    static std::string prizeImage(int bonusSymbols, const std::string& card);

  private:
    struct BoxData {
        std::string normal;
        engine::Point position;  // layout space
        engine::Rect rect;       // design space
        std::string sgPost;
    };

    void readBoxes();
    void buildBackground();
    void buildDecorations();
    void buildBoxes();
    void shuffleDeck();
    void buildOverlays();
    void openBox(int index);
    void openPrize(int index);
    void openEmpty(int index);
    void showPrize(engine::Sprite* light, engine::Sprite* card);
    void gameOver();
    void sendCredit();
    void checkCredit();
    void leave();
    UserInterfaceController* screen() const;

    GameInfoDelegate* delegate_ = nullptr;
    int bonusSymbols_ = 0;
    std::array<std::string, kBoxes> deck_;
    std::array<bool, kBoxes> opened_{};
    std::array<std::string, kBoxes> cards_;
    int totalMultiple_ = 0;
    std::string cardImage_;
    std::array<BoxData, kBoxes> boxData_;
    bool useSgPost_ = false;
    std::array<engine::Sprite*, kBoxes> boxes_{};
    std::array<engine::Sprite*, kBoxes> overlays_{};
    engine::Label* totalLabel_ = nullptr;
    engine::Sprite* decoration_ = nullptr;
    engine::RefPtr<engine::Sprite> gameOverCard_;
    SmallGameMessageTip* endPanel_ = nullptr;
    bool over_ = false;
    bool listening_ = false;
    bool leaving_ = false;
    int creditAttempts_ = 0;
    enum class Credit { Idle, Sending, Checking, Done };
    Credit credit_ = Credit::Idle;
    double balanceBefore_ = 0;
    float win_ = 0;
    float totalBet_ = 0;
};
