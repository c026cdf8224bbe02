/*
 * Sends a name and an e-mail address to the recovery service and tells the player how it went.
 * doneClicked checks the input, sends it, and is called again by its own failure handler while the
 * retry lasts; a successful reply leaves through backClicked, just as the back button does. The
 * rows must be added name first, since the field getters go by index.
 */
#include "account/ForgetPwdViewController.h"

#include "account/InputRule.h"
#include "account/UserLoginDelegate.h"
#include "engine/base/MessageBox.h"
#include "engine/ui/TextField.h"

void ForgetPwdViewController::initForm(engine::Node* panel, UserLoginDelegate* listener) {
    usePanel(panel);
    listener_ = listener;
    // One retry for the form, not one for each tap: doneClicked uses it up and does not restore
    // it.
    retry_ = true;
    addLabel("UserName", engine::Point(125, 127));
    addFieldBackground(engine::Point(133, 118));
    addField({"input username", engine::Point(140, 117)});
    addLabel("E-Mail", engine::Point(125, 94));
    addFieldBackground(engine::Point(133, 85));
    // Measured from its centre, this box starts at 132 - 42 = 90, level with the name field's 140
    // - 50. The 12-character limit is lifted for addresses.
    Field email{"input email", engine::Point(132, 84)};
    email.limited = false;
    email.width = 84;
    addField(email);

    addButtons(kMenuTag, {{"login_back.png", kBackTag, {107, 45}, [this] { backClicked(); }},
                          {"login_done.png", kDoneTag, {157, 45}, [this] { doneClicked(); }}});
    startTouches();
}

void ForgetPwdViewController::backClicked() {
    stopTouches();
    // A successful reply also comes through here, perhaps after the form was removed, so the
    // listener is called only while the form has a parent.
    if (canReport() && listener_) listener_->backFromRegisterClose();
}

void ForgetPwdViewController::doneClicked() {
    const std::string name = getNameField()->getString();
    const std::string email = getEmailField()->getString();
    if (!InputRule::isRecoveryName(name)) {
        engine::messageBox("ID error,ID can consist of 3-12 letters, numbers and underscores", "");
        return;
    }
    if (!InputRule::hasEmail(email)) {
        engine::messageBox("E-mail address format error", "");
        return;
    }
    ServerRequest::Options options =
        request(kPath, ServerRequest::buildBody({{"user_name", name}, {"user_email", email}}), "ForgetPwd",
                ServerRequest::CookieMode::Send);
    options.read = ServerRequest::Read::Json;
    ServerRequest::Handlers handlers;
    handlers.onFailure = [this](const engine::HttpResponse&) {
        if (retry_) {
            // Cleared before the new call, or repeated failures would resend without end. The
            // fields are read and checked again, so edits made meanwhile are what is sent.
            retry_ = false;
            doneClicked();
            return;
        }
        engine::messageBox("Request Time-out,please try again", "");
    };
    handlers.onReply = [this](const ServerRequest::Reply& reply) { handleReply(reply); };
    ServerRequest::send(this, options, std::move(handlers));
}

bool ForgetPwdViewController::isPasswordSent(const Json::Value& value) {
    // 3 and 3.0 pass; the string "3", null and objects do not. The type is tested first because
    // converting an object would throw.
    return (value.isInt() && value.asInt() == 3) || (value.isDouble() && value.asDouble() == 3.0);
}

void ForgetPwdViewController::handleReply(const ServerRequest::Reply& reply) {
    if (!isPasswordSent(reply.root)) {
        engine::messageBox(
            "Retrieve password failed\xEF\xBC\x8Cplease enter the correct account and e-mail information",
            "");
        return;
    }
    engine::messageBox("A new password has been sent to your e-mail", "");
    backClicked();
}
