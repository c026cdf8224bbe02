#pragma once

#include <string>

namespace engine {

// Where typed text goes: the text field that is being edited registers itself
// while it has the keyboard, and the driver (window keyboard, automation
// script) delivers characters, deletion and the enter key to it. With no
// field registered, text is dropped and Backspace acts as the back key.
class TextInputTarget {
  public:
    virtual ~TextInputTarget() = default;
    virtual void insertText(const std::string& utf8) = 0;
    virtual void deleteBackward() = 0;
    // The keyboard's enter/done key: editing ends.
    virtual void submitText() = 0;
};

class TextInputRouter {
  public:
    // Not owned; the target must unregister (setTarget(nullptr) or
    // clearTarget(itself)) before it dies.
    static void setTarget(TextInputTarget* target);
    static void clearTarget(TextInputTarget* target);
    static TextInputTarget* getTarget();
    static bool isEditing() { return getTarget() != nullptr; }

    static bool insertText(const std::string& utf8);
    static bool deleteBackward();
    static bool submit();
};

}  // namespace engine
