/*
 * Shows the player's own card and lets it be edited in place, switching between a display set and
 * an edit set of controls. readOwnData() copies the stored values into members, and the display is
 * drawn from those. Confirming an edit checks the mail address, shows the typed values at once and
 * hands them to PlayerData, with this panel as its change delegate. The answer comes back through
 * one of the two change callbacks. editing_ and saving_ tell which phase the card is in and decide
 * which clicks are ignored.
 */
#include "social/OwnInfo.h"

#include <regex>

#include "account/PlayerData.h"
#include "account/PlayerInfo.h"
#include "engine/2d/Label.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Log.h"
#include "engine/base/MessageBox.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextField.h"
#include "widgets/CutomWaitingView.h"
#include "widgets/ScrollMenu.h"

namespace {

// Not anchored: a text passes when some part of it is an address.
bool holdsMailAddress(const std::string& text) {
    static const std::regex pattern("[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,4}");
    return std::regex_search(text, pattern);
}

const engine::Color3B kEmailColor{103, 60, 125};

}  // namespace

OwnInfo::~OwnInfo() {
    PlayerData* data = PlayerData::sharePlayerData();
    // PlayerData is asked first whose delegate it holds, so one registered by somebody else is
    // left in place.
    if (data && data->getPlayerChangeDelegate() == this) data->removePlayerChangeDelegate();
}

void OwnInfo::OwnInfoWithDelegate(OwnInfoDelegate* delegate, engine::Sprite* hostSprite) {
    delegate_ = delegate;
    infoInitface(true, hostSprite, 0);
    // Has to run before the drawing calls below, which show the email, sex, level and coins it
    // fills in.
    readOwnData();
    showEmail(email_, false);
    addStatsAndClose();
    showDisplayExtras(male_);
    waitingView_ = CutomWaitingView::create();
    addChild(waitingView_.get(), 20);
}

void OwnInfo::readOwnData() {
    PlayerData* data = PlayerData::sharePlayerData();
    PlayerInfo* me = data ? data->getPlayerInfo() : nullptr;
    // Without player info the members keep what they had.
    if (!me) return;
    male_ = me->getSex();
    level_ = me->getUserGrade();
    coins_ = me->getTotalMoney();
    email_ = me->getEmail();
    age_ = me->getUserAge();
    signature_ = me->getSignature();
    address_ = me->getAddress();
    // A name that is not a valid picture leaves headPic_ unchanged.
    if (PlayerInfo::isValidHeadPicName(me->getHeadPicName())) headPic_ = me->getHeadPicName();
}

// Shows the address either as a text field or as a label, at the same spot, and removes whichever
// was there before. The icon is added once and survives the switches. An empty address shows the
// hint in both forms: as the label's text, or as the field's placeholder.
void OwnInfo::showEmail(const std::string& text, bool editable) {
    if (!card_) return;
    if (!card_->getChildByTag(kEmailIconTag)) {
        if (engine::Sprite* icon = engine::Sprite::create("user_info_mail.png")) {
            icon->setPosition(111, 52);
            card_->addChild(icon, 1, kEmailIconTag);
        }
    }
    // The old field lets go of the keyboard before it is removed, so the keyboard is not left tied
    // to a field that is gone.
    if (engine::TextField* old = fieldWithTag(kEmailFieldTag)) old->detachWithIME();
    card_->removeChildByTag(kEmailLabelTag, true);
    card_->removeChildByTag(kEmailFieldTag, true);
    if (editable) {
        engine::TextField* field =
            engine::TextField::create(kEmailHint, engine::Size(170, 15), engine::TextAlignment::Left, "Arial", 9);
        field->setString(text);
        field->setColor(kEmailColor);
        field->setDelegate(this);
        field->setPosition(131, 50);
        card_->addChild(field, 1, kEmailFieldTag);
    } else {
        engine::Label* label = engine::Label::create(text.empty() ? kEmailHint : text, "Arial", 9,
                                                     engine::Size(170, 15), engine::TextAlignment::Left);
        label->setColor(kEmailColor);
        label->setPosition(131, 50);
        card_->addChild(label, 1, kEmailLabelTag);
    }
}

// The sex is a parameter rather than male_ because okClicked() draws the new choice before it has
// been stored; level and coins cannot be edited and come from the members.
void OwnInfo::showDisplayExtras(bool male) {
    if (!card_) return;
    // Makes repeated calls harmless: old pieces go before new ones with the same tags are added.
    removeDisplayExtras();
    addPlayerExtras(male, level_, coins_);
    engine::MenuItemImage* edit = engine::MenuItemImage::create(
        "user_BNedit.png", "user_BNedit-on.png", "user_BNedit_LOCK.png", [this](engine::Ref*) { editClicked(); });
    edit->setTag(kEditTag);
    edit->setPosition(57, 20);
    engine::MenuItemImage* gifts = engine::MenuItemImage::create(
        "user_BNgift.png", "user_BNgift-on.png", "user_BNgift_LOCK.png", [this](engine::Ref*) { giftsClicked(); });
    gifts->setTag(kGiftsTag);
    gifts->setPosition(165, 20);
    engine::Menu* menu = engine::Menu::create(edit, gifts, nullptr);
    menu->setPosition(0, 0);
    card_->addChild(menu, 2, kDisplayMenuTag);
}

void OwnInfo::removeDisplayExtras() {
    if (!card_) return;
    for (int tag : {static_cast<int>(kDisplayMenuTag), static_cast<int>(kSexTag), static_cast<int>(kLevelBadgeTag),
                    static_cast<int>(kLevelTag), static_cast<int>(kCoinsTag)})
        card_->removeChildByTag(tag, true);
}

void OwnInfo::setStatsEnabled(bool enabled) {
    if (!card_) return;
    engine::Node* menu = card_->getChildByTag(kStatsMenuTag);
    if (auto* stats = menu ? dynamic_cast<engine::MenuItem*>(menu->getChildByTag(kStatsTag)) : nullptr)
        stats->setEnabled(enabled);
}

void OwnInfo::editClicked() {
    // Ignored while an edit is open or a save is still waiting for its answer.
    if (!card_ || editing_ || saving_) return;
    editing_ = true;
    // A picture picked in an earlier edit must not be sent with this one.
    pickedHeadPic_.clear();
    removeDisplayExtras();
    setStatsEnabled(false);
    setSignature(nullptr, true);
    setAge(nullptr, true);
    setLocation(nullptr, true);
    showEmail(email_, true);
    addEditExtras();
}

void OwnInfo::addEditExtras() {
    engine::MenuItemImage* back = engine::MenuItemImage::create(
        "user_BNback.png", "user_BNback-on.png", "user_BNback_LOCK.png", [this](engine::Ref*) { backClicked(); });
    back->setTag(kBackTag);
    back->setPosition(57, 20);
    engine::MenuItemImage* ok = engine::MenuItemImage::create("user_BNok.png", "user_BNok-on.png", "user_BNok_LOCK.png",
                                                              [this](engine::Ref*) { okClicked(); });
    ok->setTag(kOkTag);
    ok->setPosition(165, 20);
    engine::MenuItemImage* male = engine::MenuItemImage::create("user_maleOFF.png", "user_male.png", "user_male.png",
                                                                [this](engine::Ref*) { sexClicked(true); });
    male->setTag(kMaleTag);
    male->setPosition(177, 147);
    engine::MenuItemImage* female = engine::MenuItemImage::create(
        "user_femaleOFF.png", "user_female.png", "user_female.png", [this](engine::Ref*) { sexClicked(false); });
    female->setTag(kFemaleTag);
    female->setPosition(203, 147);
    maleButton_ = male;
    femaleButton_ = female;
    // The disabled button is the chosen one, and its disabled picture is the lit one. For a male
    // player "user_male.png" shows lit and only the female button can be pressed.
    male->setEnabled(!male_);
    female->setEnabled(male_);
    engine::Menu* menu = engine::Menu::create(back, ok, male, female, nullptr);
    menu->setPosition(0, 0);
    card_->addChild(menu, 2, kEditMenuTag);

    engine::Node* content = engine::Node::create();
    // Thirty avatars at 45 each make 1350; the window of 135 shows three at a time.
    content->setContentSize(engine::Size(1350, 47));
    engine::ScrollView* picker = engine::ScrollView::create(engine::Size(135, 47), content);
    picker->setDirection(engine::ScrollView::Direction::Horizontal);
    picker->setPosition(80, 89);
    picker->setTouchEnabled(true);
    for (int i = 1; i <= 30; ++i) {
        const std::string name = PlayerInfo::headPicNameForNumber(i);
        // The callback keeps picker as a plain pointer, which holds because the avatars sit inside
        // the picker and go away with it.
        engine::MenuItemImage* avatar = engine::MenuItemImage::create(name, name, [this, i, picker](engine::Ref*) {
            // A drag across the picker scrolls it; it picks nothing.
            if (!picker->isTouchMoved()) headPicClicked(i);
        });
        // A picture that cannot be made leaves a gap; the others keep their places, since each
        // position comes from i.
        if (!avatar) continue;
        avatar->setTag(kPickerTag + i);
        ScrollMenu* avatarMenu = ScrollMenu::create(avatar, nullptr);
        // Centres run from 22 for the first avatar to 22 + 45 * 29 = 1327 for the thirtieth.
        avatarMenu->setPosition(22 + 45 * (i - 1), 23);
        content->addChild(avatarMenu, 1, kPickerTag + 1 + i);
    }
    card_->addChild(picker, 3, kPickerTag);
}

void OwnInfo::removeEditExtras() {
    if (!card_) return;
    card_->removeChildByTag(kEditMenuTag, true);
    card_->removeChildByTag(kPickerTag, true);
    // Both buttons went with the menu, so the pointers are cleared; sexClicked() and okClicked()
    // test them before use.
    maleButton_ = femaleButton_ = nullptr;
}

// Changes just the buttons. The choice is read back from them in okClicked(), and going back drops
// it.
void OwnInfo::sexClicked(bool male) {
    if (!maleButton_ || !femaleButton_) return;
    maleButton_->setEnabled(!male);
    femaleButton_->setEnabled(male);
}

// Previews the picture on the card and remembers its name for okClicked(); headPic_ stays as
// stored, so backClicked() can restore it. The range matches the thirty avatars of the picker.
void OwnInfo::headPicClicked(int number) {
    if (!editing_ || number < 1 || number > 30) return;
    pickedHeadPic_ = PlayerInfo::headPicNameForNumber(number);
    setHeadPic(pickedHeadPic_.c_str());
}

// Redraws the card for display from the members, after a cancelled edit or a successful save. In
// the second case readOwnData() has to run first, or the old values would come back.
void OwnInfo::showStoredValues() {
    setHeadPic(nullptr);
    setSignature(nullptr, false);
    setAge(nullptr, false);
    setLocation(nullptr, false);
    showEmail(email_, false);
    showDisplayExtras(male_);
}

void OwnInfo::backClicked() {
    if (!editing_) return;
    editing_ = false;
    setStatsEnabled(true);
    removeEditExtras();
    pickedHeadPic_.clear();
    showStoredValues();
}

void OwnInfo::okClicked() {
    if (!editing_ || !card_) return;
    // A missing field reads as empty text, which for the email then fails the check below.
    auto textOf = [this](int tag) {
        engine::TextField* field = fieldWithTag(tag);
        return field ? field->getString() : std::string();
    };
    const std::string email = textOf(kEmailFieldTag);
    if (!holdsMailAddress(email)) {
        engine::messageBox("Mail format error", "Error");
        // The edit stays open with everything typed so far still in the fields.
        return;
    }
    // All texts, the sex and the picture are read before the card is rebuilt, because the calls
    // below replace the fields and remove the buttons they come from.
    const std::string signature = textOf(kSignatureFieldTag);
    const std::string age = textOf(kAgeFieldTag);
    const std::string address = textOf(kLocationFieldTag);
    const bool male = maleButton_ && !maleButton_->isEnabled();
    const std::string picked = pickedHeadPic_;

    editing_ = false;
    // From here until the answer, edit, gifts, statistics and close do nothing.
    saving_ = true;
    if (waitingView_) waitingView_->addWaitingAction();
    setStatsEnabled(true);
    setSignature(signature.c_str(), false);
    setAge(age.c_str(), false);
    setLocation(address.c_str(), false);
    showEmail(email, false);
    removeEditExtras();
    showDisplayExtras(male);

    PlayerData* data = PlayerData::sharePlayerData();
    if (!data) {
        stopWaiting();
        return;
    }
    // Registered before the commit, so that the outcome has somewhere to arrive.
    data->addPlayerChangeDelegate(this);
    // The picture is sent only when one was picked in this edit; the other five values go out even
    // if unchanged.
    if (!picked.empty()) data->updataServerDataWithKey("user_headPicName", picked);
    data->updataServerDataWithKey("user_signature", signature);
    data->updataServerDataWithKey("user_address", address);
    data->updataServerDataWithKey("user_age", age);
    // "1" is the value OtherInfo reads as male in "user_sex"; anything else counts there as
    // female.
    data->updataServerDataWithKey("user_sex", male ? "1" : "2");
    data->updataServerDataWithKey("user_email", email);
    data->commitUpdateRequest();
}

void OwnInfo::changeSuccessForPlayerData() {
    if (PlayerData* data = PlayerData::sharePlayerData()) data->removePlayerChangeDelegate();
    engine::log("发送完毕");
    saving_ = false;
    pickedHeadPic_.clear();
    // The members are read again before the redraw, so the card shows what PlayerData now holds
    // rather than what was typed.
    readOwnData();
    showStoredValues();
    stopWaiting();
}

// Nothing is redrawn: the card goes on showing the typed values while the members keep the earlier
// ones, and the buttons work again.
void OwnInfo::changeFaildForPlayerData() {
    if (PlayerData* data = PlayerData::sharePlayerData()) data->removePlayerChangeDelegate();
    saving_ = false;
    stopWaiting();
}

void OwnInfo::stopWaiting() {
    if (waitingView_) waitingView_->removeWaitingAction();
}

// No test for an open edit is needed, because this button is taken off the card while editing.
void OwnInfo::giftsClicked() {
    if (saving_) return;
    removeCard();
    if (delegate_) delegate_->calledWhenOwnInfoGift();
}

void OwnInfo::statsClicked() {
    // The statistics button stays on the card during an edit, merely disabled, so the phase is
    // checked here as well.
    if (saving_ || editing_) return;
    PlayerData* data = PlayerData::sharePlayerData();
    const std::string name = data ? data->getPlayerInfo()->getUserName(false) : std::string();
    removeCard();
    if (delegate_) delegate_->calledWhenOwnInfoRecord(name, 0);
}

void OwnInfo::closeClicked() {
    // Closing is held back during a save but allowed during an edit, whose typed values are then
    // dropped.
    if (saving_) return;
    removeCard();
    if (delegate_) delegate_->calledWhenOwnInfoClose();
}

void OwnInfo::onExit() {
    delegate_ = nullptr;
    PlayerData* data = PlayerData::sharePlayerData();
    // Off the screen the panel stops listening, so an answer to a save still under way does not
    // redraw a card that has left.
    if (data && data->getPlayerChangeDelegate() == this) data->removePlayerChangeDelegate();
    info::onExit();
}
