#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

class KeyboardDelegate;
class TextField;

// The platform keyboard. At most one text field is attached; typed text goes
// to it. The driver (desktop window, automation's "type" and "key enter",
// tests) delivers input with insertText("...") and deleteBackward(); a "\n"
// is the return key, which closes the keyboard unless the field's delegate
// refuses it. The platform hook is told when the keyboard should show or hide.
class TextInput {
  public:
    static TextInput* getInstance();

    void insertText(const std::string& text);
    void deleteBackward();
    bool isKeyboardShown() const { return field_ != nullptr; }
    TextField* getAttachedField() const { return field_; }

    void addKeyboardDelegate(KeyboardDelegate* delegate);
    void removeKeyboardDelegate(KeyboardDelegate* delegate);
    // The platform's keyboard call (show on true, hide on false).
    void setKeyboardHook(std::function<void(bool show)> hook) { hook_ = std::move(hook); }
    // Where the keyboard covers the screen, for the delegates (default: the lower 40 % of the design area).
    void setKeyboardRect(const Rect& r) {
        rect_ = r;
        rectSet_ = true;
    }

    // For TextField: attaching replaces (detaches) the previous field.
    bool attach(TextField* field);
    void detach(TextField* field);
    // For a field being destroyed: the keyboard goes, but no delegate is called
    // (the form that would hear it may itself be half destroyed).
    void forget(TextField* field);
    void reset();

  private:
    void notify(bool show);
    TextField* field_ = nullptr;
    std::vector<KeyboardDelegate*> delegates_;
    std::function<void(bool)> hook_;
    Rect rect_;
    bool rectSet_ = false;
};

}  // namespace engine
