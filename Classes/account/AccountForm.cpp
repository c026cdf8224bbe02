/*
 * Builds the label, field and button rows that sign-in forms are made of, opens the keyboard for a
 * touched field, and holds the helpers a sign-in needs around its request. A form calls usePanel
 * first, because the functions that add elements do nothing without a panel. Added fields go to
 * the end of fields_, and that position is the index used by getField and passed to fieldTouched.
 * The static functions use no form state, so they can be called without a form.
 */
#include "account/AccountForm.h"

#include <climits>
#include <cstdlib>

#include "account/InputRule.h"
#include "account/PlayerData.h"
#include "account/SecretStore.h"
#include "engine/2d/Label.h"
#include "engine/2d/Sprite.h"
#include "engine/base/MessageBox.h"
#include "engine/base/UserDefault.h"
#include "engine/input/TextInput.h"
#include "engine/input/Touch.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/TextField.h"
#include "widgets/CutomWaitingView.h"

bool AccountForm::init() {
    return engine::Layer::init();
}

// The position is read once, here. A panel moved later for the keyboard still returns to this
// point, and a null panel leaves the earlier kept position as it was.
void AccountForm::usePanel(engine::Node* panel) {
    panel_ = panel;
    if (panel) keptPanelPosition_ = panel->getPosition();
}

void AccountForm::startTouches() {
    setSwallowsTouches(false);
    setTouchEnabled(true);
}

void AccountForm::stopTouches() {
    setTouchEnabled(false);
}

// An index past the last added field gives null.
engine::TextField* AccountForm::getField(size_t index) const {
    return index < fields_.size() ? fields_[index].get() : nullptr;
}

void AccountForm::addLabel(const std::string& text, const engine::Point& at) {
    if (!panel_) return;
    engine::Label* label =
        engine::Label::create(text, "Arial", 7, engine::Size(75, 25), engine::TextAlignment::Left);
    label->setColor(engine::Color3B{152, 255, 133});
    label->setPosition(at);
    panel_->addChild(label);
}

void AccountForm::addFieldBackground(const engine::Point& at) {
    if (!panel_) return;
    engine::Sprite* background = engine::Sprite::create("textInput_Bg.png");
    // Without a sprite the row only lacks its frame; the text field is added by a separate call.
    if (!background) return;
    background->setPosition(at);
    panel_->addChild(background);
}

engine::TextField* AccountForm::addField(const Field& row) {
    if (!panel_) return nullptr;
    engine::TextField* field = engine::TextField::create(row.placeholder, engine::Size(row.width, 15),
                                                         engine::TextAlignment::Left, "Arial", 11);
    field->setTextColor(engine::Color3B{0, 0, 0});
    field->setSecureTextEntry(row.masked);
    if (row.limited) field->setMaxLength(kMaxFieldChars);
    field->setPosition(row.at);
    // A negative tag takes the plain addChild, so the field is given no tag of its own.
    if (row.tag >= 0)
        panel_->addChild(field, 0, row.tag);
    else
        panel_->addChild(field);
    // The form holds its own reference, so the field stays valid here even if the panel lets go of
    // its children. Every call appends, so the order of calls fixes the indexes.
    fields_.emplace_back(field);
    return field;
}

void AccountForm::addAccountRows(const char* namePlaceholder, const char* passwordPlaceholder,
                                 const char* repeatPlaceholder) {
    // In each row the frame sits 4 below the label and the field 1 below the frame: 127, 123, 122.
    // The next row repeats this 25 lower: 102, 98, 97.
    addLabel("UserName", engine::Point(125, 127));
    addFieldBackground(engine::Point(133, 123));
    addField({namePlaceholder, engine::Point(140, 122)});
    addLabel("Password", engine::Point(125, 102));
    addFieldBackground(engine::Point(133, 98));
    addField({passwordPlaceholder, engine::Point(140, 97), kPasswordFieldTag, true});
    // A null repeat placeholder ends the form at two fields, so getField(2) is then null.
    if (!repeatPlaceholder) return;
    addLabel("Re-Password", engine::Point(125, 77));
    addFieldBackground(engine::Point(133, 73));
    addField({repeatPlaceholder, engine::Point(140, 72), kRepeatFieldTag, true});
}

void AccountForm::addButtons(int menuTag, const std::vector<Button>& buttons) {
    if (!panel_) return;
    std::vector<engine::MenuItem*> items;
    for (const Button& b : buttons) {
        // The action is copied into the callback because `b` refers to the caller's list, often a
        // temporary that is gone by the time the button is tapped.
        std::function<void()> action = b.action;
        engine::MenuItemImage* item =
            engine::MenuItemImage::create(b.image, b.image, [action](engine::Ref*) { action(); });
        item->setTag(b.tag);
        item->setPosition(b.at);
        items.push_back(item);
    }
    engine::Menu* menu = engine::Menu::createWithItems(items);
    menu->setPosition(0, 0);
    panel_->addChild(menu, 0, menuTag);
}

// Leaves `read` at its default, so a caller that needs a certain kind of reply sets it afterwards.
// The options carry the address of waitingView_, not the view itself, so they must not outlive the
// form.
ServerRequest::Options AccountForm::request(const char* path, std::string body, const char* tag,
                                            ServerRequest::CookieMode cookieMode) {
    ServerRequest::Options options;
    options.path = path;
    options.body = std::move(body);
    options.tag = tag;
    options.cookieMode = cookieMode;
    options.waitingParent = this;
    options.waitingView = &waitingView_;
    return options;
}

// Accepts a touch wherever it begins; whether it belongs to a field is decided when it ends.
bool AccountForm::onTouchBegan(engine::Touch*) {
    return true;
}

void AccountForm::onTouchEnded(engine::Touch* touch) {
    for (size_t i = 0; i < fields_.size(); ++i) {
        engine::TextField* field = fields_[i].get();
        // Fields are tried in the order they were added and the first one hit ends the search,
        // even when its keyboard does not open. A field no longer on a running scene is passed
        // over.
        if (!field->isRunning() || !field->hitTest(touch->getLocation())) continue;
        if (field->attachWithIME()) fieldTouched(i);
        return;
    }
}

void AccountForm::keyboardWillHide(const engine::Rect&) {
    if (panel_) panel_->setPosition(keptPanelPosition_);
}

void AccountForm::onEnter() {
    engine::Layer::onEnter();
    // Paired with the removal in onExit, so a form that is off the screen hears no keyboard events
    // and leaves no pointer to itself behind.
    engine::TextInput::getInstance()->addKeyboardDelegate(this);
}

void AccountForm::onExit() {
    engine::TextInput::getInstance()->removeKeyboardDelegate(this);
    engine::Layer::onExit();
}

bool AccountForm::takePlayerRecord(const Json::Value& root) {
    PlayerData* player = PlayerData::sharePlayerData();
    // The record comes first: when it is refused, the PayPal switch keeps its old value.
    if (!player || !player->getPlayerInfo()->setPlayerInfoPropertyWithJsonValue(root)) return false;
    int payPal = 0;
    // Looking up a key is only valid on an object, hence the check. On a const value a missing key
    // reads as null, which leaves payPal at 0.
    const Json::Value& value = root.isObject() ? root["isPayPal"] : Json::Value::nullSingleton();
    if (value.isString()) {
        const std::string text = value.asString();
        char* end = nullptr;
        long v = std::strtol(text.c_str(), &end, 10);
        // The whole text must be a number: "12" gives 12, while "12a" stops at the "a" and leaves
        // 0. The range test keeps a larger long from being cut down to a different int.
        if (!text.empty() && *end == '\0' && v >= INT_MIN && v <= INT_MAX) payPal = static_cast<int>(v);
    } else if (value.isInt()) {
        payPal = value.asInt();
    }
    player->setPayPalOpne(payPal);
    return true;
}

void AccountForm::saveCredential(const std::string& name, const std::string& password) {
    engine::UserDefault::shared().setStringForKey("AutoLoginName", name);
    SecretStore::setProtectedString("AutoLoginPassword", password);
}

int AccountForm::randomAvatarNumber() {
    // The draw is 0 to 29, so adding 1 gives 1 to 30.
    return static_cast<int>(arc4random_uniform(30)) + 1;
}

bool AccountForm::passesAccountChecks(const std::string& name, const std::string& password,
                                      const std::string& repeat) {
    const char* problem = nullptr;
    if (!InputRule::isAccountText(name))
        problem = "ID error,ID can consist of 3-12 letters, numbers and underscores";
    else if (!InputRule::isAccountText(password))
        problem = "Password error,Password can consist of 3-12 letters, numbers and underscores";
    else if (password != repeat)
        problem = "Two passwords entered are inconsistent";
    if (problem) engine::messageBox(problem, "Error");
    return problem == nullptr;
}

// Returns a literal or one of the caller's own pointers without copying, so the arguments must
// live as long as the result is used.
const char* AccountForm::refusalMessage(int result, const char* nameError, const char* otherwise) {
    switch (result) {
        case 1:
            return nameError;
        case 2:
            return "Password error";
        case 3:
            return "ID already exist,please change another one";
        case 7:
            return "You can't use admin or GM as a user name";
        case 9:
            return "You can't register more than 5 account on the same device";
        default:
            return otherwise;
    }
}
