/*
 * Builds the frame around an open message and runs its deletion. startDelete registers the panel
 * with the manager and sends the request; the manager's callback removes the waiting view and, on
 * success, passes the message to the subclass. The parameterless init must run first, since it
 * creates manager_.
 */
#include "social/MessageOpenPanel.h"

#include "social/MailWidgets.h"

bool MessageOpenPanel::init() {
    if (!engine::Layer::init()) return false;
    manager_ = DownMailManager::create();
    return manager_ != nullptr;
}

void MessageOpenPanel::buildFrame(MessageInfo* message) {
    // Unregistering first keeps the answer to an earlier delete from being applied to the new
    // message.
    manager_->removeDelegateFromArray(this);
    MailWidgets::stopWaiting(waitingView_);
    removeAllChildren();
    message_ = message ? message : MessageInfo::create();
    background_ = engine::Sprite::create("msgC_bg.png");
    background_->setPosition(240, 160);
    addChild(background_.get());
    menu_ = MailWidgets::menuOn(background_.get(), 3);
    MailWidgets::button(
        menu_, "store_close-on.png", "store_close.png", {190, 237}, [this] { closed(); }, TagClose);
    MailWidgets::button(
        menu_, "msgdeletebn.png", "msgdeletebn-on.png", {185, 25}, [this] { startDelete(); }, TagDelete);
}

void MessageOpenPanel::startDelete() {
    // waitingView_ doubles as the busy flag.
    if (waitingView_ || !message_) return;
    MailWidgets::startWaiting(this, waitingView_, kDeleteWaitingZOrder);
    manager_->addDelegateToArray(this);
    manager_->startDeleteMsg(message_->getId());
}

void MessageOpenPanel::calledWhenDeleteMsgFinished(bool success) {
    MailWidgets::stopWaiting(waitingView_);
    if (success && message_) deleted(message_.get());
}

void MessageOpenPanel::onExit() {
    manager_->removeDelegateFromArray(this);
    MailWidgets::stopWaiting(waitingView_);
    engine::Layer::onExit();
}
