/*
 * Exercises text fields, a scroll view and a table through the harness, which feeds them touches
 * and time. Typed text goes through the shared TextInput to the attached field, whose delegate may
 * take over an insertion or a deletion. The scroll and table tests drag the content, let time pass
 * until it settles, then check offsets, clipping and cell reuse. Helper objects live on the stack,
 * so their addresses must not be used by the engine after a test ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/director/Director.h"
#include "engine/input/KeyboardDelegate.h"
#include "engine/input/TextInput.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TableView.h"
#include "engine/ui/TextField.h"
#include "support/Harness.h"
#include "support/RecordingRenderer.h"

using namespace engine;

namespace {

Sprite* box(int w, int h) {
    return Sprite::createWithTexture(
        Texture2D::createWithPixels(w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 255)));
}

// The login form's password field: the field shows stars, the owner keeps the text.
struct PasswordOwner : TextFieldDelegate {
    std::string kept;
    bool onTextFieldInsertText(TextField* f, const char* text, size_t len) override {
        std::string t(text, len);
        // False leaves the text to the field, so the return key keeps its normal effect; true
        // means the owner has dealt with it.
        if (t == "\n") return false;
        if (f->getString().size() > 11) return true;
        kept += t;
        // One star per byte, so the stars and the kept text stay the same length and deletions can
        // match.
        f->setString(f->getString() + std::string(len, '*'));
        return true;
    }
    bool onTextFieldDeleteBackward(TextField*, const char*, size_t len) override {
        // The min keeps the start position from wrapping below zero when less is kept than is
        // deleted. With "secret" and one byte, erase(5) leaves "secre".
        kept.erase(kept.size() - std::min(len, kept.size()));
        // False lets the field remove its own star as well.
        return false;
    }
};

struct KeyboardWatcher : KeyboardDelegate {
    int shown = 0, hidden = 0;
    void keyboardWillShow(const Rect&) override { ++shown; }
    void keyboardDidHide(const Rect&) override { ++hidden; }
};

}  // namespace

TEST(TextField, TypingPlaceholderMaxLengthAndTheReturnKey) {
    harness::Harness h;
    Scene* scene = Scene::create();
    TextField* name = TextField::create("input username", Size(100, 15), TextAlignment::Left, "Arial", 11);
    name->setMaxLength(12);
    scene->addChild(name);
    h.run(scene);
    KeyboardWatcher kb;
    TextInput* input = TextInput::getInstance();
    input->addKeyboardDelegate(&kb);

    EXPECT_EQ(name->getString(), "");
    // The qualified call reads the base class's text, which is what is drawn, while the field's
    // own getString gives only what was typed.
    EXPECT_EQ(name->Label::getString(), "input username") << "the placeholder is what shows";
    input->insertText("ignored");  // nothing attached
    EXPECT_EQ(name->getString(), "");

    ASSERT_TRUE(name->attachWithIME());
    EXPECT_TRUE(input->isKeyboardShown());
    EXPECT_EQ(kb.shown, 1);
    input->insertText("player");
    input->insertText("名字");
    EXPECT_EQ(name->getString(), "player名字");
    // The limit of 12 counts characters, not bytes: these 8 characters already take 12 bytes in
    // UTF-8, yet four more letters still fit.
    EXPECT_EQ(name->getCharCount(), 8u);
    input->insertText("abcdefgh");  // only four more fit
    EXPECT_EQ(name->getString(), "player名字abcd");
    input->deleteBackward();
    EXPECT_EQ(name->getString(), "player名字abc");
    input->insertText("\n");
    EXPECT_FALSE(input->isKeyboardShown());
    EXPECT_EQ(kb.hidden, 1);
    // The input object is shared and outlives this test, while the watcher is on the stack.
    input->removeKeyboardDelegate(&kb);
}

TEST(TextField, DelegateRefusalsMaskAPasswordAndLeavingTheSceneDetaches) {
    harness::Harness h;
    Scene* scene = Scene::create();
    TextField* pwd = TextField::create("input password", "Arial", 11);
    PasswordOwner owner;
    pwd->setDelegate(&owner);
    scene->addChild(pwd);
    h.run(scene);
    pwd->attachWithIME();
    TextInput::getInstance()->insertText("se");
    TextInput::getInstance()->insertText("cret");
    EXPECT_EQ(pwd->getString(), "******");
    EXPECT_EQ(owner.kept, "secret");
    TextInput::getInstance()->deleteBackward();
    EXPECT_EQ(owner.kept, "secre");
    EXPECT_EQ(pwd->getString(), "*****");

    // Nothing detaches the field by hand; leaving the scene has to do it and close the keyboard.
    pwd->removeFromParent();
    EXPECT_FALSE(TextInput::getInstance()->isKeyboardShown());
}

TEST(ScrollView, DragScrollsClipsAndLetsNonSwallowingButtonsTap) {
    harness::Harness h;
    harness::RecordingRenderer r;
    h.director()->setRenderer(&r);
    Scene* scene = Scene::create();
    Node* content = Node::create();
    // Three times the view's width, so the furthest scroll to the left is 351 − 1053 = −702.
    content->setContentSize(Size(351 * 3, 115));
    ScrollView* view = ScrollView::create(Size(351, 115), content);
    view->setDirection(ScrollView::Direction::Horizontal);
    view->setPosition(64, 92);
    scene->addChild(view);

    // A button inside the strip in a menu that yields to the scroll view (priority 1, not swallowing).
    int presses = 0;
    auto* item = MenuItemSprite::create(box(60, 60), nullptr, nullptr, [&](Ref*) { ++presses; });
    item->setPosition(100, 57);
    Menu* menu = Menu::create(item, nullptr);
    menu->setPosition(0, 0);
    menu->setTouchPriority(1);
    menu->setSwallowsTouches(false);
    content->addChild(menu);
    h.run(scene);

    // The view's position plus the button's place in the content, which has not scrolled yet.
    h.tap(64 + 100, 92 + 57);
    EXPECT_EQ(presses, 1) << "a tap reaches the button";
    EXPECT_EQ(view->getContentOffset(), Point(0, 0));

    h.drag(Point(300, 150), Point(150, 150), 0.25f);
    EXPECT_LT(view->getContentOffset().x, -100.0f);
    EXPECT_EQ(view->getContentOffset().y, 0.0f) << "a horizontal view never moves vertically";
    // Gives the motion left over from the drag time to run out before the limits are checked.
    h.step(2.0f);
    Point off = view->getContentOffset();
    EXPECT_GE(off.x, view->minContainerOffset().x);
    EXPECT_LE(off.x, 0.0f);

    h.drag(Point(300, 150), Point(450, 150), 0.1f);  // pull past the left edge
    h.step(1.0f);
    EXPECT_EQ(view->getContentOffset().x, 0.0f) << "settles back inside";

    h.frames(1);
    ASSERT_FALSE(r.clipsPushed.empty());
    EXPECT_FLOAT_EQ(r.clipsPushed[0].x, 64);
    EXPECT_FLOAT_EQ(r.clipsPushed[0].width, 351);
    // Zero means that each clip pushed was popped again.
    EXPECT_EQ(r.clipDepth, 0);
    // The recorder is destroyed before the harness, so the director must let go of it first.
    h.director()->setRenderer(nullptr);
}

namespace {

struct MailList : TableViewDataSource, TableViewDelegate {
    unsigned rows = 10;
    unsigned made = 0;
    std::vector<unsigned> touched;
    Size cellSizeForTable(TableView*) override { return Size(200, 45); }
    TableViewCell* tableCellAtIndex(TableView* table, unsigned) override {
        // Null when no cell is spare; only then is one created, so "made" measures how well cells
        // are reused.
        TableViewCell* cell = table->dequeueCell();
        if (!cell) {
            cell = TableViewCell::create();
            ++made;
        }
        return cell;
    }
    unsigned numberOfCellsInTableView(TableView*) override { return rows; }
    void tableCellTouched(TableView*, TableViewCell* cell) override { touched.push_back(cell->getIdx()); }
};

}  // namespace

TEST(TableView, FilledFromTheTopReusesCellsAndReportsTaps) {
    harness::Harness h;
    Scene* scene = Scene::create();
    MailList list;
    TableView* table = TableView::create(&list, Size(200, 170));
    table->setDelegate(&list);
    table->setVerticalFillOrder(TableView::FillOrder::TopDown);
    table->setPosition(10, 10);
    scene->addChild(table);
    table->reloadData();
    h.run(scene);

    ASSERT_NE(table->cellAtIndex(0), nullptr);
    // The window is 170 high and rows are 45, so rows 0 to 3 show; row 4 would start 180 down, out
    // of sight.
    EXPECT_NE(table->cellAtIndex(3), nullptr);
    EXPECT_EQ(table->cellAtIndex(5), nullptr) << "only the cells in sight exist";
    // Cell 0 is the top row of the window.
    Point top = table->cellAtIndex(0)->convertToWorldSpace(Point(0, 45));
    // The table's bottom is at 10 and it is 170 high, so its top edge is at 180.
    EXPECT_FLOAT_EQ(top.y, 180);

    h.tap(50, 180 - 10);  // inside cell 0
    h.tap(50, 180 - 50);  // inside cell 1
    EXPECT_EQ(list.touched, (std::vector<unsigned>{0, 1}));

    unsigned before = list.made;
    // Ten rows are 450 high, so the end is 450 − 170 = 280 away; the drag covers 140 and the
    // motion after it must do the rest.
    h.drag(Point(100, 30), Point(100, 170), 0.3f);
    h.step(2.0f);
    EXPECT_NE(table->cellAtIndex(9), nullptr) << "scrolled to the end";
    // Between rows the window can cut across five at once: with 20 scrolled off, 25 + 3 × 45 = 160
    // leaves 10 for a fifth. A few new cells are therefore allowed.
    EXPECT_LE(list.made, before + 2) << "cells scrolled away are reused";
    EXPECT_EQ(list.touched.size(), 2u) << "a drag is not a tap";

    list.rows = 2;
    // The table learns of the new row count here, and cells from the longer list must go.
    table->reloadData();
    EXPECT_EQ(table->numberOfCells(), 2u);
    EXPECT_EQ(table->cellAtIndex(9), nullptr);
    EXPECT_NE(table->cellAtIndex(1), nullptr) << "every row of a short list is in sight";
    top = table->cellAtIndex(0)->convertToWorldSpace(Point(0, 45));
    EXPECT_FLOAT_EQ(top.y, 180) << "a short list still starts at the top";
}

TEST(TextField, SecureFieldShowsAStarPerByteAndTheLimitCountsWhatShows) {
    harness::Harness h;
    Scene* scene = Scene::create();
    TextField* pwd = TextField::create("input password", "Arial", 11);
    pwd->setSecureTextEntry(true);
    pwd->setMaxLength(6);
    scene->addChild(pwd);
    h.run(scene);
    ASSERT_TRUE(pwd->attachWithIME());
    TextInput* input = TextInput::getInstance();
    input->insertText("a\tb\x7f");  // control characters never arrive
    input->insertText("\xC3\xA9");   // two bytes, two stars
    EXPECT_EQ(pwd->getString(), "ab\xC3\xA9");
    EXPECT_EQ(pwd->Label::getString(), "****");
    // Two stars are left under the limit of 6. The character is dropped whole, since part of it
    // would be broken UTF-8.
    input->insertText("\xE2\x82\xAC");  // three bytes do not fit in the two left
    input->insertText("cde");           // cut to the room left
    // The literal is split because the c and d would otherwise be read as more digits of the hex
    // escape.
    EXPECT_EQ(pwd->getString(), "ab\xC3\xA9" "cd");
    EXPECT_EQ(pwd->getShownCount(), 6u);
    input->insertText("z");
    EXPECT_EQ(pwd->getString(), "ab\xC3\xA9" "cd");
    input->deleteBackward();
    input->deleteBackward();
    input->deleteBackward();  // the whole two-byte character goes
    EXPECT_EQ(pwd->getString(), "ab");
    EXPECT_EQ(pwd->Label::getString(), "**");
}
