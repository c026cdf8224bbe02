/*
 * Puts the binding form on its own panel, sends what was typed and turns the numbered reply into a
 * delegate call or a message. A press of Done runs from doneClicked through the input checks to
 * sendBinding, whose reply ends in handleResult. Results 4 and 6 finish the form and stop its
 * touches; other results that reach handleResult show a message and leave the form up for another
 * try.
 */
#include "account/GuestRegisterView.h"

#include "account/GuestRegisterViewDelegate.h"
#include "account/PlayerData.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/Sprite.h"
#include "engine/base/MessageBox.h"
#include "engine/base/UserDefault.h"
#include "engine/director/Director.h"
#include "engine/ui/TextField.h"

void GuestRegisterView::ViewinitInterface(GuestRegisterViewDelegate* delegate) {
    delegate_ = delegate;
    // The single resend belongs to the form and not to each press of Done: nothing sets this
    // again, so once a failed transfer has used it, later failures go straight to the message.
    retry_ = true;
    engine::Size win = engine::Director::getInstance()->getWinSize();
    engine::LayerColor* dim = engine::LayerColor::create(engine::Color4B{0, 0, 0, 150}, 1024, 768);
    addChild(dim, 1, kDimTag);
    engine::Sprite* panel = engine::Sprite::create("login_UIBG.png");
    panel->setPosition(win.width * 0.5f, win.height * 0.55f);
    addChild(panel, 2, kPanelTag);
    usePanel(panel);

    addAccountRows("intput username", "intput password", "intput password");
    addButtons(kMenuTag, {{"login_back.png", kBackTag, {108, 45}, [this] { backClicked(); }},
                          {"login_done.png", kDoneTag, {157, 45}, [this] { doneClicked(); }}});
    startTouches();
}

void GuestRegisterView::fieldTouched(size_t index) {
    // The lift is counted from the kept position and not from the current one, so going from the
    // first field to the third gives 60 units in total and not 20 + 60 = 80.
    engine::Point kept = getKeptPanelPosition();
    getPanel()->setPosition(kept.x, kept.y + 20.0f * static_cast<float>(index + 1));
}

void GuestRegisterView::backClicked() {
    stopTouches();
    // Only the panel and what sits on it go here; the dim layer stays until the opener removes the
    // form.
    removeChildByTag(kPanelTag, true);
    if (canReport() && delegate_) delegate_->calledWhenGuestRegisterGoBackClick();
}

void GuestRegisterView::doneClicked() {
    const std::string name = getNameField()->getString();
    const std::string password = getPasswordField()->getString();
    if (!passesAccountChecks(name, password, getRepeatField()->getString())) return;
    sendBinding(name, password);
}

void GuestRegisterView::sendBinding(const std::string& name, const std::string& password) {
    PlayerData* player = PlayerData::sharePlayerData();
    std::string avatar = player ? player->getPlayerInfo()->getHeadPicName() : "";
    // No player in memory and a player without a picture name end up the same way, with a random
    // avatar's picture name in the request.
    if (avatar.empty()) avatar = PlayerInfo::headPicNameForNumber(randomAvatarNumber());
    ServerRequest::Options options = request(
        kPath,
        ServerRequest::buildBody({{"username", name}, {"password", password}, {"userheadepic", avatar}}),
        "GuestRegister", ServerRequest::CookieMode::Send);
    options.expiredResult = "8";
    options.expiredMessage = "Login Timeout";
    options.expiredTitle = "Marigold Server";
    ServerRequest::Handlers handlers;
    handlers.onFailure = [this](const engine::HttpResponse&) {
        if (retry_) {
            // Cleared before the resend, so that a second failure finds it false and the form
            // cannot keep sending in a loop.
            retry_ = false;
            sendBinding(getNameField()->getString(), getPasswordField()->getString());
            return;
        }
        engine::messageBox("Request Time-out,please try again", "");
    };
    handlers.onExpired = [this] { stopTouches(); };
    // The name and password are captured by value: the reply may come after the fields were
    // edited, and the credential saved on success must be the one that was sent.
    handlers.onReply = [this, name, password](const ServerRequest::Reply& reply) {
        handleResult(reply.resultInt(), name, password);
    };
    ServerRequest::send(this, options, std::move(handlers));
}

void GuestRegisterView::handleResult(int result, const std::string& name, const std::string& password) {
    // When the form may no longer report, the delegate becomes null but the work goes on: a result
    // of 4 still saves the credential, because the binding has happened on the server either way.
    GuestRegisterViewDelegate* delegate = canReport() ? delegate_ : nullptr;
    if (result == 4) {
        stopTouches();
        if (delegate) delegate->calledWhenGuestRegisterSuccessAndLoginSuccess();
        engine::UserDefault& settings = engine::UserDefault::shared();
        PlayerData* player = PlayerData::sharePlayerData();
        if (!player || player->getPlayerInfo()->getHeadPicName().empty())
            settings.setStringForKey("myhedaPicName", std::to_string(randomAvatarNumber()));
        saveCredential(name, password);
        settings.flush();
        engine::messageBox("Account binding success", "Marigold Server");
        return;
    }
    if (result == 6) {
        // The account was bound but the login did not follow. No credential is written on this
        // path, so the one stored earlier stays as it was.
        stopTouches();
        if (delegate) delegate->calledWhenGuestRegisterSuccessAndLoginFailed();
        return;
    }
    const char* message = refusalMessage(
        result, "ID error,ID can consist of 3-12 letters, numbers and underscores", "Account binding falide");
    engine::messageBox(message, "Marigold Server");
}
