/*
 * Runs the settings layer: a panel of switches and buttons, and a password page that takes its
 * place. passwordPage_ tells which of the two is up, and the touch, keyboard and reply handling
 * all go by it. Closing or choosing to bind an account sets closing_, after which touches are
 * ignored and the delegate is told; this code does not remove the layer itself. A password change
 * runs from passwordDone through the waiting view to passwordReplied, which retries, reports
 * failure, returns to the panel or goes to the login.
 */
#include "account/GameSetLayer.h"

#include "account/GameSetDelegate.h"
#include "account/PlayerData.h"
#include "account/SecretStore.h"
#include "account/ServerRequest.h"
#include "account/gameSetting.h"
#include "app/FileOperation.h"
#include "app/MusicManager.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Log.h"
#include "engine/base/MessageBox.h"
#include "engine/base/UserDefault.h"
#include "engine/input/TextInput.h"
#include "engine/input/Touch.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/MenuItemToggle.h"
#include "engine/ui/TextField.h"
#include "store/RateURL.h"
#include "widgets/CutomWaitingView.h"

namespace {

// The "on" item is index 0 and the "off" item index 1; isOn relies on this order.
engine::MenuItemToggle* soundSwitch(bool on, engine::MenuItem::Callback callback) {
    auto* onItem = engine::MenuItemImage::create("set_on.png", "set_on_on.png");
    auto* offItem = engine::MenuItemImage::create("set_off.png", "set_off_on.png");
    auto* toggle = engine::MenuItemToggle::createWithCallback(std::move(callback), onItem, offItem, nullptr);
    toggle->setSelectedIndex(on ? 0 : 1);
    return toggle;
}

bool isOn(engine::Ref* sender) {
    auto* toggle = dynamic_cast<engine::MenuItemToggle*>(sender);
    // A sender that is not a toggle reads as off.
    return toggle && toggle->getSelectedIndex() == 0;
}

}  // namespace

bool GameSetLayer::init() {
    return engine::Layer::init();
}

GameSetLayer::~GameSetLayer() {
    // initWithDelegate registers this layer once for its whole life, so the pointer must be
    // withdrawn before the object goes.
    engine::TextInput::getInstance()->removeKeyboardDelegate(this);
}

void GameSetLayer::initWithDelegate(GameSetDelegate* delegate) {
    delegate_ = delegate;
    engine::LayerColor* dim = engine::LayerColor::create(engine::Color4B{0, 0, 0, 150}, 480, 320);
    dim->setPosition(0, 0);
    addChild(dim, kDimZOrder);
    buildPanel();
    engine::TextInput::getInstance()->addKeyboardDelegate(this);
    setTouchPriority(-1);
    setSwallowsTouches(false);
    setTouchEnabled(true);
}

void GameSetLayer::buildPanel() {
    engine::Sprite* picture = engine::Sprite::create("set_bg.png");
    picture->setPosition(256, 175);
    addChild(picture, kPictureZOrder, TagBackground);

    auto* music = soundSwitch(gameSetting::musicFlagForGame(), [this](engine::Ref* s) { musicSwitched(s); });
    music->setPosition(254, 215);
    music->setTag(TagMusicSwitch);
    auto* effects = soundSwitch(gameSetting::effectFlagForGame(), [this](engine::Ref* s) { effectSwitched(s); });
    effects->setPosition(254, 180);
    effects->setTag(TagEffectSwitch);

    PlayerData* player = PlayerData::sharePlayerData();
    // With no player data the account button is the one for changing the password. Both pictures
    // share one callback, which looks at the guest state again when tapped.
    const bool guest = player && player->getPlayerInfo()->isGuest();
    auto* account = guest ? engine::MenuItemImage::create("set_babn.png", "set_babn-on.png")
                          : engine::MenuItemImage::create("set_cpbn.png", "set_cpbn-on.png");
    account->setCallback([this](engine::Ref*) { bindOrChangePassword(); });
    account->setPosition(252, 150);
    account->setTag(TagBindOrChange);

    std::vector<engine::MenuItem*> items{music, effects, account};
    // Asked once, so that the log-out button's place and the presence of the rate button agree.
    // With rating they stand at 281 and 227; without it, log-out moves to 256.
    const bool rating = RateURL::isOpenRate();
    auto* leave = engine::MenuItemImage::create("set_logout.png", "set_logout_on.png",
                                                [this](engine::Ref*) { logout(); });
    leave->setPosition(rating ? 281 : 256, 115);
    leave->setTag(TagLogout);
    items.push_back(leave);
    if (rating) {
        auto* rate = engine::MenuItemImage::create("set_rate.png", "set_rate_on.png", [this](engine::Ref*) {
            this->rate();
        });
        rate->setPosition(227, 115);
        rate->setTag(TagRate);
        items.push_back(rate);
    }
    engine::Menu* menu = engine::Menu::createWithItems(items);
    menu->setPosition(0, 0);
    addChild(menu, kMenuZOrder, TagMenu);
}

// The panel's nodes are found by tag, as no pointers to them are kept. Removing both lets
// buildPanel run again without doubling them.
void GameSetLayer::removePanel() {
    removeChildByTag(TagBackground, true);
    removeChildByTag(TagMenu, true);
}

// Null when neither the page nor the panel picture is there; onTouchEnded then treats the touch as
// outside and closes.
engine::Sprite* GameSetLayer::shownPicture() const {
    if (passwordPage_) return passwordPage_;
    return dynamic_cast<engine::Sprite*>(getChildByTag(TagBackground));
}

// --- touches

bool GameSetLayer::onTouchBegan(engine::Touch*) {
    // Once closing has begun, no new touch is taken; onTouchEnded tests the flag too, for a touch
    // that had already begun.
    return !closing_;
}

void GameSetLayer::onTouchEnded(engine::Touch* touch) {
    if (closing_) return;
    const engine::Point at = touch->getLocation();
    engine::Sprite* picture = shownPicture();
    if (!picture || !picture->hitTest(at)) {
        closePanel();
        return;
    }
    if (!passwordPage_) return;
    for (int i = 0; i < 3; ++i) {
        // The frame, not the text field, is the area that answers a tap. Frames and fields are
        // filled and cleared at the same indexes, so a frame that exists has its field.
        if (!fieldBackgrounds_[i] || !fieldBackgrounds_[i]->hitTest(at)) continue;
        // The page is then placed from keptPosition_, not from where it stands, so tapping the
        // last field twice lifts it only once and tapping another field brings it back down.
        fields_[i]->attachWithIME();
        // The last field sits where the keyboard comes up.
        passwordPage_->setPosition(i == 2 ? keptPosition_ + engine::Point(0, kKeyboardLift) : keptPosition_);
        return;
    }
}

void GameSetLayer::keyboardWillHide(const engine::Rect&) {
    if (passwordPage_) passwordPage_->setPosition(keptPosition_);
}

// The flag is set and the keyboard released before the delegate hears of it. That call comes last
// because the delegate may drop this layer, and nothing here uses the object afterwards.
void GameSetLayer::closePanel() {
    closing_ = true;
    setTouchEnabled(false);
    engine::TextInput* keyboard = engine::TextInput::getInstance();
    for (engine::TextField* field : fields_) {
        // Only a field of this page is detached; a keyboard opened for some other field is left
        // alone.
        if (field && keyboard->getAttachedField() == field) field->detachWithIME();
    }
    if (delegate_) delegate_->exitGameSet();
}

// --- the panel's buttons

void GameSetLayer::musicSwitched(engine::Ref* sender) {
    const bool on = isOn(sender);
    engine::log("GameSetLayer: switch %d %s", TagMusicSwitch, on ? "on" : "off");
    gameSetting::setMusicFlagForGame(on);
    if (on)
        MusicManager::resumeBgMusic();
    else
        MusicManager::pauseBgMusic();
}

void GameSetLayer::effectSwitched(engine::Ref* sender) {
    const bool on = isOn(sender);
    engine::log("GameSetLayer: switch %d %s", TagEffectSwitch, on ? "on" : "off");
    // Only the setting changes here; unlike the music switch, this method pauses and resumes
    // nothing.
    gameSetting::setEffectFlagForGame(on);
}

void GameSetLayer::bindOrChangePassword() {
    PlayerData* player = PlayerData::sharePlayerData();
    if (player && player->getPlayerInfo()->isGuest()) {
        // Ends the layer as closePanel does, but reports bindingAccount instead of exitGameSet.
        // There is no keyboard to release, because the password page is not up when this button
        // can be tapped.
        closing_ = true;
        setTouchEnabled(false);
        if (delegate_) delegate_->bindingAccount();
        return;
    }
    showPasswordPage();
}

void GameSetLayer::rate() {
    const std::string url = RateURL::getURLFromServer();
    // An empty address means there is nothing to open, and the tap has no effect.
    if (!url.empty()) FileOperation::openUrl(url);
}

void GameSetLayer::logout() {
    auto* menu = getChildByTag(TagMenu);
    // Disabled so that a second tap does not send another logout while the first is under way.
    // Without a menu the item is null and the step is skipped.
    if (auto* item = menu ? dynamic_cast<engine::MenuItem*>(menu->getChildByTag(TagLogout)) : nullptr)
        item->setEnabled(false);
    PlayerData* player = PlayerData::sharePlayerData();
    if (!player) return;
    player->getPlayerInfo()->setLoggedOut(true);
    // The logout reply ("1") is what takes the game to the login scene.
    player->logoutForCurUser();
}

// --- the password page

void GameSetLayer::showPasswordPage() {
    removePanel();
    // One resend for each opening of the page; passwordDone uses it without restoring it.
    retry_ = true;
    passwordPage_ = engine::Sprite::create("set_bg3.png");
    passwordPage_->setPosition(keptPosition_);
    addChild(passwordPage_, kPictureZOrder, TagPasswordBackground);

    auto* back = engine::MenuItemImage::create("set_backbn.png", "set_backbn-on.png",
                                               [this](engine::Ref*) { passwordBack(); });
    back->setPosition(30.5f, 24);
    back->setTag(TagPasswordBack);
    auto* done = engine::MenuItemImage::create("set_donebn.png", "set_donebn-on.png",
                                               [this](engine::Ref*) { passwordDone(); });
    done->setPosition(83.5f, 24);
    done->setTag(TagPasswordDone);
    engine::Menu* menu = engine::Menu::create(back, done, nullptr);
    menu->setPosition(0, 0);
    // The menu and the fields are children of the page, so they rise with it for the keyboard and
    // go when it is removed.
    passwordPage_->addChild(menu, kPasswordMenuZOrder, TagPasswordMenu);

    // Index 0 is the old password, 1 the new one and 2 its repeat; passwordDone reads them in this
    // order and onTouchEnded lifts the page for index 2. Each field sits 2 below its frame, as
    // with 127 and 125.
    const char* placeholders[3] = {"old password", "new password", "re-new password"};
    const float backgroundY[3] = {127, 92, 58};
    const float fieldY[3] = {125, 90, 56};
    const int tags[3] = {TagOldPassword, TagNewPassword, TagRepeatPassword};
    for (int i = 0; i < 3; ++i) {
        engine::Sprite* frame = engine::Sprite::create("textInput_Bg.png");
        frame->setScale(1.1f);
        frame->setPosition(57, backgroundY[i]);
        passwordPage_->addChild(frame, kPictureZOrder);
        fieldBackgrounds_[i] = frame;
        engine::TextField* field = engine::TextField::create(placeholders[i], engine::Size(96, 18),
                                                             engine::TextAlignment::Left, "Arial", 12);
        field->setSecureTextEntry(true);
        field->setPosition(57.5f, fieldY[i]);
        passwordPage_->addChild(field, kFieldZOrder, tags[i]);
        fields_[i] = field;
    }
}

void GameSetLayer::removePasswordPage() {
    engine::TextInput* keyboard = engine::TextInput::getInstance();
    // The loop variable is a reference to the pointer, so the null reaches the array itself. The
    // keyboard is released first, while the field still exists, and the cleared pointers keep
    // later touches from reaching removed nodes.
    for (engine::TextField*& field : fields_) {
        if (field && keyboard->getAttachedField() == field) field->detachWithIME();
        field = nullptr;
    }
    for (engine::Sprite*& frame : fieldBackgrounds_) frame = nullptr;
    if (passwordPage_) removeChild(passwordPage_, true);
    passwordPage_ = nullptr;
}

void GameSetLayer::passwordBack() {
    // Going back may happen with a request still under way, so its waiting view is removed here; a
    // reply that then finds no page does nothing more.
    stopWait();
    removePasswordPage();
    buildPanel();
}

void GameSetLayer::passwordDone() {
    // A waiting view means a request is under way, so another tap is ignored. For the same reason
    // passwordReplied must end the wait before it can resend through this method.
    if (!passwordPage_ || waitingView_) return;
    const std::string old = fields_[0]->getString();
    const std::string fresh = fields_[1]->getString();
    const std::string repeat = fields_[2]->getString();
    // The first test that fails picks the message. Beyond not being empty and matching, the new
    // password meets no other rule here.
    const char* problem = old.empty()              ? "The old password can not be empty!"
                          : fresh.empty()          ? "The new password can not be empty!"
                          : repeat.empty()         ? "The re-type new password can not be empty!"
                          : fresh != repeat        ? "The two passwords are not the same."
                                                   : nullptr;
    if (problem) {
        engine::messageBox(problem, "");
        return;
    }
    // The layer runs this wait itself and gives the request no waiting view, so both handlers must
    // reach stopWait through passwordReplied.
    waitingView_ = CutomWaitingView::create();
    addChild(waitingView_, kWaitingViewZOrder);
    waitingView_->addWaitingAction();

    ServerRequest::Options options;
    options.path = kPasswordPath;
    options.body = ServerRequest::buildBody({{"OldPassword", old}, {"NewPassword", fresh}});
    options.tag = "Change Password";
    options.cookieMode = ServerRequest::CookieMode::Send;
    // Read here, so that a reply that is not JSON still ends the wait.
    options.read = ServerRequest::Read::PlainText;
    ServerRequest::Handlers handlers;
    // A failed transfer is passed on with no body, so it ends as an unknown code and uses the same
    // retry.
    handlers.onFailure = [this](const engine::HttpResponse&) { passwordReplied(false, ""); };
    handlers.onReply = [this](const ServerRequest::Reply& reply) { passwordReplied(true, reply.body); };
    ServerRequest::send(this, options, handlers);

    SecretStore::setProtectedString("AutoLoginPassword", fresh);
    engine::UserDefault::shared().flush();
}

// Does nothing without a wait, so passwordBack can call it again after passwordReplied already
// has. Clearing the pointer is what lets passwordDone send once more.
void GameSetLayer::stopWait() {
    if (!waitingView_) return;
    waitingView_->removeWaitingAction();
    removeChild(waitingView_, true);
    waitingView_ = nullptr;
}

void GameSetLayer::passwordReplied(bool transferred, const std::string& body) {
    stopWait();
    // The wait has ended by now in any case; the rest is only for a layer still on screen with its
    // password page open.
    if (!isRunning() || !passwordPage_) return;
    std::string code;
    Json::Value root;
    // The object check comes before the lookup because a reply such as a bare number or a list has
    // no keys. Anything unreadable leaves code empty.
    if (transferred && ServerRequest::parseJson(body, root) && root.isObject()) {
        const Json::Value& result = root["result"];
        // The server's result may be text or a number: "2" and 2 both become "2". A missing result
        // is null and matches neither test.
        if (result.isString()) code = result.asString();
        if (result.isIntegral()) code = std::to_string(result.asInt());
    }
    if (code == "1") {
        engine::messageBox("Login Time-out", "");
        ServerRequest::goLoginForExpiredSession();
        return;
    }
    if (code == "2") {
        engine::messageBox("Change password success!", "");
        passwordBack();
        return;
    }
    // Every outcome other than "1" and "2" gets one silent resend. The flag is cleared first, so
    // the second failure reaches the message below. The fields are read afresh, so one emptied
    // meanwhile brings up its own message instead of a request.
    if (retry_) {
        retry_ = false;
        passwordDone();
        return;
    }
    engine::messageBox("Change password filed!", "");
}
