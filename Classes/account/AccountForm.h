#pragma once

#include <json/json.h>

#include <functional>
#include <string>
#include <vector>

#include "account/ServerRequest.h"
#include "engine/2d/Layer.h"
#include "engine/base/RefPtr.h"
#include "engine/input/KeyboardDelegate.h"
#include "engine/ui/TextField.h"
#include "widgets/CutomWaitingView.h"

// What the sign-in forms share: rows of a label, a field background and a
// text field built on a panel (in the panel's own coordinates), the touch
// that opens the keyboard for a field, the panel going back to where it was
// when the keyboard hides, and the waiting view of the form's requests.
//
// Every form takes touches through a targeted handler that does not swallow
// them, so the panel's buttons beneath still work. A limited field holds at
// most 12 characters; a masked field keeps the typed text apart and shows one
// "*" per byte (both are the engine text field's own rules).
//
// A form's request keeps the form alive until its reply: a reply that comes
// after the form was taken off its screen tells no listener (whoever was
// listening has gone with the screen).
class AccountForm : public engine::Layer, public engine::KeyboardDelegate {
  public:
    bool init() override;
    const char* getClassName() const override { return "AccountForm"; }

    engine::Node* getPanel() const { return panel_.get(); }
    const engine::Point& getKeptPanelPosition() const { return keptPanelPosition_; }
    // The form's text fields in the order they were added.
    engine::TextField* getField(size_t index) const;
    size_t getFieldCount() const { return fields_.size(); }
    CutomWaitingView* getWaitingView() const { return waitingView_.get(); }

    // The form stops hearing touches (a done or back button ended it).
    void stopTouches();

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void keyboardWillHide(const engine::Rect& keyboardRect) override;
    void onEnter() override;
    void onExit() override;

    // What every sign-in success does with its reply: the player's record is
    // stored and the store's PayPal switch set from "isPayPal" (a string of
    // digits or a number; anything else is 0). False when the reply holds no record.
    static bool takePlayerRecord(const Json::Value& root);
    // "AutoLoginName" and the protected "AutoLoginPassword"; the caller flushes.
    static void saveCredential(const std::string& name, const std::string& password);
    // The registration and binding forms' checks before sending: the name and
    // the password pass the input rule, the repeat matches. The first that
    // fails shows its message (titled "Error") and answers false.
    static bool passesAccountChecks(const std::string& name, const std::string& password,
                                    const std::string& repeat);
    // The server's refusal of a registration or a binding as the player reads it:
    // 1 is `nameError`, 2, 3, 7 and 9 have their own texts, anything else is `otherwise`.
    static const char* refusalMessage(int result, const char* nameError, const char* otherwise);
    // 1 to 30, the avatar number a new sign-in draws.
    static int randomAvatarNumber();

    static constexpr int kMaxFieldChars = 12;
    static constexpr int kPasswordFieldTag = 7001;
    static constexpr int kRepeatFieldTag = 7002;
    static constexpr int kWaitingViewZOrder = 20;

    struct Field {
        const char* placeholder;
        engine::Point at;
        int tag = -1;  // -1: none
        bool masked = false;
        bool limited = true;
        float width = 100;  // the field's box is width × 15
    };

  protected:
    // Remembers the panel the elements go on, and where it stands now.
    void usePanel(engine::Node* panel);
    void startTouches();
    // "Arial" 7 in a 75 × 25 box, light green.
    void addLabel(const std::string& text, const engine::Point& at);
    void addFieldBackground(const engine::Point& at);
    // "Arial" 11 in a width × 15 box, black text.
    engine::TextField* addField(const Field& field);
    // The account rows every name-and-password form has, at the same places:
    // the name, the masked password (tag 7001) and, when `repeatPlaceholder`
    // is given, the masked repeat (tag 7002). Fields 0, 1 (and 2).
    void addAccountRows(const char* namePlaceholder, const char* passwordPlaceholder,
                        const char* repeatPlaceholder);
    struct Button {
        const char* image;  // normal and selected
        int tag;
        engine::Point at;
        std::function<void()> action;
    };
    // The form's buttons in one ordinary menu on the panel at (0, 0).
    void addButtons(int menuTag, const std::vector<Button>& buttons);
    // A touch ended inside field `index` and its keyboard opened.
    virtual void fieldTouched(size_t index) { (void)index; }
    // A request of this form: the waiting view runs on the form (z-order 20) until the reply.
    ServerRequest::Options request(const char* path, std::string body, const char* tag,
                                   ServerRequest::CookieMode cookieMode);
    // Whether the form still belongs to its screen (its owner removes it, or
    // the owner itself goes), so that its listener is still there to hear.
    // Not "running": a scene made this frame starts running only next frame.
    bool canReport() const { return getParent() != nullptr; }

    engine::RefPtr<CutomWaitingView> waitingView_;

  private:
    engine::RefPtr<engine::Node> panel_;
    engine::Point keptPanelPosition_;
    std::vector<engine::RefPtr<engine::TextField>> fields_;
};
