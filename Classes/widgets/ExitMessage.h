#pragma once

#include "engine/2d/Layer.h"

class ExitMessageDelegate;

// The confirmation shown on the device's back key: "Exit Lucktown ?" with
// cancel and OK. It claims every touch from the moment it is made (priority
// -128, registered after the screen's own menus, so it is asked before them),
// and its buttons sit in a BlockMenu (-129), asked before anything else.
//
// The scenes use it through openOver / closeOver / closeOverAndQuit: one
// dialog at most, as the child tagged 999999 at z-order 999999.
class ExitMessage : public engine::Layer {
  public:
    ENGINE_CREATE_FUNC(ExitMessage)
    bool init() override;
    const char* getClassName() const override { return "ExitMessage"; }

    void showMessage(ExitMessageDelegate* delegate);

    bool onTouchBegan(engine::Touch* touch) override;

    // Opens the dialog over `owner` unless one is already there.
    static void openOver(engine::Node* owner, ExitMessageDelegate* delegate);
    // Removes it (the cancel answer).
    static void closeOver(engine::Node* owner);
    // Removes it and ends the program (the OK answer).
    static void closeOverAndQuit(engine::Node* owner);

    static constexpr int kDialogTag = 999999;
    static constexpr int kDialogZOrder = 999999;
    static constexpr int kBackgroundTag = 2;
    static constexpr int kMenuTag = 3;
    static constexpr int kOkTag = 1;
    static constexpr int kCancelTag = 2;

  private:
    void okClicked();
    void cancelClicked();
    ExitMessageDelegate* delegate = nullptr;
};
