#pragma once

#include <cstddef>

namespace engine {

class TextField;

// Lets the owner of a text field refuse what the keyboard does. Every
// operation answers "refuse?": true stops the attach, detach, insertion or
// deletion (the owner may then change the text itself, as a password field does).
class TextFieldDelegate {
  public:
    virtual ~TextFieldDelegate() = default;
    virtual bool onTextFieldAttachWithIME(TextField* sender) {
        (void)sender;
        return false;
    }
    virtual bool onTextFieldDetachWithIME(TextField* sender) {
        (void)sender;
        return false;
    }
    // `text` is one insertion as typed; a lone "\n" is the return key.
    virtual bool onTextFieldInsertText(TextField* sender, const char* text, size_t length) {
        (void)sender, (void)text, (void)length;
        return false;
    }
    // `deleted` is the character about to go (its UTF-8 bytes).
    virtual bool onTextFieldDeleteBackward(TextField* sender, const char* deleted, size_t length) {
        (void)sender, (void)deleted, (void)length;
        return false;
    }
};

}  // namespace engine
