/*
 * Passes typed text to the one attached field and announces the keyboard's coming and going to the
 * delegates and the platform hook. attach() and detach() change field_ before they call notify(),
 * so isKeyboardShown() already gives the new state inside those callbacks. A delegate's destructor
 * takes its own entry out of delegates_, and notify() relies on this to skip objects destroyed
 * during a round.
 */
#include "engine/input/TextInput.h"

#include <algorithm>

#include "engine/director/Director.h"
#include "engine/input/KeyboardDelegate.h"
#include "engine/ui/TextField.h"

namespace engine {

KeyboardDelegate::~KeyboardDelegate() {
    TextInput::getInstance()->removeKeyboardDelegate(this);
}

TextInput* TextInput::getInstance() {
    static TextInput* input = new TextInput();
    return input;
}

void TextInput::addKeyboardDelegate(KeyboardDelegate* delegate) {
    if (delegate && std::find(delegates_.begin(), delegates_.end(), delegate) == delegates_.end())
        delegates_.push_back(delegate);
}

void TextInput::removeKeyboardDelegate(KeyboardDelegate* delegate) {
    delegates_.erase(std::remove(delegates_.begin(), delegates_.end(), delegate), delegates_.end());
}

void TextInput::notify(bool show) {
    Rect r = rect_;
    if (!rectSet_) {
        Size win = Director::getInstance()->getWinSize();
        // A design area 960 high gives a default rectangle about 384 high along the bottom edge.
        r = Rect(0, 0, win.width, win.height * 0.4f);
    }
    // Copy: a delegate may remove itself (a form that closes when the keyboard hides).
    std::vector<KeyboardDelegate*> list = delegates_;
    for (KeyboardDelegate* d : list) {
        if (std::find(delegates_.begin(), delegates_.end(), d) == delegates_.end()) continue;
        if (show)
            d->keyboardWillShow(r);
        else
            d->keyboardWillHide(r);
    }
    if (hook_) hook_(show);
    // The list is taken again, so a delegate added during the first round or by the hook still
    // gets the did call.
    list = delegates_;
    for (KeyboardDelegate* d : list) {
        if (std::find(delegates_.begin(), delegates_.end(), d) == delegates_.end()) continue;
        if (show)
            d->keyboardDidShow(r);
        else
            d->keyboardDidHide(r);
    }
}

bool TextInput::attach(TextField* field) {
    if (!field) return false;
    if (field_ == field) return true;
    // Moving from one field to another leaves the keyboard up, so notify() runs only when no field
    // was attached before.
    bool wasShown = field_ != nullptr;
    if (field_) {
        TextField* old = field_;
        field_ = nullptr;
        old->didDetach();
    }
    field_ = field;
    if (!wasShown) notify(true);
    return true;
}

void TextInput::detach(TextField* field) {
    if (!field || field_ != field) return;
    field_ = nullptr;
    notify(false);
}

void TextInput::forget(TextField* field) {
    if (!field || field_ != field) return;
    field_ = nullptr;
    if (hook_) hook_(false);
}

void TextInput::insertText(const std::string& text) {
    if (!field_ || text.empty()) return;
    // Text before a return key is typed first, then the return itself.
    size_t start = 0;
    // For "ab\ncd" the field gets "ab", "\n" and then "cd"; field_ is read again after each call
    // because the return may detach the field, which drops the rest.
    while (field_ && start <= text.size()) {
        size_t nl = text.find('\n', start);
        std::string part = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!part.empty()) field_->insertFromKeyboard(part);
        if (nl == std::string::npos || !field_) break;
        field_->insertFromKeyboard("\n");
        start = nl + 1;
    }
}

void TextInput::deleteBackward() {
    if (field_) field_->deleteFromKeyboard();
}

void TextInput::reset() {
    field_ = nullptr;
    delegates_.clear();
    hook_ = nullptr;
    rectSet_ = false;
}

}  // namespace engine
