#pragma once

#include <functional>
#include <string>

#include "engine/2d/Label.h"
#include "engine/base/RefPtr.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "widgets/CutomWaitingView.h"

// The pieces every mailbox panel is built from, made the same way everywhere:
// a button in a menu laid at its parent's origin, a label in "Arial", and the
// panel's own waiting view.
class MailWidgets {
  public:
    // A menu at (0, 0) of `parent` holding nothing yet.
    static engine::Menu* menuOn(engine::Node* parent, int z = 1, int tag = -1);
    // An image button at `at` in `menu`.
    static engine::MenuItemImage* button(engine::Menu* menu, const std::string& normal,
                                         const std::string& selected, const engine::Point& at,
                                         std::function<void()> action, int tag = -1);
    // A label in "Arial" on `parent`; a zero box is unboxed.
    static engine::Label* label(engine::Node* parent, const std::string& text, float size,
                                const engine::Size& box, engine::TextAlignment alignment,
                                const engine::Color3B& color, const engine::Point& at, int tag = -1,
                                int z = 1);
    // The same, anchored at its lower left corner (the list cells).
    static engine::Label* cornerLabel(engine::Node* parent, const std::string& text, float size,
                                      const engine::Size& box, engine::TextAlignment alignment,
                                      const engine::Color3B& color, const engine::Point& at);

    // Shows a fresh waiting view on `parent` at `z`, replacing a shown one.
    static void startWaiting(engine::Node* parent, engine::RefPtr<CutomWaitingView>& view, int z);
    static void stopWaiting(engine::RefPtr<CutomWaitingView>& view);

    // Whether the signed-in player is a guest (user type 2).
    static bool signedInAsGuest();

    // The lobby-coloured texts of the mailbox.
    static const engine::Color3B kBlack;
    static const engine::Color3B kWhite;
};
