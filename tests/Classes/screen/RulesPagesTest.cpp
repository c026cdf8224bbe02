/*
 * Drives the rules pages through real taps on a headless slot screen: the pay table button opens
 * the layer, its page buttons move through the pages, and its return button removes it. The page
 * list comes from the layout file, so a test that wants other pages rewrites that file before the
 * screen is built. While the layer is open the bottom panel's buttons must be off, and closing it
 * must turn them on again.
 */
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "engine/2d/Sprite.h"
#include "screen/RulesInfoLayer.h"

namespace {

class RulesPagesTest : public ScreenFixture {
  protected:
    // Machine 1's layout file with the pages section holding `pages`.
    void usePages(const std::vector<std::string>& pages) {
        // Reads the packaged original and not the copy in the content folder, so a second call in
        // one test still starts from the whole file.
        std::ifstream in(std::string(SLOT_BINARY_DIR) + "/content/package/UIRecources.plist");
        std::stringstream text;
        text << in.rdbuf();
        std::string file = text.str();
        const std::string key = "<key>RULES_INFO_BACK_GROUND_ARRAY</key>";
        size_t from = file.find(key);
        // A fatal assertion returns from this helper alone; the calling test runs on.
        ASSERT_NE(from, std::string::npos);
        // The 7 is the length of "</dict>", so the cut ends just past the tag. The first closing
        // tag after the key is taken, which means the section must hold no nested dict.
        size_t to = file.find("</dict>", from) + 7;
        std::string section = key + "<dict>";
        // Page keys count from 1: two pages give page_item1 and page_item2, and an empty list
        // leaves an empty dict.
        for (size_t i = 0; i < pages.size(); ++i)
            section += "<key>page_item" + std::to_string(i + 1) + "</key><string>" + pages[i] + "</string>";
        replaceContent("UIRecources.plist", file.substr(0, from) + section + "</dict>" + file.substr(to));
    }

    // The record goes in before the build so that the screen has a balance to show from the start.
    // The result is null when no rules layer is found under its tag, so callers assert on it
    // first.
    RulesInfoLayer* open() {
        record("5000");
        build();
        tapNode(panelButton(UserInterfaceLayer::BtnPayTable));
        return dynamic_cast<RulesInfoLayer*>(ui_->getChildByTag(UserInterfaceController::TagRulesLayer));
    }

    // Enabled states in the order back, on: {false, true} is the first of several pages.
    static std::vector<bool> pageButtons(RulesInfoLayer* rules) {
        return {rules->getButton(RulesInfoLayer::BtnForward)->isEnabled(),
                rules->getButton(RulesInfoLayer::BtnNext)->isEnabled()};
    }

    bool screenButtonsOn() {
        // Walks the tags as a run of consecutive numbers, so a new button placed between these two
        // is checked as well. A tag with no menu item behind it counts as off.
        for (int tag = UserInterfaceLayer::BtnPayTable; tag <= UserInterfaceLayer::BtnBoosters; ++tag) {
            auto* item = dynamic_cast<engine::MenuItem*>(panelButton(tag));
            if (!item || !item->isEnabled()) return false;
        }
        return true;
    }
};

TEST_F(RulesPagesTest, PagesTurnWithinTheirEndsAndReturnGivesTheScreenBack) {
    RulesInfoLayer* rules = open();
    ASSERT_NE(rules, nullptr);
    EXPECT_FALSE(screenButtonsOn());
    ASSERT_EQ(3, rules->getPageCount());
    EXPECT_EQ("rules_page1.png", rules->getPage()->getImageName());
    EXPECT_EQ((std::vector<bool>{false, true}), pageButtons(rules));

    tapNode(rules->getButton(RulesInfoLayer::BtnNext));
    EXPECT_EQ(1, rules->getCurrentPage());
    EXPECT_EQ("rules_page2.png", rules->getPage()->getImageName());
    EXPECT_EQ((std::vector<bool>{true, true}), pageButtons(rules));
    tapNode(rules->getButton(RulesInfoLayer::BtnNext));
    EXPECT_EQ("rules_page3.png", rules->getPage()->getImageName());
    EXPECT_EQ((std::vector<bool>{true, false}), pageButtons(rules));
    // A tap on the switched-off button must leave the page index at 2, the last of three.
    tapNode(rules->getButton(RulesInfoLayer::BtnNext));
    EXPECT_EQ(2, rules->getCurrentPage());
    // Two taps back from index 2 reach index 0, where the back button goes off again.
    tapNode(rules->getButton(RulesInfoLayer::BtnForward));
    tapNode(rules->getButton(RulesInfoLayer::BtnForward));
    EXPECT_EQ("rules_page1.png", rules->getPage()->getImageName());
    EXPECT_EQ((std::vector<bool>{false, true}), pageButtons(rules));

    tapNode(rules->getButton(RulesInfoLayer::BtnReturn));
    EXPECT_EQ(nullptr, ui_->getChildByTag(UserInterfaceController::TagRulesLayer));
    EXPECT_TRUE(screenButtonsOn());
    // Opened again, it starts from the first page.
    tapNode(panelButton(UserInterfaceLayer::BtnPayTable));
    rules = dynamic_cast<RulesInfoLayer*>(ui_->getChildByTag(UserInterfaceController::TagRulesLayer));
    ASSERT_NE(rules, nullptr);
    EXPECT_EQ(0, rules->getCurrentPage());
}

TEST_F(RulesPagesTest, OneOrNoPageLeavesBothPageButtonsOff) {
    // The single page is page 2's picture, so the count has to come from the rewritten list and
    // not from the packaged one.
    for (const auto& pages : std::vector<std::vector<std::string>>{{"rules_page2.png"}, {}}) {
        SCOPED_TRACE(pages.size());
        usePages(pages);
        // The log is emptied per pass, so the check below sees this pass's messages alone.
        h_.clearLog();
        RulesInfoLayer* rules = open();
        ASSERT_NE(rules, nullptr);
        EXPECT_EQ(static_cast<int>(pages.size()), rules->getPageCount());
        EXPECT_EQ((std::vector<bool>{false, false}), pageButtons(rules));
        // Compares two booleans: the message must appear for the empty list and must be absent for
        // the single page.
        EXPECT_EQ(pages.empty(), h_.logContains("names no rules pages"));
        tapNode(rules->getButton(RulesInfoLayer::BtnReturn));
        EXPECT_EQ(nullptr, ui_->getChildByTag(UserInterfaceController::TagRulesLayer));
        EXPECT_TRUE(screenButtonsOn());
    }
}

}  // namespace
