/*
 * Turns one placed window into three separate result lists by running a bonus rule, a free-play
 * rule and a payline rule in turn over the same window and played lines. Each rule reads its pays
 * through a pointer to the controller's own payTable_, which is rebuilt whenever the catalogue is
 * set. The lists and trigger flags describe the latest window processed.
 */
#include "slot/GameResultController.h"

#include "engine/base/Log.h"
#include "slot/TriggerFreePlayGameRule.h"
#include "slot/TriggerSmallGameRuleA.h"
#include "slot/TriggerSmallGameRuleB.h"
#include "slot/TriggerWinGameRule.h"

GameResultController::GameResultController()
    : winGame_(engine::RefPtr<engine::Array>::adopt(new engine::Array())),
      smallGame_(engine::RefPtr<engine::Array>::adopt(new engine::Array())),
      freePlay_(engine::RefPtr<engine::Array>::adopt(new engine::Array())) {}

GameResultController* GameResultController::create() {
    auto* controller = new GameResultController();
    return engine::createAutoreleased(controller, controller->init());
}

GameResultController* GameResultController::createWithIconManager(IconManager* icons) {
    GameResultController* controller = create();
    if (controller) controller->setIconManager(icons);
    return controller;
}

bool GameResultController::init() {
    return true;
}

void GameResultController::setIconManager(IconManager* icons) {
    icons_ = icons;
    // Starting from a fresh table drops the pays of an earlier catalogue; a null catalogue leaves
    // it in that state.
    payTable_ = PayTable();
    if (icons) payTable_.configure(*icons);
}

void GameResultController::processResultWithIconColumnArray(engine::Array* window,
                                                            engine::Array* activeLines) {
    totalWin_ = 0.0f;
    freePlayCount_ = 0;
    // The same three arrays are emptied and refilled, so a pointer taken earlier from a getter
    // shows the new window's results after this call.
    freePlay_->removeAllObjects();
    winGame_->removeAllObjects();
    smallGame_->removeAllObjects();
    if (!icons_) engine::log("GameResultController: no symbol catalogue set; nothing pays");

    TriggerSmallGameRule* bonus = nullptr;
    if (icons_ && icons_->returnCurBonusRule()) {
        bonus = TriggerSmallGameRuleB::create();
    } else {
        bonus = TriggerSmallGameRuleA::create();
    }
    bonus->init(window, activeLines);
    bonus->setPayTable(&payTable_);
    smallGameFlag_ = bonus->checkIsTriggerSmallGame(*smallGame_);
    // The started mark is cleared only by a new trigger and otherwise keeps its value, whereas the
    // flag is overwritten for each window.
    if (smallGameFlag_) smallGameStarted_ = false;

    TriggerFreePlayGameRule* freePlay = TriggerFreePlayGameRule::create();
    freePlay->init(window, activeLines);
    freePlay->setPayTable(&payTable_);
    freePlayFlag_ = freePlay->checkIsTriggerFreePlayGame(*freePlay_);
    if (freePlayFlag_) freePlayStarted_ = false;

    TriggerWinGameRule* lines = TriggerWinGameRule::create();
    lines->init(window, activeLines);
    lines->setPayTable(&payTable_);
    lines->reslutArrayForWinGame(*winGame_);
}
