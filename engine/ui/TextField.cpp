/*
 * Keeps the typed text in input_, apart from what the label draws: after a change, show() rebuilds
 * the label from input_, the placeholder or stars. Keys come from TextInput into
 * insertFromKeyboard() and deleteFromKeyboard(), which ask the delegate before making their own
 * edit. Text is handled as UTF-8 bytes, with cuts made where a character starts. TextInput may
 * hold a pointer to the field, so leaving the screen and destruction both tell it to let go.
 */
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

// A one-line field cannot show control characters; a pasted tab or escape
// would only end up invisible in the text.
std::string withoutControls(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    // Unsigned, so the bytes of multi-byte characters (0x80 and up) pass; as negative chars they
    // would compare below 0x20 and be dropped.
    for (unsigned char c : s) {
        if (c < 0x20 || c == 0x7f) continue;
        out += static_cast<char>(c);
    }
    return out;
}

// Byte index where the last UTF-8 character of `s` starts.
size_t lastCharStart(const std::string& s) {
    if (s.empty()) return 0;
    // For "aé" (bytes 61 C3 A9) the loop steps from A9 back to C3 and the result is 1.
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
        // Label's versions are named outright: this class's own setString() and setColor() lead
        // back to show() and would recurse without end.
        Label::setString(placeholder_);
        Label::setColor(placeholderColor_);
    } else {
        Label::setString(secure_ ? std::string(input_.size(), '*') : input_);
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

size_t TextField::getShownCount() const {
    return secure_ ? input_.size() : countCodePoints(input_);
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
    // The answer is dropped, so the delegate cannot refuse at this point.
    if (delegate_) delegate_->onTextFieldDetachWithIME(this);
}

void TextField::insertFromKeyboard(const std::string& typed) {
    // A lone "\n" is kept as the return key, while one inside a paste is filtered: "a\nb" becomes
    // "ab".
    const std::string text = typed == "\n" ? typed : withoutControls(typed);
    if (text.empty()) return;
    if (delegate_ && delegate_->onTextFieldInsertText(this, text.c_str(), text.size())) return;
    if (text == "\n") {
        detachWithIME();
        return;
    }
    std::string add = text;
    if (maxLength_ > 0) {
        // Measured after the delegate call, which may have changed the text. setString() does not
        // apply the limit, so shown can exceed it; the comparison keeps the unsigned subtraction
        // from wrapping.
        size_t shown = getShownCount();
        size_t room = maxLength_ > shown ? maxLength_ - shown : 0;
        // Cut at a character boundary so a multi-byte character is never split;
        // a masked field shows one "*" per byte, so there a byte is what counts.
        size_t bytes = 0, used = 0;
        while (bytes < add.size()) {
            size_t next = bytes + 1;
            while (next < add.size() && (static_cast<unsigned char>(add[next]) & 0xC0) == 0x80) ++next;
            size_t cost = secure_ ? next - bytes : 1;
            // With room 2, "déf" is cut to "dé" in a plain field but to "d" in a secure one, where
            // the é costs 2.
            if (used + cost > room) break;
            used += cost;
            bytes = next;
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
    // A copy, so the pointer given to the delegate stays valid if the delegate calls setString().
    std::string gone = input_.substr(start);
    if (delegate_ && delegate_->onTextFieldDeleteBackward(this, gone.c_str(), gone.size())) return;
    input_.erase(start);
    show();
}

// Goes straight to TextInput, since detachWithIME() would let the delegate refuse.
void TextField::onExit() {
    // A field leaving the screen cannot keep the keyboard.
    if (isAttached()) TextInput::getInstance()->detach(this);
    Label::onExit();
}

}  // namespace engine
