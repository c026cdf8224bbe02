/*
 * Fetches one player's five statistics and builds the page that shows them. initRecordInfo() comes
 * first, because it stores the delegate and the index handed back by the profile tab.
 * startNetWorkProcess() then sends the name and fills values_ from the JSON reply, after which the
 * delegate is told and can call initInterface(), which reads values_. Leaving the screen clears
 * the delegate, so a later reply is reported to nobody.
 */
#include "social/RecordInfo.h"

#include "account/ServerRequest.h"
#include "app/PathHandler.h"
#include "engine/2d/Label.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Log.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "widgets/CutomWaitingView.h"

namespace {

// A key's position here is its index in values_, which the rows in initInterface() rely on.
const char* const kKeys[5] = {"spinNum", "totalWinTimes", "totalSpendMoney", "maxWinMoney", "totalWinMoney"};

// A string passes unchanged when it has 1 to 20 characters, all digits: "007" stays "007", while
// "-5" and "1.5" become "0". A JSON integer keeps its sign.
std::string wholeNumber(const Json::Value& v) {
    if (v.isString()) {
        const std::string s = v.asString();
        if (!s.empty() && s.size() <= 20 && s.find_first_not_of("0123456789") == std::string::npos) return s;
        return "0";
    }
    if (v.isInt64()) return std::to_string(v.asInt64());
    if (v.isUInt64()) return std::to_string(v.asUInt64());
    return "0";
}

}  // namespace

void RecordInfo::initRecordInfo(RecordInfoDelegate* delegate, engine::Sprite* hostSprite, int index) {
    delegate_ = delegate;
    host_ = hostSprite;
    index_ = index;
}

void RecordInfo::startNetWorkProcess(const std::string& name) {
    ServerRequest::Options options;
    options.path = kPath;
    options.body = ServerRequest::buildBody({{"username", name}});
    options.tag = "UserRecord";
    options.read = ServerRequest::Read::Json;
    engine::log("%s", options.body.c_str());
    options.waitingParent = this;
    options.waitingView = &waitingView_;
    ServerRequest::Handlers handlers;
    handlers.onReply = [this](const ServerRequest::Reply& reply) {
        // A reply that is not an object leaves the values as they were and the delegate uncalled.
        if (!reply.root.isObject()) return;
        for (int i = 0; i < 5; ++i) values_[i] = wholeNumber(reply.root[kKeys[i]]);
        hasData_ = true;
        if (delegate_) delegate_->calledWhenRecordNetWorkFinish();
    };
    ServerRequest::send(this, options, std::move(handlers));
}

void RecordInfo::initInterface() {
    removeAllChildren();
    waitingView_ = nullptr;
    engine::Sprite* page = engine::Sprite::create("stats_bg.png");
    // Without the background picture an empty sprite takes its place, so the buttons and labels
    // still have a parent.
    if (!page) page = engine::Sprite::create();
    page->setPosition(240, 160);
    addChild(page, 2, kBackgroundTag);

    if (engine::Sprite* mark = engine::Sprite::create("Stats_bn-on.png")) {
        mark->setPosition(120, 239);
        page->addChild(mark, 1, kMarkTag);
    }
    engine::MenuItemImage* profile = engine::MenuItemImage::create(
        "info_bn-off.png", "info_bn-on.png", "info_bn-on.png", [this](engine::Ref*) {
            if (delegate_) delegate_->calledWhenRecordInfoBack(index_);
        });
    profile->setTag(kProfileTabTag);
    profile->setPosition(40, 239);
    engine::MenuItemImage* close = engine::MenuItemImage::create(
        "user_BNcolse.png", "user_BNcolse-on.png", "user_BNcolse-on.png", [this](engine::Ref*) {
            if (delegate_) delegate_->calledWhenRecordInfoClose();
        });
    close->setTag(kCloseTag);
    close->setPosition(201, 239);
    engine::Menu* menu = engine::Menu::create(profile, close, nullptr);
    menu->setPosition(0, 0);
    page->addChild(menu, 2, kMenuTag);

    struct Row {
        int value, tag;
        engine::Point at;
        float size;
        engine::Size box;
        engine::TextAlignment align;
    };
    // The first number indexes values_, so the screen order differs from the key order: the top
    // row, at y 201, shows values_[1] ("totalWinTimes"), and "spinNum" follows at 171.
    const Row rows[] = {
        {1, kWinTimesTag, {150, 201}, 12, {120, 17}, engine::TextAlignment::Right},
        {0, kSpinNumTag, {150, 171}, 12, {120, 17}, engine::TextAlignment::Right},
        {2, kSpendTag, {150, 141}, 12, {120, 17}, engine::TextAlignment::Right},
        {3, kMaxWinTag, {111, 90}, 15, {205, 23}, engine::TextAlignment::Center},
        {4, kTotalWinTag, {111, 40}, 15, {120, 17}, engine::TextAlignment::Center},
    };
    for (const Row& r : rows) {
        engine::Label* label =
            engine::Label::create(PathHandler::addCommaToNumber(values_[r.value]), "Arial", r.size, r.box, r.align);
        label->setPosition(r.at);
        page->addChild(label, 1, r.tag);
    }
}

void RecordInfo::onExit() {
    delegate_ = nullptr;
    engine::Layer::onExit();
}
