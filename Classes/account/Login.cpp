/*
 * Sends a name and password to the server and reports the outcome to the listener, with or without
 * a form on the panel. Both the Done button and the automatic login enter through
 * goLoginWithUserNameAndPwd, which stores the credential as it sends; handleResult later reads it
 * back from the settings. The automatic_ flag decides whether an unsuccessful reply ends the
 * attempt or leaves the form waiting for new input.
 */
#include "account/Login.h"

#include "account/SecretStore.h"
#include "account/UserLoginDelegate.h"
#include "engine/base/MessageBox.h"
#include "engine/base/UserDefault.h"

void Login::initForm(engine::Node* panel, UserLoginDelegate* listener, bool automatic) {
    usePanel(panel);
    listener_ = listener;
    automatic_ = automatic;
    // Without elements there are no fields, so an automatic login must be given its texts as
    // arguments; getNameField and getPasswordField serve the manual form.
    if (!automatic) buildElements();
}

void Login::buildElements() {
    addAccountRows("Input username", "Input password", nullptr);
    addButtons(kMenuTag, {{"login_FPBn.png",
                           kForgetTag,
                           {135, 75},
                           [this] {
                               stopTouches();
                               if (listener_) listener_->forgetFromLoginLayer();
                           }},
                          {"login_back.png",
                           kBackTag,
                           {107, 45},
                           [this] {
                               stopTouches();
                               if (listener_) listener_->backFromLoginLayer();
                           }},
                          {"login_done.png", kDoneTag, {157, 45}, [this] {
                               goLoginWithUserNameAndPwd(getNameField()->getString(),
                                                         getPasswordField()->getString());
                           }}});
    startTouches();
}

void Login::goLoginWithUserNameAndPwd(std::string name, std::string password) {
    ServerRequest::Options options =
        request(kPath, ServerRequest::buildBody({{"username", name}, {"password", password}}), "POST test",
                ServerRequest::CookieMode::Store);
    ServerRequest::Handlers handlers;
    // A failed transfer is reported in both modes, unlike the other unsuccessful ends, which reach
    // the listener only for an automatic login.
    handlers.onFailure = [this](const engine::HttpResponse&) {
        if (canReport() && listener_) listener_->backFromLoginLayerFailed();
    };
    handlers.onReply = [this](const ServerRequest::Reply& reply) { handleResult(reply.resultInt(), reply); };
    handlers.onUnreadable = [this] {
        if (automatic_) automaticLoginEnded();
    };
    ServerRequest::send(this, options, std::move(handlers));

    saveCredential(name, password);
    engine::UserDefault& settings = engine::UserDefault::shared();
    // A new number is drawn on each attempt and replaces the stored one, even if the login is then
    // refused.
    settings.setStringForKey("myhedaPicName", std::to_string(randomAvatarNumber()));
    settings.flush();
}

void Login::automaticLoginEnded() {
    stopTouches();
    if (canReport() && listener_) listener_->backFromLoginLayerFailed();
}

void Login::handleResult(int result, const ServerRequest::Reply& reply) {
    if (result == 1 || result == 2) {
        engine::messageBox(result == 1 ? "The username is invalid!" : "The password is invalid!", "Failed");
        // For a manual login a result of 1 or 2 ends with the message: touches stay on and the
        // player can correct the field. For an automatic one the listener is told as well.
        if (automatic_) automaticLoginEnded();
        return;
    }
    engine::UserDefault& settings = engine::UserDefault::shared();
    // These three values were stored when the request was sent. They are read before the player
    // record is taken and the listener runs, and written back at the end, so the next start uses
    // them whatever those calls store in between.
    const std::string name = settings.getStringForKey("AutoLoginName", "");
    const std::string password = SecretStore::getProtectedString("AutoLoginPassword");
    const std::string picture = settings.getStringForKey("myhedaPicName", "");
    // A success that carries no record of the player is no success.
    if (result != 4 || !takePlayerRecord(reply.root)) {
        engine::messageBox("Server returned an error!", "Failed");
        if (automatic_) automaticLoginEnded();
        return;
    }
    stopTouches();
    if (canReport() && listener_) listener_->doneFromRegisterWhenSuccessAndLoginSuccess();
    saveCredential(name, password);
    settings.setStringForKey("myhedaPicName", picture);
    settings.flush();
}
