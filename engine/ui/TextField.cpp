#include "engine/ui/TextField.h"

#include "engine/input/TextInput.h"

namespace engine {

namespace {

size_t countCodePoints(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) {
        if ((c & 0xC0) != 0x80) ++n;
    }
    return n;
}

// Byte index where the last UTF-8 character of `s` starts.
size_t lastCharStart(const std::string& s) {
    if (s.empty()) return 0;
    size_t i = s.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    return i;
}

}  // namespace

TextField* TextField::create(const std::string& placeholder, const std::string& fontName, float fontSize) {
    return create(placeholder, Size(), TextAlignment::Left, fontName, fontSize);
}

TextField* TextField::create(const std::string& placeholder, const Size& dimensions, TextAlignment alignment,
                             const std::string& fontName, float fontSize) {
    auto* f = new TextField();
    return createAutoreleased(f, f->initField(placeholder, dimensions, alignment, fontName, fontSize));
}

bool TextField::initField(const std::string& placeholder, const Size& dimensions, TextAlignment alignment,
                          const std::string& fontName, float fontSize) {
    placeholder_ = placeholder;
    initWithString(placeholder, fontName, fontSize, dimensions, alignment);
    show();
    return true;
}

TextField::~TextField() {
    TextInput::getInstance()->forget(this);
}

void TextField::show() {
    if (input_.empty()) {
        Label::setString(placeholder_);
        Label::setColor(placeholderColor_);
    } else {
        Label::setString(secure_ ? std::string(countCodePoints(input_), '*') : input_);
        Label::setColor(textColor_);
    }
}

void TextField::setString(const std::string& text) {
    input_ = text;
    show();
}

void TextField::setPlaceHolder(const std::string& text) {
    placeholder_ = text;
    show();
}

void TextField::setColorSpaceHolder(const Color3B& color) {
    placeholderColor_ = color;
    show();
}

void TextField::setTextColor(const Color3B& color) {
    textColor_ = color;
    show();
}

void TextField::setSecureTextEntry(bool on) {
    secure_ = on;
    show();
}

size_t TextField::getCharCount() const {
    return countCodePoints(input_);
}

bool TextField::attachWithIME() {
    if (delegate_ && delegate_->onTextFieldAttachWithIME(this)) return false;
    return TextInput::getInstance()->attach(this);
}

bool TextField::detachWithIME() {
    if (!isAttached()) return false;
    if (delegate_ && delegate_->onTextFieldDetachWithIME(this)) return false;
    TextInput::getInstance()->detach(this);
    return true;
}

bool TextField::isAttached() const {
    return TextInput::getInstance()->getAttachedField() == this;
}

void TextField::didDetach() {
    if (delegate_) delegate_->onTextFieldDetachWithIME(this);
}

void TextField::insertFromKeyboard(const std::string& text) {
    if (text.empty()) return;
    if (delegate_ && delegate_->onTextFieldInsertText(this, text.c_str(), text.size())) return;
    if (text == "\n") {
        detachWithIME();
        return;
    }
    std::string add = text;
    if (maxLength_ > 0) {
        size_t room = maxLength_ > getCharCount() ? maxLength_ - getCharCount() : 0;
        // Cut at a character boundary so a multi-byte character is never split.
        size_t bytes = 0, chars = 0;
        while (bytes < add.size() && chars < room) {
            ++bytes;
            while (bytes < add.size() && (static_cast<unsigned char>(add[bytes]) & 0xC0) == 0x80) ++bytes;
            ++chars;
        }
        add.resize(bytes);
    }
    if (add.empty()) return;
    input_ += add;
    show();
}

void TextField::deleteFromKeyboard() {
    if (input_.empty()) return;
    size_t start = lastCharStart(input_);
    std::string gone = input_.substr(start);
    if (delegate_ && delegate_->onTextFieldDeleteBackward(this, gone.c_str(), gone.size())) return;
    input_.erase(start);
    show();
}

void TextField::onExit() {
    // A field leaving the screen cannot keep the keyboard.
    if (isAttached()) TextInput::getInstance()->detach(this);
    Label::onExit();
}

}  // namespace engine
