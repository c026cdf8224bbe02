#pragma once

#include <string>

#include "account/ServerRequest.h"
#include "engine/2d/Layer.h"
#include "engine/2d/Sprite.h"
#include "engine/base/RefPtr.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextField.h"
#include "engine/ui/TextFieldDelegate.h"
#include "social/GiftCatalog.h"
#include "widgets/CutomWaitingView.h"

class MessageSendGiftDelegate;

// The gift form: seven gift tiles in a scrolling grid and a coin gift with its
// amount typed in. A tap on a tile (or on send-coins) sends the gift at once;
// what it costs is the server's business (the price sent is only what the tile
// shows), and the record in the reply is the player's new balance.
//
// The coin input takes one digit at a time: an insertion that is not a single
// digit (a pasted "500", a letter) is refused; the return key ends the input.
//
// Replies: "2" "Send gift success", the record stored, the lobby's balances
// redrawn, the form closed; "4" and any other result but "1" "Send gift
// failed", "5" "Gold is not enough", "6" "Level is not enough", each leaving the
// form open; "1" is the expired session.
class MessageSendGift : public engine::Layer, public engine::TextFieldDelegate {
  public:
    ENGINE_CREATE_FUNC(MessageSendGift)
    const char* getClassName() const override { return "MessageSendGift"; }

    void init(MessageSendGiftDelegate* delegate, const std::string& recipient);
    using engine::Layer::init;

    const std::string& getRecipient() const { return recipient_; }
    engine::TextField* getCoinInput() const { return coinInput_; }
    engine::ScrollView* getGrid() const { return grid_; }
    engine::Sprite* getBackground() const { return background_.get(); }

    // The "SendMessager" fields of a tile gift and of a coin gift, from `sender`.
    static ServerRequest::Fields tileFields(const GiftCatalog::Tile& tile, const std::string& sender,
                                            const std::string& recipient);
    static ServerRequest::Fields coinFields(const std::string& amount, const std::string& sender,
                                            const std::string& recipient);

    bool onTextFieldInsertText(engine::TextField* sender, const char* text, size_t length) override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onExit() override;

    enum Tag { TagCoinInput = 2025, TagSendCoins = 2026, TagMenu = 3 };
    enum ButtonTag { TagClose = 1 };

  private:
    void sendGift(int tag);

    MessageSendGiftDelegate* delegate_ = nullptr;
    std::string recipient_;
    engine::RefPtr<engine::Sprite> background_;
    engine::ScrollView* grid_ = nullptr;
    engine::TextField* coinInput_ = nullptr;
    engine::RefPtr<CutomWaitingView> waitingView_;
    // Where the last touch began: a tile scrolled out of the grid's window does not send.
    engine::Point touchStart_;
};
