#pragma once

#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "screen/UserInterfaceController.h"
#include "screen/UserInterfaceLayer.h"
#include "screen/UserInterfaceTopLayer.h"
#include "support/SpinFixture.h"

// A machine-1 slot screen for the panels opened over it, with helpers to tap
// nodes and to see which of the screen's buttons are off.
class BonusFixture : public SpinFixture {
  protected:
    void SetUp() override {
        SpinFixture::SetUp();
        // The game's own scale: the art is drawn at twice the design size.
        h_.director()->setContentScaleFactor(2.0f);
    }

    // Taps the centre of a node that lies on the screen.
    void tapNode(engine::Node* node) {
        ASSERT_NE(node, nullptr);
        engine::Point centre(node->getContentSize().width / 2, node->getContentSize().height / 2);
        h_.tap(node->convertToWorldSpace(centre));
    }

    // The buttons of the control panel and the top bar that are disabled, by "panel N" / "top N".
    static std::vector<std::string> disabledButtons(UserInterfaceController* ui) {
        std::vector<std::string> off;
        auto scan = [&off](engine::Menu* menu, const char* name) {
            for (engine::Node* child : menu->getChildren()) {
                auto* item = dynamic_cast<engine::MenuItem*>(child);
                if (item && !item->isEnabled()) off.push_back(std::string(name) + " " + std::to_string(item->getTag()));
            }
        };
        scan(ui->getPanel()->getMenu(), "panel");
        scan(ui->getTopBar()->getMenu(), "top");
        return off;
    }
};
