/*
 * Checks the shared widgets by sending simulated touches through a running scene and looking at
 * who reacted. Buttons made by button() write their names into presses_, so the order and number
 * of entries show which menu won a touch. Probe stands beneath a menu to show what gets through,
 * Listener collects the exit dialog's answers, and LineRecorder captures drawn lines. Many checks
 * rest on touch priority, where the lower number is asked first, and on whether a menu swallows
 * the touch it claims.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/2d/LayerColor.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/NullRenderer.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ScrollView.h"
#include "support/Harness.h"
#include "widgets/BlockMenu.h"
#include "widgets/CustomMenu.h"
#include "widgets/CustomTableViewCell.h"
#include "widgets/CutomWaitingView.h"
#include "widgets/ExitMessage.h"
#include "widgets/ExitMessageDelegate.h"
#include "widgets/ScrollMenu.h"
#include "widgets/TouchPoint.h"

namespace {

// A 40 x 40 button at a design point that records its presses.
engine::MenuItem* button(const engine::Point& at, std::vector<std::string>* presses,
                         const std::string& name) {
    // The callback keeps its own copy of the name but only a pointer to the list, so the list must
    // outlive the item. With the anchor in the middle, a button at (100, 100) covers 80 to 120 on
    // both axes.
    engine::MenuItem* item =
        engine::MenuItem::create([presses, name](engine::Ref*) { presses->push_back(name); });
    item->setContentSize(engine::Size(40, 40));
    item->setAnchorPoint(engine::Point(0.5f, 0.5f));
    item->setPosition(at);
    return item;
}

template <typename MenuType>
MenuType* menuAt(MenuType* menu, engine::Node* parent) {
    // With the menu at the origin, its items' positions can be read directly in the parent's
    // coordinates. The template hands back the same menu type it was given.
    menu->setPosition(0, 0);
    parent->addChild(menu);
    return menu;
}

// A handler that claims every touch and records what reached it: the stand-in
// for a scroll view beneath a list of buttons.
class Probe : public engine::Layer {
  public:
    ENGINE_CREATE_FUNC(Probe)
    bool onTouchBegan(engine::Touch*) override {
        began++;
        // Claiming the touch is what brings its later moves to this layer.
        return true;
    }
    void onTouchMoved(engine::Touch*) override { moved++; }
    int began = 0;
    int moved = 0;
};

// Only records the answers and leaves the dialog in the scene, so a test can look at how an
// answered dialog behaves.
class Listener : public ExitMessageDelegate {
  public:
    void backClickByExitMSG() override { answers.push_back("back"); }
    void exitClickByExitMSG() override { answers.push_back("exit"); }
    std::vector<std::string> answers;
};

class WidgetsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        scene_ = engine::Scene::create();
        h_.run(scene_);
    }
    harness::Harness h_;
    engine::Scene* scene_ = nullptr;
    std::vector<std::string> presses_;
};

// Each menu type is placed over a Probe and must show its own priority and swallowing. A menu that
// swallows keeps the whole touch from the Probe; one that does not lets the Probe see both the
// start and the moves.
TEST_F(WidgetsTest, MenuTypesDifferOnlyInPriorityAndSwallowing) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing. Their declared
        // return type brings the different menu types to one signature.
        engine::Menu* (*make)(engine::MenuItem*);
        int priority;
        bool swallows;
    } cases[] = {
        {"BlockMenu", [](engine::MenuItem* i) -> engine::Menu* { return BlockMenu::create(i, nullptr); },
         -129, true},
        {"CustomMenu", [](engine::MenuItem* i) -> engine::Menu* { return CustomMenu::create(i, nullptr); },
         -1, true},
        {"ScrollMenu", [](engine::MenuItem* i) -> engine::Menu* { return ScrollMenu::create(i, nullptr); }, 1,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        presses_.clear();
        Probe* below = Probe::create();
        // Priority 2 comes after the highest menu priority in the table, 1, so the menu is asked
        // first in every case.
        below->setTouchPriority(2);
        below->setTouchEnabled(true);
        scene_->addChild(below);
        engine::Menu* menu = menuAt(c.make(button({100, 100}, &presses_, c.name)), scene_);
        EXPECT_EQ(menu->getTouchPriority(), c.priority);
        EXPECT_EQ(menu->isSwallowsTouches(), c.swallows);

        // The drag starts on the button but ends at y 130, past its upper edge at 120, so it must
        // not count as a press. The tap that follows then accounts for the single entry expected
        // in presses_.
        h_.drag({100, 100}, {100, 130}, 0.2f);
        EXPECT_EQ(below->began, c.swallows ? 0 : 1);
        // Only compared with zero, because the number of moves depends on how the drag is split
        // into steps.
        EXPECT_EQ(below->moved > 0, !c.swallows) << "a list beneath a ScrollMenu still scrolls";
        h_.tap(100, 100);
        EXPECT_EQ(presses_, std::vector<std::string>{c.name});
        // Both are removed so that the next case starts without this one's handlers in the way.
        menu->removeFromParent();
        below->removeFromParent();
    }
}

// Two pairs of buttons overlap: block and ordinary at (100, 100), ordinary and custom at (300,
// 100). One entry per tap shows that the losing menu of each pair got nothing. This holds only
// while an ordinary menu's priority lies between -129 and -1.
TEST_F(WidgetsTest, BlockMenuWinsOverOrdinaryMenusAndCustomMenuYieldsToThem) {
    // Registered first, so only its priority can put it ahead of the ordinary menu.
    menuAt(BlockMenu::create(button({100, 100}, &presses_, "block"), nullptr), scene_);
    menuAt(engine::Menu::create(button({100, 100}, &presses_, "ordinary"),
                                button({300, 100}, &presses_, "ordinary"), nullptr),
           scene_);
    // Registered last, so only its priority can put it behind.
    menuAt(CustomMenu::create(button({300, 100}, &presses_, "custom"), nullptr), scene_);
    h_.tap(100, 100);
    h_.tap(300, 100);
    EXPECT_EQ(presses_, (std::vector<std::string>{"block", "ordinary"}));
}

TEST_F(WidgetsTest, OpenExitDialogTakesEveryTouchBeforeTheScreensMenus) {
    // The second button has the same centre as the dialog's OK button, so a touch that leaked
    // through OK would show up as "under-ok".
    menuAt(engine::Menu::create(button({40, 40}, &presses_, "screen"),
                                button({184, 145.5f}, &presses_, "under-ok"), nullptr),
           scene_);
    Listener listener;
    ExitMessage::openOver(scene_, &listener);
    // Opening twice must leave one dialog; a second one would go on claiming touches after the
    // first was answered.
    ExitMessage::openOver(scene_, &listener);
    int dialogs = 0;
    // Each comparison adds 1 or 0, so the sum is the number of children carrying the dialog's tag.
    for (engine::Node* child : scene_->getChildren()) dialogs += child->getTag() == ExitMessage::kDialogTag;
    ASSERT_EQ(dialogs, 1);
    auto* dialog = static_cast<ExitMessage*>(scene_->getChildByTag(ExitMessage::kDialogTag));
    EXPECT_EQ(dialog->getZOrder(), ExitMessage::kDialogZOrder);

    h_.tap(40, 40);
    EXPECT_TRUE(presses_.empty()) << "the dialog claims touches outside its buttons";

    // Its OK button sits over a screen button; only OK reacts.
    h_.tap(184, 145.5f);
    EXPECT_TRUE(presses_.empty());
    // One entry, although the dialog was also touched outside its buttons: that earlier tap was
    // claimed without being taken as an answer.
    EXPECT_EQ(listener.answers, std::vector<std::string>{"exit"});
    EXPECT_TRUE(h_.logContains("exitClick"));

    // Once answered the dialog no longer claims touches, even before it is removed.
    h_.tap(40, 40);
    EXPECT_EQ(presses_, std::vector<std::string>{"screen"});
}

TEST_F(WidgetsTest, ExitDialogLayout) {
    Listener listener;
    ExitMessage::openOver(scene_, &listener);
    engine::Node* dialog = scene_->getChildByTag(ExitMessage::kDialogTag);
    ASSERT_NE(dialog, nullptr);
    engine::Node* background = dialog->getChildByTag(ExitMessage::kBackgroundTag);
    ASSERT_NE(background, nullptr);
    // The centre of a 480 x 320 screen is (240, 160), so the background sits 13 units higher than
    // the middle.
    EXPECT_EQ(background->getPosition(), engine::Point(240, 173));
    EXPECT_EQ(background->getZOrder(), 2);
    engine::Node* menu = dialog->getChildByTag(ExitMessage::kMenuTag);
    // The type matters as well as the position: BlockMenu's priority is what puts the dialog's
    // buttons ahead of ordinary menus.
    ASSERT_NE(dynamic_cast<BlockMenu*>(menu), nullptr);
    // One above the background's 2, so the buttons are drawn over it.
    EXPECT_EQ(menu->getZOrder(), 3);
    EXPECT_EQ(menu->getPosition(), engine::Point(0, 0));
    // Checked first because the next line calls through the pointer.
    ASSERT_NE(menu->getChildByTag(ExitMessage::kOkTag), nullptr);
    EXPECT_EQ(menu->getChildByTag(ExitMessage::kOkTag)->getPosition(), engine::Point(184, 145.5f));
    EXPECT_EQ(menu->getChildByTag(ExitMessage::kCancelTag)->getPosition(), engine::Point(295, 145.5f));
    // The dimming layer is looked for by type, opacity and full-screen size instead of by tag, and
    // its place among the children does not matter.
    bool dimmed = false;
    for (engine::Node* child : dialog->getChildren()) {
        auto* dim = dynamic_cast<engine::LayerColor*>(child);
        dimmed |= dim && dim->getOpacity() == 200 && dim->getContentSize() == engine::Size(480, 320);
    }
    EXPECT_TRUE(dimmed);

    // Taps the point just checked as the Cancel button's position, which must be reported as
    // "back" and not as "exit".
    h_.tap(295, 145.5f);
    EXPECT_EQ(listener.answers, std::vector<std::string>{"back"});
    EXPECT_TRUE(h_.logContains("backClick"));
}

// Goes through the view's whole cycle over a lobby button: idle, waiting, idle again. The press
// count goes from 1 to 1 to 2, so only the taps made while waiting are lost.
TEST_F(WidgetsTest, WaitingViewClaimsTouchesOnlyWhileShown) {
    menuAt(engine::Menu::create(button({240, 160}, &presses_, "lobby"), nullptr), scene_);
    CutomWaitingView* view = CutomWaitingView::create();
    scene_->addChild(view, 20);
    EXPECT_EQ(view->getChildrenCount(), 0u);

    // Removing before anything was added must change nothing, so a caller need not know whether
    // the view is up.
    view->removeWaitingAction();
    EXPECT_EQ(view->getChildrenCount(), 0u);
    EXPECT_FALSE(view->isTouchEnabled());
    h_.tap(240, 160);
    EXPECT_EQ(presses_.size(), 1u);

    view->addWaitingAction();
    EXPECT_EQ(view->getTag(), CutomWaitingView::kViewTag);
    ASSERT_EQ(view->getChildrenCount(), 2u);
    // The spinner has the higher z-order and is expected last among the children, with the dimming
    // layer first.
    auto* spinner = dynamic_cast<engine::Sprite*>(view->getChildren().back());
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(spinner->getPosition(), engine::Point(240, 160));
    EXPECT_EQ(spinner->getZOrder(), 1);
    // One running action shows that the spinner is being animated and not just displayed.
    EXPECT_EQ(spinner->numberOfRunningActions(), 1u);
    auto* dim = dynamic_cast<engine::LayerColor*>(view->getChildren().front());
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(dim->getOpacity(), 150);
    h_.tap(240, 160);
    // A point with no button under it; the view has to take this touch too without adding a press.
    h_.tap(10, 10);
    EXPECT_EQ(presses_.size(), 1u) << "nothing beneath reacts while waiting";

    view->removeWaitingAction();
    EXPECT_EQ(view->getChildrenCount(), 0u);
    EXPECT_FALSE(view->isTouchEnabled());
    h_.tap(240, 160);
    EXPECT_EQ(presses_.size(), 2u);
}

TEST_F(WidgetsTest, WaitingViewCleanedUpByItsOwnerStillComesDown) {
    // A panel emptied with clean-up while its request is out: the request's
    // completion takes the (still retained) view down afterwards.
    engine::Layer* panel = engine::Layer::create();
    scene_->addChild(panel);
    // This reference keeps the view alive once the panel has dropped it, so the later call acts on
    // a valid object.
    engine::RefPtr<CutomWaitingView> view(CutomWaitingView::create());
    panel->addChild(view.get(), 20);
    view->addWaitingAction();
    h_.frames(2);
    // Clean-up also stops actions, and the view is now outside the scene. removeWaitingAction must
    // still empty it and switch its touches off.
    panel->removeAllChildrenWithCleanup(true);
    view->removeWaitingAction();
    EXPECT_EQ(view->getChildrenCount(), 0u);
    EXPECT_FALSE(view->isTouchEnabled());
}

// Replaces only drawLines; other drawing goes to NullRenderer.
class LineRecorder : public engine::NullRenderer {
  public:
    void drawLines(const float* xy, size_t count, engine::Color4B color, float width) override {
        // The array holds x and y in turn, so count points take 2 * count floats: two points give
        // four values. They are copied so that a record does not depend on the caller's buffer.
        lines.push_back({std::vector<float>(xy, xy + 2 * count), color, width});
    }
    struct Line {
        std::vector<float> xy;
        engine::Color4B color;
        float width;
    };
    std::vector<Line> lines;
};

// The node starts at (100, 50) and measures 60 x 20. Half its height puts the line at y 60, and
// its width takes the line from x 100 to x 160, which gives the four numbers expected below.
TEST_F(WidgetsTest, StrikeThroughLineCrossesTheMiddleOfItsParent) {
    engine::Node* amount = engine::Node::create();
    amount->setContentSize(engine::Size(60, 20));
    amount->setAnchorPoint(engine::Point(0, 0));
    amount->setPosition(100, 50);
    scene_->addChild(amount);
    TouchPoint* line = TouchPoint::touchPointWithParent(amount);
    EXPECT_EQ(line->getContentSize(), engine::Size(60, 20));
    EXPECT_EQ(line->getAnchorPoint(), engine::Point(0, 0));
    EXPECT_EQ(line->getPosition(), engine::Point(0, 0));
    line->setColor(engine::Color3B{166, 166, 166});
    amount->addChild(line);

    LineRecorder recorder;
    h_.director()->setRenderer(&recorder);
    // Exactly one frame, because each further frame would draw the line again and the count of 1
    // would fail.
    h_.frames(1);
    // The recorder is a local object, so the director must stop using it before the test returns.
    h_.director()->setRenderer(nullptr);
    ASSERT_EQ(recorder.lines.size(), 1u);
    const auto& drawn = recorder.lines[0];
    EXPECT_EQ(drawn.xy, (std::vector<float>{100, 60, 160, 60}));
    EXPECT_EQ(drawn.color.r, 166);
    // The colour was set without an alpha value, so the line must be drawn fully opaque.
    EXPECT_EQ(drawn.color.a, 255);
    EXPECT_FLOAT_EQ(drawn.width, 3.0f);
}

TEST_F(WidgetsTest, TableCellIsTheEnginesCellUnderItsOwnType) {
    CustomTableViewCell* cell = CustomTableViewCell::create();
    ASSERT_NE(cell, nullptr);
    // The checks go through the base type, so the class name can only come out right if the call
    // reaches the derived cell.
    engine::TableViewCell* base = cell;
    EXPECT_EQ(base->getIdx(), engine::TableViewCell::kInvalidIndex);
    EXPECT_EQ(base->getAnchorPoint(), engine::Point(0, 0));
    EXPECT_STREQ(base->getClassName(), "CustomTableViewCell");
}

// The same drag starts on a button inside a list, once for each menu type. A ScrollMenu lets the
// list follow the finger, while an ordinary menu keeps the touch and the list stays where it was.
TEST_F(WidgetsTest, ButtonsOfAScrollMenuLeaveTheListScrollable) {
    struct Case {
        const char* name;
        engine::Menu* (*make)(engine::MenuItem*);
        bool scrolls;
    } cases[] = {
        {"ScrollMenu", [](engine::MenuItem* i) -> engine::Menu* { return ScrollMenu::create(i, nullptr); },
         true},
        {"ordinary", [](engine::MenuItem* i) -> engine::Menu* { return engine::Menu::create(i, nullptr); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Node* rows = engine::Node::create();
        // The content is 400 high in a view of 100, which leaves 300 units of travel, so a drag of
        // 40 has room to move it.
        rows->setContentSize(engine::Size(200, 400));
        engine::ScrollView* list = engine::ScrollView::create(engine::Size(200, 100), rows);
        list->setDirection(engine::ScrollView::Direction::Vertical);
        list->setPosition(100, 100);
        scene_->addChild(list);
        // With the list at (100, 100) and no scroll offset, the button's point (100, 50) lies at
        // (200, 150) on screen, which is where the drag begins.
        engine::Menu* menu = c.make(button({100, 50}, &presses_, c.name));
        menu->setPosition(0, 0);
        rows->addChild(menu);
        h_.frames(1);

        float before = list->getContentOffset().y;
        h_.drag({200, 150}, {200, 110}, 0.3f);
        // Lets a second pass so that movement still going on after the release can finish before
        // the offset is read.
        h_.step(1.0f);
        EXPECT_EQ(list->getContentOffset().y != before, c.scrolls);
        list->removeFromParent();
    }
}

}  // namespace
