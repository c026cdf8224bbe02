/*
 * Builds the mail form on one background sprite, takes the typed subject and text, and posts them
 * to the server. init() lays out the form; onEnter() and onExit() bracket the time it listens to
 * the keyboard, whose hiding lowers a raised form. send() reads both fields, hands the request to
 * ServerRequest and lets the reply decide whether the delegate is told to close. waitingView_ is
 * shared with that request and doubles as the sign that a mail is under way.
 */
#include "social/MessageSendNormal.h"

#include "engine/base/MessageBox.h"
#include "engine/input/TextInput.h"
#include "engine/input/Touch.h"
#include "social/DownLoadMsg.h"
#include "social/MailWidgets.h"
#include "social/MessageSendNormalDelegate.h"

MessageSendNormal::~MessageSendNormal() {
    engine::TextInput::getInstance()->removeKeyboardDelegate(this);
}

// Values go in as typed, so "a&b" is still "a&b" here; send() leaves the encoding to
// ServerRequest::buildBody().
ServerRequest::Fields MessageSendNormal::mailFields(const std::string& recipient, const std::string& subject,
                                                    const std::string& text) {
    return {{"MessageSubject", subject},
            {"MessageContent", text},
            {"MessageType", "1"},
            {"MessageGiftNum", "0"},
            {"FriendShipFcp", "1"},
            {"ReceiverUserName", recipient},
            {"MessageOperator", "SendMessager"}};
}

void MessageSendNormal::init(MessageSendNormalDelegate* delegate, const std::string& recipient,
                             const std::string& text, const std::string& subject) {
    // Clearing the children first lets the form be laid out again for another recipient without
    // stacking a second background over the old one.
    removeAllChildren();
    delegate_ = delegate;
    recipient_ = recipient;

    background_ = engine::Sprite::create("msgC_bg.png");
    background_->setPosition(240, 160);
    // The resting place is kept so that raising and lowering both count from it: 160 goes to 200
    // and back, and a second touch on the text does not add another 40.
    home_ = background_->getPosition();
    addChild(background_.get(), 1);

    engine::Menu* menu = MailWidgets::menuOn(background_.get(), 3, TagMenu);
    MailWidgets::button(
        menu, "store_close-on.png", "store_close.png", {190, 237},
        [this] {
            if (delegate_) delegate_->calcalledWhenMsgSendClose();
        },
        TagClose);
    MailWidgets::button(
        menu, "sendmailbn.png", "sendmailbn-on.png", {170, 25}, [this] { send(); }, TagSend);

    subject_ = engine::TextField::create("Please enter a title ", engine::Size(202, 20),
                                         engine::TextAlignment::Center, "Arial", 13);
    subject_->setTextColor(engine::Color3B{255, 255, 0});
    subject_->setString(subject);
    subject_->setPosition(105, 200);
    background_->addChild(subject_, 2, TagSubject);

    text_ = engine::TextField::create("Please enter write content ", engine::Size(202, 140),
                                      engine::TextAlignment::Left, "Arial", 8);
    text_->setTextColor(MailWidgets::kWhite);
    text_->setString(text);
    text_->setPosition(105, 118);
    background_->addChild(text_, 2, TagText);

    setTouchPriority(0);
    setSwallowsTouches(false);
    setTouchEnabled(true);
}

void MessageSendNormal::onEnter() {
    engine::Layer::onEnter();
    engine::TextInput::getInstance()->addKeyboardDelegate(this);
}

void MessageSendNormal::onExit() {
    engine::TextInput::getInstance()->removeKeyboardDelegate(this);
    MailWidgets::stopWaiting(waitingView_);
    // The keyboard delegate is already removed, so no keyboardWillHide() will lower the form; it
    // is put back here.
    if (background_) background_->setPosition(home_);
    engine::Layer::onExit();
}

bool MessageSendNormal::onTouchBegan(engine::Touch*) {
    return isVisibleInTree();
}

void MessageSendNormal::onTouchEnded(engine::Touch* touch) {
    const engine::Point at = touch->getLocation();
    if (subject_ && subject_->hitTest(at)) {
        subject_->attachWithIME();
    } else if (text_ && text_->hitTest(at)) {
        // Raised only when the field really takes the keyboard, since it is the hiding of that
        // keyboard that brings the form down again.
        if (text_->attachWithIME()) background_->setPosition(home_.x, home_.y + kRaise);
    }
}

void MessageSendNormal::keyboardWillHide(const engine::Rect&) {
    if (background_) background_->setPosition(home_);
}

void MessageSendNormal::send() {
    // A second tap while a request has its waiting view up is dropped, so one mail is not sent
    // twice.
    if (waitingView_) return;
    if (subject_) subject_->detachWithIME();
    if (text_) text_->detachWithIME();
    ServerRequest::Options options;
    options.path = DownLoadMsg::kPath;
    options.body =
        ServerRequest::buildBody(mailFields(recipient_, subject_->getString(), text_->getString()));
    options.tag = DownLoadMsg::kTag;
    options.expiredResult = DownLoadMsg::kExpiredResult;
    options.waitingParent = this;
    options.waitingView = &waitingView_;
    ServerRequest::Handlers handlers;
    handlers.onReply = [this](const ServerRequest::Reply& reply) {
        if (reply.result == "2") {
            engine::messageBox("Send mail Success", "Marigold Server");
            // Kept as the last step, because the delegate may take the form down inside this call.
            if (delegate_) delegate_->calcalledWhenMsgSendClose();
        } else if (reply.result == "1") {
            engine::messageBox("Send mail Failed", "Marigold Server");
        }
    };
    ServerRequest::send(this, options, std::move(handlers));
}
