/*
 * Builds a profile card as a child of the host sprite and lets its text slots switch between label
 * and editable field. infoInitface must run first: it loads the stored values from the own account
 * or a list record and creates the card; until then, and again after removeCard, the other card
 * methods do nothing. Touches arrive through the dispatcher, and a tap on a field attaches the
 * keyboard and lifts the card, which drops back when the field detaches. The card pointer is a
 * plain one into the host's children, so it is cleared whenever the card is taken off.
 */
#include "social/info.h"

#include <cmath>
#include <cstdlib>

#include "account/PlayerData.h"
#include "account/PlayerInfo.h"
#include "engine/2d/Label.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/TextInput.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/TextField.h"

namespace {

// One text position on the card, used by both its label and its field. The boxes are separate
// because they can differ: location has a label 100 wide but a field 92 wide.
struct TextSlot {
    int labelTag, fieldTag;
    engine::Point at;
    float fontSize;
    engine::Size labelBox, fieldBox;
    const char* placeholder;
};

// placeText finds its row by label tag. The e-mail field has no row, so placeText cannot create
// it.
const TextSlot kSlots[] = {
    {info::kSignatureLabelTag, info::kSignatureFieldTag, {111, 190}, 12, {200, 40}, {200, 40}, "个人签名"},
    {info::kAgeLabelTag, info::kAgeFieldTag, {55, 73}, 10, {34, 12}, {34, 12}, "年龄"},
    {info::kLocationLabelTag, info::kLocationFieldTag, {172, 74}, 10, {100, 12}, {92, 12}, "地区"},
};

const engine::Color3B kNameColor{15, 154, 168};
const engine::Color3B kTextColor{103, 60, 125};

// Reads leading digits and never fails: "25" gives 25, "25 years" gives 25, and empty or
// non-numeric text gives 0.
int ageOf(const std::string& text) {
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

}  // namespace

info::~info() {
    removeTouchDelegate();
}

// Stored values are loaded before the card is filled, because the null arguments passed to the
// setters below mean "show the stored value".
void info::infoInitface(bool editable, engine::Sprite* hostSprite, int index) {
    host_ = hostSprite;
    index_ = index;
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, 1, true);
    touchRegistered_ = true;

    PlayerData* data = PlayerData::sharePlayerData();
    PlayerInfo* me = data ? data->getPlayerInfo() : nullptr;
    if (editable && me) {
        age_ = me->getUserAge();
        signature_ = me->getSignature();
        headPic_ = me->getHeadPicName().empty() ? "user_headpic-01.png" : me->getHeadPicName();
        name_ = me->getUserName(true);
        address_ = me->getAddress();
    } else if (!editable && me) {
        engine::Array* shown = me->getPlayerList();
        // A negative index, or an entry that is not a dictionary, leaves the stored values as they
        // were, and the card is still built.
        auto* record = index >= 0 ? dynamic_cast<engine::Dictionary*>(shown->objectAtIndex(index)) : nullptr;
        if (record) {
            age_ = ageOf(record->textForKey("user_age"));
            signature_ = record->textForKey("user_signature");
            headPic_ = record->textForKey("user_headPicName");
            name_ = record->textForKey("user_name");
            address_ = record->textForKey("user_address");
        }
    }
    if (!PlayerInfo::isValidHeadPicName(headPic_)) headPic_ = "user_headpic-01.png";

    card_ = engine::Sprite::create("user_myinfobg2.png");
    // Without its background image the card becomes an empty sprite, so the code below always has
    // a parent for its children.
    if (!card_) card_ = engine::Sprite::create();
    card_->setPosition(240, 160);
    cardY_ = 160;
    if (host_) host_->addChild(card_, kCardZOrder, kCardTag);

    setHeadPic(nullptr);
    engine::Label* name = engine::Label::create(name_, "Arial", 11, engine::Size(100, 12), engine::TextAlignment::Left);
    name->setColor(kNameColor);
    name->setPosition(130, 145);
    card_->addChild(name, 1, kNameTag);
    setSignature(nullptr, false);
    setAge(nullptr, false);
    setLocation(nullptr, false);
    engine::Sprite* mark = engine::Sprite::create("info_bn-on.png");
    if (mark) {
        mark->setPosition(40, 239);
        card_->addChild(mark, 1);
    }
}

// The name given here is shown but not stored, so a later null call returns to headPic_. The old
// avatar goes first; if the new image cannot be created, the card stays without one.
void info::setHeadPic(const char* name) {
    if (!card_) return;
    card_->removeChildByTag(kAvatarTag, true);
    engine::Sprite* avatar = engine::Sprite::create(name ? name : headPic_);
    if (!avatar) return;
    avatar->setScale(1.45f);
    avatar->setPosition(43, 123);
    card_->addChild(avatar, 1, kAvatarTag);
}

// Replaces whichever of the pair is present, so at most one of label and field exists;
// fieldWithTag relies on this to tell editing from display.
void info::placeText(int labelTag, int fieldTag, const std::string& text, bool editable) {
    if (!card_) return;
    const TextSlot* slot = nullptr;
    for (const TextSlot& s : kSlots)
        if (s.labelTag == labelTag) slot = &s;
    if (!slot) return;
    // The keyboard is released while the field is still on the card, before the field is removed.
    if (engine::TextField* old = fieldWithTag(fieldTag)) old->detachWithIME();
    card_->removeChildByTag(labelTag, true);
    card_->removeChildByTag(fieldTag, true);
    if (editable) {
        engine::TextField* field = engine::TextField::create(slot->placeholder, slot->fieldBox,
                                                             engine::TextAlignment::Left, "Arial", slot->fontSize);
        field->setString(text);
        field->setColor(kTextColor);
        field->setDelegate(this);
        field->setPosition(slot->at);
        card_->addChild(field, 1, fieldTag);
    } else {
        engine::Label* label =
            engine::Label::create(text, "Arial", slot->fontSize, slot->labelBox, engine::TextAlignment::Left);
        label->setColor(kTextColor);
        label->setPosition(slot->at);
        card_->addChild(label, 1, labelTag);
    }
}

// The conditional makes a string copy, so the text may come from the very field that placeText is
// about to remove. signature_ itself is not changed.
void info::setSignature(const char* text, bool editable) {
    placeText(kSignatureLabelTag, kSignatureFieldTag, text ? text : signature_, editable);
}

void info::setAge(const char* text, bool editable) {
    placeText(kAgeLabelTag, kAgeFieldTag, text ? text : std::to_string(age_), editable);
}

void info::setLocation(const char* text, bool editable) {
    placeText(kLocationLabelTag, kLocationFieldTag, text ? text : address_, editable);
}

engine::TextField* info::fieldWithTag(int tag) const {
    return card_ ? dynamic_cast<engine::TextField*>(card_->getChildByTag(tag)) : nullptr;
}

// Adds without removing earlier extras, so call it once per card. A missing image is skipped; the
// labels are still added.
void info::addPlayerExtras(bool male, int level, const std::string& coins) {
    if (!card_) return;
    if (engine::Sprite* sex = engine::Sprite::create(male ? "user_male.png" : "user_female.png")) {
        sex->setPosition(204, 146);
        card_->addChild(sex, 1, kSexTag);
    }
    if (engine::Sprite* badge = engine::Sprite::create("user_info_LV.png")) {
        badge->setPosition(150, 113);
        card_->addChild(badge, 1, kLevelBadgeTag);
    }
    engine::Label* grade = engine::Label::create(std::to_string(level), "Arial", 9, engine::Size(92, 12),
                                                 engine::TextAlignment::Left);
    grade->setColor(kTextColor);
    grade->setPosition(165, 123);
    card_->addChild(grade, 1, kLevelTag);
    engine::Label* money =
        engine::Label::create(coins, "Arial", 9, engine::Size(88, 12), engine::TextAlignment::Left);
    money->setColor(kTextColor);
    money->setPosition(169, 103);
    card_->addChild(money, 1, kCoinsTag);
}

engine::Menu* info::addStatsAndClose() {
    if (!card_) return nullptr;
    // The callbacks hold this object's plain pointer and call virtual methods, so a derived panel
    // decides what a click does. onExit removes the card, and the buttons with it.
    engine::MenuItemImage* stats = engine::MenuItemImage::create(
        "Stats_bn-off.png", "Stats_bn-on.png", "Stats_bn-on.png", [this](engine::Ref*) { statsClicked(); });
    stats->setTag(kStatsTag);
    stats->setPosition(120, 239);
    engine::MenuItemImage* close = engine::MenuItemImage::create(
        "user_BNcolse.png", "user_BNcolse-on.png", "user_BNcolse-on.png", [this](engine::Ref*) { closeClicked(); });
    close->setTag(kCloseTag);
    close->setPosition(201, 239);
    engine::Menu* menu = engine::Menu::create(stats, close, nullptr);
    menu->setPosition(0, 0);
    card_->addChild(menu, 2, kStatsMenuTag);
    return menu;
}

// Can be called repeatedly: a second call finds no card and no registration.
void info::removeCard() {
    // The attached field may belong to something else on screen, so only one sitting directly on
    // this card is detached.
    if (engine::TextField* field = dynamic_cast<engine::TextField*>(engine::TextInput::getInstance()->getAttachedField()))
        if (card_ && field->getParent() == card_) field->detachWithIME();
    removeTouchDelegate();
    if (card_) card_->removeFromParentAndCleanup(true);
    card_ = nullptr;
}

void info::removeTouchDelegate() {
    if (!touchRegistered_) return;
    engine::Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
    touchRegistered_ = false;
}

// The card hangs on the host sprite, not on this layer, so it would stay visible if it were not
// removed here.
void info::onExit() {
    removeCard();
    engine::Layer::onExit();
}

bool info::onTouchBegan(engine::Touch* touch) {
    touchStart_ = touch->getLocation();
    return true;
}

void info::onTouchEnded(engine::Touch* touch) {
    if (!card_) return;
    // Movement under one unit on each axis still counts as a tap: 0.9 and -0.9 truncate to 0,
    // while 1.2 gives 1 and is a drag.
    engine::Point end = touch->getLocation();
    // Only a touch that ends where it began opens the keyboard: a drag is not a tap.
    if (std::trunc(end.x - touchStart_.x) != 0 || std::trunc(end.y - touchStart_.y) != 0) return;
    for (int tag : {kSignatureFieldTag, kAgeFieldTag, kLocationFieldTag, kEmailFieldTag}) {
        engine::TextField* field = fieldWithTag(tag);
        if (!field) continue;
        // A field's bounding box is in its parent's coordinates, so the touch is converted to card
        // space, which also holds while the card is lifted.
        engine::Point local = card_->convertToNodeSpace(end);
        if (!field->boundingBox().containsPoint(local)) continue;
        if (!field->attachWithIME()) return;
        // Lifting comes after attaching, since a field that loses the keyboard in between lowers
        // the card.
        liftCard(tag == kSignatureFieldTag ? 0 : tag == kEmailFieldTag ? 90 : 80);
        return;
    }
}

// The offset counts from the resting height, not the current one, so lifts do not add up: 80 gives
// 240 and a following 90 gives 250.
void info::liftCard(float by) {
    if (card_) card_->setPositionY(cardY_ + by);
}

// Returning true refuses the text. The line break is let through before any limit, so return works
// in a full field too.
bool info::onTextFieldInsertText(engine::TextField* sender, const char* text, size_t length) {
    std::string typed(text, length);
    if (typed == "\n") return false;
    // Limits compare what is held before the insertion: a signature holding 79 still accepts text,
    // one holding 80 does not.
    const size_t held = sender->getCharCount();
    switch (sender->getTag()) {
        case kSignatureFieldTag:
            engine::log("Sig_Edit");
            return held > 79;
        case kAgeFieldTag:
            engine::log("Age_Edit");
            return held > 1 || typed.find_first_of("0123456789") == std::string::npos;
        case kLocationFieldTag:
            engine::log("Location_Edit");
            return held > 11;
        // Other fields, such as e-mail, have no limit here.
        default:
            return false;
    }
}

bool info::onTextFieldDetachWithIME(engine::TextField* /*sender*/) {
    liftCard(0);
    return false;
}
