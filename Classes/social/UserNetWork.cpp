/*
 * Builds the social hub and routes what its tabs, profiles, mail panels and guest prompts report:
 * a callback blocks or frees the screen, removes the panel that is done and opens the next.
 * blocked_, hidden_ and notCurrent_ together decide which buttons work, and mailMode_ remembers
 * what to open when a mail download ends. initUserNetWork() must run first, since it creates the
 * strip and the tabs. startDownLoadMessage(true) then loads the mail, and the end of that download
 * opens the Players tab.
 */
#include "social/UserNetWork.h"

#include "account/GuestRegisterView.h"
#include "account/PlayerData.h"
#include "account/PlayerInfo.h"
#include "engine/2d/Label.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Array.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "social/Friends.h"
#include "social/OtherInfo.h"
#include "social/OtherPlayer.h"
#include "social/OwnInfo.h"
#include "social/Ranking.h"
#include "social/RecordInfo.h"
#include "social/ScrollShow.h"

namespace {

// Null when there is no shared PlayerData; each caller tests the result before using it.
PlayerInfo* me() {
    PlayerData* data = PlayerData::sharePlayerData();
    return data ? data->getPlayerInfo() : nullptr;
}

}  // namespace

// A request keeps its sender alive past the hub (the mail manager, a mail
// panel); one that ends after the hub is gone must not report to it.
UserNetWork::~UserNetWork() {
    delegate_ = nullptr;
    if (message_) message_->setDelegate(nullptr);
    if (messageList_) messageList_->initfaec(nullptr);
    if (messageNormal_) messageNormal_->initface(nullptr);
    if (messageGift_) messageGift_->initface(nullptr);
}

void UserNetWork::initUserNetWork(UserNetWorkDelegate* delegate, engine::Sprite* hostSprite) {
    delegate_ = delegate;
    host_ = hostSprite;
    strip_ = ScrollShow::create();
    strip_->initScrollShow(this);
    addChild(strip_.get(), kStripZOrder);
    friends_ = Friends::create();
    friends_->initFriends(strip_.get());
    ranking_ = Ranking::create();
    ranking_->initRanking(strip_.get());
    otherPlayer_ = OtherPlayer::create();
    messageList_ = MessageList::create();
    if (messageList_) messageList_->initfaec(this);
    messageNormal_ = MessageNormal::create();
    if (messageNormal_) messageNormal_->initface(this);
    messageGift_ = MessageGift::create();
    if (messageGift_) messageGift_->initface(this);
    messageSendNormal_ = MessageSendNormal::create();
    messageSendGift_ = MessageSendGift::create();

    PlayerInfo* info = me();
    const bool guest = info && info->isGuest();
    // The name, the buttons and the mail count all hang on the host sprite; without one the hub
    // has only its strip, tabs and panels.
    if (!host_) return;
    engine::Label* name = engine::Label::create(info ? info->getUserName(true) : std::string(), "Arial", 10,
                                                engine::Size(48, 15), engine::TextAlignment::Center);
    name->setColor(engine::Color3B{0, 0, 0});
    name->setPosition(29, 297);
    host_->addChild(name, 1, kNameTag);
    buildTabRow(guest);
    engine::Label* count = engine::Label::create("0", "Arial", 7);
    count->setPosition(397, 303);
    host_->addChild(count, 3, kMailCountTag);
}

// Friends, Ranking, Players and mail sit at x = 105, 205, 305 and 385. A guest gets no Friends
// button, and the shift of 100 closes the gap: Ranking moves to 105 and Players to 205, while mail
// stays at 385.
void UserNetWork::buildTabRow(bool guest) {
    auto item = [](const char* normal, const char* second, int tag, float x, engine::MenuItem::Callback cb) {
        // The second picture serves both the pressed and the disabled state, so the current tab's
        // disabled button keeps the pressed look.
        engine::MenuItemImage* button = engine::MenuItemImage::create(normal, second, second, std::move(cb));
        button->setTag(tag);
        button->setPosition(x, 305);
        return button;
    };
    std::vector<engine::MenuItem*> items;
    const float shift = guest ? 100 : 0;
    if (!guest) {
        engine::MenuItemImage* friends = item("main_friends.png", "main_friendsOFF.png", kFriendsTag, 105,
                                              [this](engine::Ref* s) { btnFriends(s); });
        // No tab is current yet, but Friends starts as if it were.
        friends->setEnabled(false);
        items.push_back(friends);
    }
    items.push_back(item("main_rank.png", "main_rankOFF.png", kRankingTag, 205 - shift,
                         [this](engine::Ref* s) { btnRanKing(s); }));
    items.push_back(item("main_player.png", "main_playerOFF.png", kPlayersTag, 305 - shift,
                         [this](engine::Ref* s) { btnOtherPlayer(s); }));
    items.push_back(item("main_Nmail.png", "main_Nmail.png", kMailTag, 385, [this](engine::Ref* s) { btnMessage(s); }));
    menu_ = engine::Menu::createWithItems(items);
    menu_->setPosition(0, 0);
    host_->addChild(menu_, 1, kMenuTag);
}

// Null before the row is built and for a button it lacks, such as Friends for a guest, so callers
// test the result.
engine::MenuItem* UserNetWork::tabButton(int tag) const {
    return menu_ ? dynamic_cast<engine::MenuItem*>(menu_->getChildByTag(tag)) : nullptr;
}

// The current tab's button stays off even when enabled is true, because its notCurrent_ entry is
// false. Mail belongs to no tab and follows enabled alone.
void UserNetWork::setButtonsEnabled(bool enabled) {
    const int tabs[3] = {kFriendsTag, kRankingTag, kPlayersTag};
    for (int i = 0; i < 3; ++i)
        if (engine::MenuItem* b = tabButton(tabs[i])) b->setEnabled(enabled && notCurrent_[i]);
    if (engine::MenuItem* mail = tabButton(kMailTag)) mail->setEnabled(enabled);
}

void UserNetWork::setMailNumber(int count) {
    if (!host_) return;
    if (auto* label = dynamic_cast<engine::Label*>(host_->getChildByTag(kMailCountTag)))
        label->setString(std::to_string(count));
}

// blocked_ is a flag, not a counter: repeated calls add no second dim layer and no second delegate
// call, and a single UnblockInterface() undoes them all. Callbacks can therefore block without
// knowing whether a panel before them already did.
void UserNetWork::blockInterface() {
    if (blocked_) return;
    blocked_ = true;
    if (host_ && !host_->getChildByTag(kDimTag))
        host_->addChild(engine::LayerColor::create(engine::Color4B{0, 0, 0, 150}, 1024, 768), 3, kDimTag);
    setButtonsEnabled(false);
    if (delegate_) delegate_->calledWhenWantHiddenInterface(true);
}

void UserNetWork::UnblockInterface() {
    if (!blocked_) return;
    blocked_ = false;
    if (host_) host_->removeChildByTag(kDimTag, true);
    // While the strip is hidden the buttons stay off; hiddenScrollView(false) turns them on later.
    setButtonsEnabled(!hidden_);
    if (delegate_) delegate_->calledWhenWantHiddenInterface(false);
}

void UserNetWork::hiddenScrollView(bool hidden) {
    hidden_ = hidden;
    if (strip_) strip_->hiddenScrollView(hidden);
    // The buttons come back only when neither hiding nor a block holds them, the same rule that
    // UnblockInterface() applies from its side.
    setButtonsEnabled(!hidden && !blocked_);
}

// --- tabs ---

void UserNetWork::removeTabLayers() {
    // Only detaches the layers: the hub's own references keep the tab objects for the next
    // opening.
    for (int tag : {Friends::kTag, Ranking::kTag, OtherPlayer::kTag}) removeChildByTag(tag, true);
}

// Makes the tab current, swaps in its layer and asks for entries 0 to 9. Opening the current tab
// again takes the same path and so reloads its list, which calledWhenDeleteFriends() makes use of.
void UserNetWork::openTab(Tab tab, PlayerListTab* layer, int tag) {
    const int buttons[3] = {kFriendsTag, kRankingTag, kPlayersTag};
    const int chosen = static_cast<int>(tab);
    for (int i = 0; i < 3; ++i) notCurrent_[i] = i != chosen;
    if (engine::MenuItem* b = tabButton(buttons[chosen])) b->setEnabled(false);
    // While a block or hiding holds the buttons, only notCurrent_ changes; setButtonsEnabled()
    // later restores the right set from it.
    if (!blocked_ && !hidden_)
        for (int i = 0; i < 3; ++i)
            if (i != chosen)
                if (engine::MenuItem* b = tabButton(buttons[i])) b->setEnabled(true);
    // Must come before addChild(), because the layer to open may be the one already up, and a node
    // that still has a parent cannot be added again.
    removeTabLayers();
    if (!layer) return;
    addChild(layer, kTabZOrder, tag);
    layer->refreshOtherPlayer(0, 10);
}

void UserNetWork::btnFriends(engine::Ref* /*sender*/) {
    PlayerInfo* info = me();
    // Guests have no Friends button, but this method is also called directly by
    // calledWhenDeleteFriends().
    if (info && info->isGuest()) return;
    openTab(Tab::Friends, friends_.get(), Friends::kTag);
}

void UserNetWork::btnRanKing(engine::Ref* /*sender*/) {
    openTab(Tab::Ranking, ranking_.get(), Ranking::kTag);
}

void UserNetWork::btnOtherPlayer(engine::Ref* /*sender*/) {
    // playersFirst_ is cleared once it has been passed on, so the next opening hands over false
    // and true instead of true and false.
    otherPlayer_->initOtherPlayer(strip_.get(), this, playersFirst_, !playersFirst_);
    playersFirst_ = false;
    openTab(Tab::Players, otherPlayer_.get(), OtherPlayer::kTag);
}

void UserNetWork::calledWhenOtherPlayerDownloadFinished() {
    closeMailPanels();
    // The screen is freed only if another player's profile was open, so a block held by the own
    // profile stays in place.
    if (otherInfo_) {
        removeOtherInfo();
        UnblockInterface();
    }
    if (delegate_) delegate_->calledWhenUserNetWorkFinished();
}

// --- mail ---

void UserNetWork::startDownLoadMessage(bool first) {
    // Once message_ exists the first load has been started, and further calls do nothing.
    if (!first || message_) return;
    // Set before the download starts, because calledWhenMessageDownLoadFinished() chooses its next
    // step by it.
    mailMode_ = MailMode::InitialLoad;
    downloadMail(1);
}

// Creates the mail manager on first use and keeps it for later downloads. The trigger is 1 for the
// first load, 2 for the mail button and 3 for the received gifts.
void UserNetWork::downloadMail(int trigger) {
    if (!message_) {
        message_ = Message::create();
        if (!message_) return;
        message_->init(this);
        addChild(message_.get(), 3);
    }
    message_->startDownLoadMessage(trigger);
}

void UserNetWork::calledWhenMessageDownLoadFinished(int count) {
    setMailNumber(count);
    switch (mailMode_) {
        case MailMode::InitialLoad:
            // Cleared before moving on, so another finished download would only update the mail
            // count.
            mailMode_ = MailMode::None;
            btnOtherPlayer(nullptr);
            break;
        case MailMode::OpenList:
            mailMode_ = MailMode::None;
            blockInterface();
            showMessageList(true);
            break;
        // The mode stays set while the gift list is open, so another finished download rebuilds
        // the list; calledWhenGiftListClose() resets it.
        case MailMode::OpenGiftList:
            if (selfGiftList_) selfGiftList_->removeFromParentAndCleanup(true);
            selfGiftList_ = SelfGiftList::create();
            if (!selfGiftList_ || !message_) break;
            addChild(selfGiftList_.get(), 2);
            selfGiftList_->SelfGiftListView(this, message_->getGiftArray());
            break;
        case MailMode::None:
            break;
    }
}

// Empties and detaches the mail panels but keeps the objects for reuse. A method that opens a
// panel puts it up first and then passes it as except, so that the others go and it stays.
void UserNetWork::closeMailPanels(engine::Node* except) {
    engine::Node* panels[] = {messageSendNormal_.get(), messageList_.get(), messageNormal_.get(), messageGift_.get(),
                              messageSendGift_.get()};
    for (engine::Node* panel : panels) {
        if (!panel || panel == except) continue;
        panel->removeAllChildren();
        panel->removeFromParentAndCleanup(true);
    }
}

// Needed whenever a mail is opened, closed or deleted, because the count from a download is set
// only when that download ends.
void UserNetWork::rewriteMailNumber() {
    if (message_) setMailNumber(message_->countNotRead());
}

// mailPage is true on the way back from a normal mail and false on the way back from a gift. The
// list may still be attached, hence the parent test; unlike the other mail panels it hangs on the
// host sprite, not on the hub.
void UserNetWork::showMessageList(bool mailPage) {
    if (!messageList_ || !message_) return;
    if (!messageList_->getParent() && host_) host_->addChild(messageList_.get(), 4);
    messageList_->init(message_->getNormalArray(), message_->getGiftArray(), mailPage);
    closeMailPanels(messageList_.get());
}

void UserNetWork::btnMessage(engine::Ref* /*sender*/) {
    // The list is not opened here but when the download ends, so it is built after the new fetch.
    mailMode_ = MailMode::OpenList;
    downloadMail(2);
}

void UserNetWork::calledWhenMsgListClose() {
    UnblockInterface();
    closeMailPanels();
    rewriteMailNumber();
}

void UserNetWork::calledWhenTouchNromalCell(MessageInfo* message) {
    blockInterface();
    if (!messageNormal_) return;
    // The panel may already be up, and adding it a second time would give it two parents.
    if (!messageNormal_->getParent()) addChild(messageNormal_.get(), 4);
    messageNormal_->init(message);
    closeMailPanels(messageNormal_.get());
    rewriteMailNumber();
}

void UserNetWork::calledWhenTouchGiftCell(MessageInfo* message) {
    blockInterface();
    if (!messageGift_) return;
    if (!messageGift_->getParent()) addChild(messageGift_.get(), 5);
    messageGift_->init(this, message);
    closeMailPanels(messageGift_.get());
    rewriteMailNumber();
}

void UserNetWork::calledWhenMsgNormalclose() {
    // Closing a mail leads back to the list, not to the bare hub, so the screen stays blocked.
    blockInterface();
    showMessageList(true);
    rewriteMailNumber();
}

void UserNetWork::calledWhenMsgGiftClose() {
    blockInterface();
    showMessageList(false);
    rewriteMailNumber();
}

void UserNetWork::calledWhenMsgNormalDelete(MessageInfo* message) {
    // Deleting comes before the return to the list, so that the list is rebuilt without the
    // deleted mail.
    if (message_) message_->deleteFromNormalArray(message);
    rewriteMailNumber();
    calledWhenMsgNormalclose();
}

void UserNetWork::calledWhenMsgGiftDelete(MessageInfo* message) {
    if (message_) message_->deleteFromGiftArray(message);
    rewriteMailNumber();
    calledWhenMsgGiftClose();
}

void UserNetWork::openSendNormal(const std::string& name, const std::string& text, const std::string& subject) {
    if (!messageSendNormal_) return;
    // The panel is reused for replies and for messages started from a profile. It is emptied and
    // detached before init() so that nothing of the last message remains and addChild() gets a
    // node without a parent.
    messageSendNormal_->removeAllChildren();
    messageSendNormal_->removeFromParentAndCleanup(true);
    messageSendNormal_->init(this, name, text, subject);
    addChild(messageSendNormal_.get(), 5);
    closeMailPanels(messageSendNormal_.get());
}

void UserNetWork::openSendGift(const std::string& name) {
    if (!messageSendGift_) return;
    // The same order as in openSendNormal(), for the same reason.
    messageSendGift_->removeAllChildren();
    messageSendGift_->removeFromParentAndCleanup(true);
    messageSendGift_->init(this, name);
    addChild(messageSendGift_.get(), 5);
    closeMailPanels(messageSendGift_.get());
}

void UserNetWork::calledWhenMsgNormalReply(const std::string& name, const std::string& text,
                                           const std::string& subject) {
    openSendNormal(name, text, subject);
}

void UserNetWork::calledWhenMsgGiftReply(MessageInfo* message) {
    blockInterface();
    if (message) openSendGift(message->getSender());
}

// Closing the send panel leads to the free hub, even when it was opened as a reply to a mail.
void UserNetWork::calcalledWhenMsgSendClose() {
    UnblockInterface();
    closeMailPanels();
}

void UserNetWork::calledWhenMsgSendGiftClose() {
    UnblockInterface();
    closeMailPanels();
}

// Swaps the own profile for the received gifts. The screen is blocked from here on, through the
// download, and the list itself is built in calledWhenMessageDownLoadFinished().
void UserNetWork::calledWhenOwnInfoGift() {
    blockInterface();
    removeOwnInfo();
    closeMailPanels();
    mailMode_ = MailMode::OpenGiftList;
    downloadMail(3);
}

void UserNetWork::calledWhenGiftListClose() {
    blockInterface();
    if (selfGiftList_) selfGiftList_->removeFromParentAndCleanup(true);
    selfGiftList_ = nullptr;
    removeOwnInfo();
    mailMode_ = MailMode::None;
    // The profile the list was opened from was removed in calledWhenOwnInfoGift(), so going back
    // means building a new one.
    openOwnInfo();
}

void UserNetWork::calledWhenSendMessage(const std::string& name, int /*index*/) {
    blockInterface();
    removeOtherInfo();
    // A message started from a profile has no text or subject yet, while a reply passes its own.
    openSendNormal(name, "", "");
}

void UserNetWork::calledWhenSendMessageGift(const std::string& name, int /*index*/) {
    blockInterface();
    removeOtherInfo();
    openSendGift(name);
}

// --- profiles ---

void UserNetWork::calledWhenTouchUp(int index) {
    PlayerInfo* info = me();
    // With ten players, indexes 0 to 9 pass and 10 is ignored without blocking the screen.
    if (!info || index < 0 || static_cast<size_t>(index) >= info->getPlayerList()->count()) return;
    blockInterface();
    openOtherInfo(index);
}

// Replaces a profile that is still set, so there is at most one. It does not block the screen
// itself; both callers do that first.
void UserNetWork::openOtherInfo(int index) {
    removeOtherInfo();
    otherInfo_ = OtherInfo::create();
    addChild(otherInfo_.get(), kPanelZOrder, OtherInfo::kPanelTag);
    otherInfo_->OtherInfoWithDelegate(this, host_, index);
}

void UserNetWork::showOwnInfo() {
    blockInterface();
    openOwnInfo();
}

// Builds a new profile each time, so nothing typed into an earlier one carries over. The callers
// block the screen first, as with openOtherInfo().
void UserNetWork::openOwnInfo() {
    removeOwnInfo();
    ownInfo_ = OwnInfo::create();
    addChild(ownInfo_.get(), kPanelZOrder, OwnInfo::kPanelTag);
    ownInfo_->OwnInfoWithDelegate(this, host_);
}

void UserNetWork::removeOwnInfo() {
    if (ownInfo_) ownInfo_->removeFromParentAndCleanup(true);
    ownInfo_ = nullptr;
}

void UserNetWork::removeOtherInfo() {
    if (otherInfo_) otherInfo_->removeFromParentAndCleanup(true);
    otherInfo_ = nullptr;
}

void UserNetWork::removeRecordInfo() {
    if (recordInfo_) recordInfo_->removeFromParentAndCleanup(true);
    recordInfo_ = nullptr;
}

void UserNetWork::calledWhenOwnInfoClose() {
    UnblockInterface();
    removeOwnInfo();
    // Reported on each close, whether or not the picture was changed.
    if (delegate_) delegate_->calledWhenWantUpdateUserHead();
}

// Leaves ownInfo_ and otherInfo_ set on purpose: calledWhenRecordInfoBack() reads them to know
// which profile to reopen. The screen is free while the statistics load and is blocked again when
// they arrive.
void UserNetWork::calledWhenOwnInfoRecord(const std::string& name, int index) {
    UnblockInterface();
    removeRecordInfo();
    recordInfo_ = RecordInfo::create();
    addChild(recordInfo_.get(), kPanelZOrder, RecordInfo::kPanelTag);
    recordInfo_->initRecordInfo(this, host_, index);
    recordInfo_->startNetWorkProcess(name);
}

// The index travels through the statistics page and comes back in calledWhenRecordInfoBack(),
// which reopens the same player with it.
void UserNetWork::calledWhenOthersInfoRecord(const std::string& name, int index) {
    calledWhenOwnInfoRecord(name, index);
}

void UserNetWork::calledWhenRecordNetWorkFinish() {
    blockInterface();
    if (recordInfo_) recordInfo_->initInterface();
}

void UserNetWork::calledWhenRecordInfoBack(int index) {
    blockInterface();
    removeRecordInfo();
    // The kept pointer only tells which kind of profile to show; the open methods replace the old
    // object with a new one. The own profile wins if both are set.
    if (ownInfo_) {
        openOwnInfo();
    } else if (otherInfo_) {
        openOtherInfo(index);
    }
}

// Closing the statistics ends the whole visit, so the profile kept for the way back goes too.
void UserNetWork::calledWhenRecordInfoClose() {
    UnblockInterface();
    removeOwnInfo();
    removeRecordInfo();
    removeOtherInfo();
}

void UserNetWork::calledWhenOthersInfoClose() {
    UnblockInterface();
    removeOtherInfo();
}

void UserNetWork::calledWhenDeleteFriends() {
    UnblockInterface();
    removeOtherInfo();
    // Opening the current tab again downloads its list anew; if no tab is current, nothing is
    // reloaded.
    if (isCurrent(Tab::Friends)) {
        btnFriends(nullptr);
    } else if (isCurrent(Tab::Ranking)) {
        btnRanKing(nullptr);
    } else if (isCurrent(Tab::Players)) {
        btnOtherPlayer(nullptr);
    }
}

// --- guests ---

// A new prompt each time: it builds its picture when it opens.
void UserNetWork::openGuestPrompt(int zOrder, int kind, bool flag) {
    removeGuestPrompt();
    guestPrompt_ = GuestRegisterInfo::create();
    if (!guestPrompt_) return;
    addChild(guestPrompt_.get(), zOrder, kGuestPromptTag);
    guestPrompt_->initInterface(this, kind, flag);
}

void UserNetWork::removeGuestPrompt() {
    if (guestPrompt_) guestPrompt_->removeFromParentAndCleanup(true);
    guestPrompt_ = nullptr;
}

// Detaches the open mail or gift before the prompt appears, whereas the overload without arguments
// only hides them.
void UserNetWork::calledWhenGuestRegister(int index, bool flag) {
    if (messageNormal_) messageNormal_->removeFromParentAndCleanup(true);
    if (messageGift_) messageGift_->removeFromParentAndCleanup(true);
    openGuestPrompt(4, index, flag);
}

// The mail or gift is hidden rather than removed, so that calledWhenRegisterInfoClose() can show
// it again once the prompt is gone.
void UserNetWork::calledWhenGuestRegister() {
    if (messageGift_) messageGift_->hiddenView(true);
    if (messageNormal_) messageNormal_->hiddenView(true);
    openGuestPrompt(1, 0, false);
}

void UserNetWork::calledWhenRegisterInfoClose(int /*kind*/, bool /*remove*/) {
    blockInterface();
    removeGuestPrompt();
    if (messageGift_) messageGift_->hiddenView(false);
    if (messageNormal_) messageNormal_->hiddenView(false);
}

// Moves from the prompt on to registration: the prompt, the other player's profile and the card on
// the host sprite are cleared away before the register view opens.
void UserNetWork::calledWhenGuersGoRegister() {
    blockInterface();
    removeGuestPrompt();
    removeOtherInfo();
    if (host_) host_->removeChildByTag(info::kCardTag, true);
    openGuestRegisterView();
}

void UserNetWork::AccountBinding() {
    blockInterface();
    openGuestRegisterView();
}

// The view is created once and reused, since removeGuestRegisterView() only detaches it. The
// parent test keeps it from being added twice, while ViewinitInterface() runs at each opening.
void UserNetWork::openGuestRegisterView() {
    if (!guestRegisterView_) guestRegisterView_ = GuestRegisterView::create();
    if (!guestRegisterView_->getParent()) addChild(guestRegisterView_.get(), kPanelZOrder, kGuestRegisterViewTag);
    guestRegisterView_->ViewinitInterface(this);
}

void UserNetWork::removeGuestRegisterView() {
    if (guestRegisterView_) guestRegisterView_->removeFromParentAndCleanup(true);
}

// Going back leads to the free hub, whatever was open when registration began.
void UserNetWork::calledWhenGuestRegisterGoBackClick() {
    UnblockInterface();
    removeOtherInfo();
    closeMailPanels();
    removeGuestRegisterView();
}

void UserNetWork::calledWhenGuestRegisterSuccessAndLoginSuccess() {
    UnblockInterface();
    removeOtherInfo();
    closeMailPanels();
    if (PlayerData* data = PlayerData::sharePlayerData()) data->logoutForCurUser();
}

void UserNetWork::calledWhenGuestRegisterSuccessAndLoginFailed() {
    UnblockInterface();
    removeOtherInfo();
    closeMailPanels();
    removeGuestRegisterView();
    // The logout comes last, once the hub has finished with its own panels, and no member is
    // touched after it.
    if (PlayerData* data = PlayerData::sharePlayerData()) data->logoutForCurUser();
}
