#pragma once

#include "screen/MessageTipType.h"

class MessageTipDelegate;
class WheelGameDelegate;
class GameSetDelegate;
class GuestRegisterViewDelegate;
class ShopLayerDeleaget;

// The spin controller as the slot screen's panels and the reels see it. The
// control panel starts spins and opens panels through it; the reels report
// the end of a spin and of a lighting cycle; the bonus game reports its end.
// Every operation defaults to nothing, so a listener overrides what it needs.
class GameInfoDelegate {
  public:
    GameInfoDelegate() = default;
    virtual ~GameInfoDelegate() = default;

    virtual void startTurn() {}
    virtual void handleValidReuslt() {}
    virtual void stopLinesAnim() {}
    virtual void allLinesDisappear() {}
    virtual void TurnFinished(bool shown) { (void)shown; }
    virtual void lightAnimationFinished() {}
    virtual void goBooster(int type, const char* image) {
        (void)type;
        (void)image;
    }
    virtual void doubleNumber() {}
    virtual void doubleTimesMessageTip(MessageTipDelegate* delegate, int count) {
        (void)delegate;
        (void)count;
    }
    virtual void leaveUPMessageTip(MessageTipDelegate* delegate, int level, float reward) {
        (void)delegate;
        (void)level;
        (void)reward;
    }
    virtual void messageTip(MessageTipDelegate* delegate, MessageTipType type) {
        (void)delegate;
        (void)type;
    }
    virtual void exitMessageTip() {}
    virtual void enterWheelGame(WheelGameDelegate* delegate) { (void)delegate; }
    virtual void exitWheelGame() {}
    virtual void enterGameSetLayer(GameSetDelegate* delegate) { (void)delegate; }
    virtual void exitGameSetLayer() {}
    virtual void willExitSmallGame() {}
    virtual void exitSmallGame() {}
    virtual void enterGuestRegisterView(GuestRegisterViewDelegate* delegate) { (void)delegate; }
    virtual void exitGuestRegisterView() {}
    virtual void enterShopLayer(ShopLayerDeleaget* delegate) { (void)delegate; }
    virtual void exitShopLayer() {}
};
