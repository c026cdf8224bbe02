/*
 * Asks the server about this build's version and turns the answer into one of three outcomes: the
 * listener continues, an update dialog appears, or a retry is offered. sendCheck serves both the
 * first check and the Retry button, and a missing network, a failed transfer and a blank reply all
 * end in checkFailed. Once showingUpdate_ is set it is not cleared, and from then on no retry is
 * offered.
 */
#include "account/AutoLogin.h"

#include "account/ServerRequest.h"
#include "account/UserLoginDelegate.h"
#include "app/DeviceInfo.h"
#include "app/FileOperation.h"
#include "engine/2d/Label.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/ui/MenuItemImage.h"
#include "widgets/BlockMenu.h"
#include "widgets/CutomWaitingView.h"

namespace {

// The longest address isWebAddress accepts; 2048 bytes still pass, 2049 do not.
constexpr size_t kMaxAddressBytes = 2048;

// Text made only of blanks gives "": the first loop carries begin to end, and the second then has
// nothing to do.
std::string trimmed(const std::string& text) {
    size_t begin = 0, end = text.size();
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (begin < end && blank(text[begin])) ++begin;
    while (end > begin && blank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// An image button with a centred label on it, in a menu that wins over every ordinary one.
BlockMenu* labelledButton(const std::string& text, float fontSize, const engine::Point& at,
                          engine::MenuItem::Callback callback) {
    engine::MenuItemImage* button =
        engine::MenuItemImage::create("Box-anniu.png", "Box-anniu-on.png", std::move(callback));
    button->setPosition(at);
    engine::Label* label = engine::Label::create(text, "Arial", fontSize);
    engine::Size size = button->getContentSize();
    // A child's position counts from its parent's lower left corner, so half the button's size is
    // its middle.
    label->setPosition(size.width / 2, size.height / 2);
    button->addChild(label);
    BlockMenu* menu = BlockMenu::create(button, nullptr);
    menu->setPosition(0, 0);
    return menu;
}

}  // namespace

bool AutoLogin::isWebAddress(const std::string& text) {
    if (text.empty() || text.size() > kMaxAddressBytes) return false;
    if (text.rfind("http://", 0) != 0 && text.rfind("https://", 0) != 0) return false;
    for (unsigned char c : text) {
        // Refuses control characters, the space, DEL and bytes from 0x80 up, so a line break
        // inside the text or any non-ASCII letter fails the whole address.
        if (c <= 0x20 || c >= 0x7f) return false;
    }
    return true;
}

AutoLogin::VersionReply AutoLogin::readVersionReply(const std::string& body, std::string& address) {
    address = trimmed(body);
    if (address.empty()) return VersionReply::Unusable;
    // The untrimmed body is tested: "1\n" is Current, while " 1" is NotCurrent with the address
    // "1". Reading body[0] is valid because a non-empty trimmed text means a non-empty body.
    if (body[0] == '1') return VersionReply::Current;
    return VersionReply::NotCurrent;
}

void AutoLogin::AutoLoginInitinteface(UserLoginDelegate* listener) {
    listener_ = listener;
    sendCheck();
}

void AutoLogin::sendCheck() {
    // Clears the notice of the last failure. Without this, checkFailed would find the Retry button
    // still there and return early; on the first check there is nothing to remove.
    removeChildByTag(kRetryTextTag, true);
    removeChildByTag(kRetryMenuTag, true);
    if (!FileOperation::checkNetWorkAvailable()) {
        checkFailed("no network");
        return;
    }
    DeviceInfo* device = DeviceInfo::shareDefault();
    ServerRequest::Options options;
    options.path = kPath;
    options.body =
        ServerRequest::buildBody({{"AppID", kAppId}, {"curversion", device ? device->getAppVersion() : ""}});
    options.tag = "AutoLogin";
    options.cookieMode = ServerRequest::CookieMode::Send;
    options.read = ServerRequest::Read::PlainText;
    options.waitingParent = this;
    options.waitingView = &waitingView_;
    ServerRequest::Handlers handlers;
    handlers.onFailure = [this](const engine::HttpResponse&) { checkFailed("the transfer failed"); };
    handlers.onReply = [this](const ServerRequest::Reply& reply) {
        std::string address;
        switch (readVersionReply(reply.body, address)) {
            case VersionReply::Unusable:
                return checkFailed("the reply was empty");
            case VersionReply::Current:
                // The parent is checked because the reply may come after this layer was taken off
                // its scene, when the listener must no longer be called.
                if (listener_ && getParent()) listener_->continueGameForVerfyVersion();
                return;
            case VersionReply::NotCurrent:
                return showUpdateDialog(address);
        }
    };
    ServerRequest::send(this, options, std::move(handlers));
}

void AutoLogin::checkFailed(const char* why) {
    engine::log("version check: %s", why);
    // The reason is logged each time, but the notice is added only once, so its two tags stay
    // unique among the children. The update dialog takes precedence over it.
    if (showingUpdate_ || isOfferingRetry()) return;
    engine::Size win = engine::Director::getInstance()->getWinSize();
    engine::Label* text =
        engine::Label::create("Can't connect to the server, please check your network connection !", "Arial",
                              9, engine::Size(300, 20), engine::TextAlignment::Center);
    text->setPosition(win.width / 2, 55);
    addChild(text, 1, kRetryTextTag);
    addChild(
        labelledButton("Retry", 13, engine::Point(win.width / 2, 25), [this](engine::Ref*) { sendCheck(); }),
        1, kRetryMenuTag);
}

void AutoLogin::showUpdateDialog(const std::string& address) {
    // Stored before the early return, so a dialog that is already up opens the newest address.
    updateAddress_ = address;
    if (showingUpdate_) return;
    showingUpdate_ = true;
    engine::Size win = engine::Director::getInstance()->getWinSize();
    engine::Sprite* background = engine::Sprite::create("MessageBoxBG.png");
    // In a window 320 high the picture's centre is at 125, between the text at 145 and the button
    // at 100. Those two have fixed heights, while the picture follows the window.
    background->setPosition(win.width / 2, win.height / 2 - 35);
    background->setScale(0.6f);
    addChild(background, 0, kUpdateBackgroundTag);
    engine::Label* text = engine::Label::create("There is a new version of Marigold, please update.", "Arial",
                                                11, engine::Size(131, 50), engine::TextAlignment::Center);
    text->setPosition(win.width / 2, 145);
    addChild(text, 0, kUpdateTextTag);
    addChild(labelledButton("Update Now", 17, engine::Point(win.width / 2, 100),
                            [this](engine::Ref*) { openUpdateAddress(); }),
             0, kUpdateMenuTag);
}

// The dialog stays up whether or not the address was opened, so the button can be tapped again.
void AutoLogin::openUpdateAddress() {
    if (!isWebAddress(updateAddress_)) {
        engine::log("version check: the update address is not a web address; nothing opened");
        return;
    }
    FileOperation::openUrl(updateAddress_);
}
