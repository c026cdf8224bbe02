/*
 * Registers an account, either from the form on the panel or at once for the device's guest, and
 * reports the outcome to the listener. Both ways meet in sendRegistration, which posts the name
 * and password with device details, and the reply's result code is settled in handleResult.
 * initForm has to come first, since it supplies the panel and the listener. guest_ is set by
 * showRegisterView and later decides the user type sent, whether failures are reported and whether
 * success shows a message.
 */
#include "account/Register.h"

#include "account/PlayerInfo.h"
#include "account/UserLoginDelegate.h"
#include "app/DeviceInfo.h"
#include "engine/base/MessageBox.h"
#include "engine/base/UserDefault.h"
#include "engine/ui/TextField.h"

void Register::initForm(engine::Node* panel, UserLoginDelegate* listener) {
    usePanel(panel);
    listener_ = listener;
}

void Register::showRegisterView(bool guest) {
    guest_ = guest;
    if (!guest) {
        buildElements();
        return;
    }
    DeviceInfo* device = DeviceInfo::shareDefault();
    const std::string id = device ? device->getDeviceId() : "";
    // The guest path skips passesAccountChecks, which doneClicked applies to typed input.
    sendRegistration(id, id);
}

void Register::buildElements() {
    addAccountRows("input username", "input password", "input password");
    addButtons(kMenuTag, {{"login_back.png",
                           kBackTag,
                           {108, 45},
                           [this] {
                               stopTouches();
                               if (listener_) listener_->backFromRegisterClose();
                           }},
                          {"login_done.png", kDoneTag, {157, 45}, [this] { doneClicked(); }}});
    startTouches();
}

void Register::doneClicked() {
    const std::string name = getNameField()->getString();
    const std::string password = getPasswordField()->getString();
    // When a check fails nothing is sent and the form stays up with its touches active.
    if (!passesAccountChecks(name, password, getRepeatField()->getString())) return;
    sendRegistration(name, password);
}

void Register::sendRegistration(const std::string& name, const std::string& password) {
    DeviceInfo* device = DeviceInfo::shareDefault();
    // CookieMode::Store is used here, while PlayerData's later requests use CookieMode::Send.
    ServerRequest::Options options =
        request(kPath,
                "&" + ServerRequest::buildBody(
                          {{"DeviceID", device ? device->getDeviceId() : ""},
                           {"userheadepic", PlayerInfo::headPicNameForNumber(randomAvatarNumber())},
                           {"username", name},
                           {"password", password},
                           {"userType", guest_ ? "Guest" : "RealUser"},
                           {"AppID", "AndroidMarigold"},
                           {"localcountry", device ? device->getCountry() : ""}}),
                "POST test", ServerRequest::CookieMode::Store);
    ServerRequest::Handlers handlers;
    handlers.onFailure = [this](const engine::HttpResponse&) {
        if (guest_) guestGotNothing();
    };
    handlers.onUnreadable = [this] {
        if (guest_) guestGotNothing();
    };
    // The name and password are captured by copy because the reply comes after this function has
    // returned, and they are needed then to save the credential.
    handlers.onReply = [this, name, password](const ServerRequest::Reply& reply) {
        handleResult(reply.resultInt(), reply, name, password);
    };
    ServerRequest::send(this, options, std::move(handlers));
}

void Register::guestGotNothing() {
    // An account form never gets here, because both handlers test guest_ first.
    if (canReport() && listener_) listener_->backFromRegisterFailed();
}

void Register::handleResult(int result, const ServerRequest::Reply& reply, const std::string& name,
                            const std::string& password) {
    // A null listener only silences the callbacks; the record and the credential are still stored
    // on success.
    UserLoginDelegate* listener = canReport() ? listener_ : nullptr;
    // The record is taken only for result 4. If it cannot be taken, the code falls through to the
    // refusal at the end and no credential is saved.
    if (result == 4 && takePlayerRecord(reply.root)) {
        if (!guest_) engine::messageBox("Registered success", "Marigold Server");
        stopTouches();
        saveCredential(name, password);
        engine::UserDefault& settings = engine::UserDefault::shared();
        // PlayerInfo falls back on this number when a reply has no valid avatar name and
        // "AutoLoginName" matches the player.
        settings.setStringForKey("myhedaPicName", std::to_string(randomAvatarNumber()));
        settings.flush();
        if (listener) listener->doneFromRegisterWhenSuccessAndLoginSuccess();
        return;
    }
    // The account exists but no session does, so no credential or avatar number is saved.
    if (result == 6) {
        stopTouches();
        if (listener) listener->doneFromRegisterWhenSuccessAndLoginFailed();
        engine::messageBox("Login failed!", "Marigold Server");
        return;
    }
    // Codes other than 4 and 6 end here. The touches are not stopped, so the account form can be
    // sent again.
    const char* message = refusalMessage(result, "Username error!", "Registered failed");
    if (listener) listener->backFromRegisterFailed();
    engine::messageBox(message, "Marigold Server");
}
