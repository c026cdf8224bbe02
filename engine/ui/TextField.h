#pragma once

#include <string>

#include "engine/2d/Label.h"
#include "engine/ui/TextFieldDelegate.h"

namespace engine {

// A one-field text input drawn as a label: the typed text, or the placeholder
// in the placeholder colour while empty. attachWithIME() opens the platform
// keyboard for it (see TextInput); typed text is appended unless the delegate
// refuses it. The return key detaches the field unless the delegate refuses it.
//
// With secure entry on, the typed text is kept apart and the field shows one
// "*" per byte of it (a multi-byte character shows as several stars, so the
// mask does not tell what kind of text it hides).
//
// The maximum length (0: no limit) counts what the field shows: characters,
// or the stars of a secure field. A full field refuses an insertion; a longer
// one (a paste) is cut to the room left, never inside a character. Control
// characters (below U+0020, and DEL) are dropped from what is typed: a
// one-line field cannot show them.
class TextField : public Label {
  public:
    static TextField* create(const std::string& placeholder, const std::string& fontName, float fontSize);
    static TextField* create(const std::string& placeholder, const Size& dimensions, TextAlignment alignment,
                             const std::string& fontName, float fontSize);
    ~TextField() override;
    const char* getClassName() const override { return "TextField"; }

    // The typed text (not the placeholder).
    const std::string& getString() const override { return input_; }
    void setString(const std::string& text);
    const std::string& getPlaceHolder() const { return placeholder_; }
    void setPlaceHolder(const std::string& text);
    const Color3B& getColorSpaceHolder() const { return placeholderColor_; }
    void setColorSpaceHolder(const Color3B& color);
    void setTextColor(const Color3B& color);
    // The colour of typed text (the placeholder keeps its own).
    void setColor(const Color3B& color) override { setTextColor(color); }
    size_t getCharCount() const;
    // What the maximum length counts: characters, or bytes for a secure field.
    size_t getShownCount() const;
    size_t getMaxLength() const { return maxLength_; }
    void setMaxLength(size_t characters) { maxLength_ = characters; }
    bool isSecureTextEntry() const { return secure_; }
    void setSecureTextEntry(bool on);

    TextFieldDelegate* getDelegate() const { return delegate_; }
    void setDelegate(TextFieldDelegate* delegate) { delegate_ = delegate; }

    bool attachWithIME();
    bool detachWithIME();
    bool isAttached() const;

    // Called by TextInput.
    void insertFromKeyboard(const std::string& text);
    void deleteFromKeyboard();
    void didDetach();

    void onExit() override;

  private:
    bool initField(const std::string& placeholder, const Size& dimensions, TextAlignment alignment,
                   const std::string& fontName, float fontSize);
    void show();

    std::string input_;
    std::string placeholder_;
    Color3B placeholderColor_{127, 127, 127};
    Color3B textColor_{255, 255, 255};
    size_t maxLength_ = 0;
    bool secure_ = false;
    TextFieldDelegate* delegate_ = nullptr;
};

}  // namespace engine
