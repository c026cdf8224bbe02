/*
 * Shows a list of player records as a row of avatar buttons in a scroll view that is rebuilt for
 * each list. An avatar carries its record's list index as its tag, and userInfoBtn() hands that
 * tag to the delegate. scrollView_ and content_ are plain pointers to nodes owned by the scene
 * tree, so RemoveScrollShow() clears both when it takes the view down.
 */
#include "social/ScrollShow.h"

#include "engine/2d/Label.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/ScrollView.h"
#include "widgets/ScrollMenu.h"

void ScrollShow::showPlayerArray(engine::Array* players, bool /*flag*/) {
    RemoveScrollShow();
    content_ = engine::Node::create();
    content_->setContentSize(engine::Size(430, 50));
    scrollView_ = engine::ScrollView::create(engine::Size(397.5f, 48), content_);
    scrollView_->setDirection(engine::ScrollView::Direction::Horizontal);
    scrollView_->setPosition(70, 240);
    scrollView_->setTouchEnabled(true);
    scrollView_->setDelegate(this);
    scrollView_->setVisible(!hidden_);
    addChild(scrollView_, 0, kScrollViewTag);

    float x = kFirstX;
    // A null list counts as empty: the scroll view is still built, without avatars.
    const size_t count = players ? players->count() : 0;
    for (size_t index = 0; index < count; ++index) {
        auto* record = dynamic_cast<engine::Dictionary*>(players->objectAtIndex(index));
        // A skipped entry uses up its index but no place, so tags keep matching the list: if entry
        // 1 is skipped, entry 2 sits at x = 74 with tag 2.
        if (!record) continue;
        const std::string head = record->textForKey("user_headPicName");
        engine::MenuItemImage* avatar =
            engine::MenuItemImage::create(head, head, [this](engine::Ref* sender) { userInfoBtn(sender); });
        if (avatar) {
            avatar->setTag(static_cast<int>(index));
            avatar->setScale(0.8f);
            ScrollMenu* menu = ScrollMenu::create(avatar, nullptr);
            menu->setPosition(x, 29);
            content_->addChild(menu, 1);
        }
        engine::Label* name = engine::Label::create(record->textForKey("user_name"), "Arial", 6,
                                                    engine::Size(100, 20), engine::TextAlignment::Center);
        name->setPosition(x, 0);
        content_->addChild(name, 3);
        x += kStepX;
        // x is already the next avatar's place. Eight entries leave it at 424, within the initial
        // 430; the ninth makes it 474 and widens the content to that.
        if (x > scrollView_->getContentSize().width) scrollView_->setContentSize(engine::Size(x, 42.5f));
    }
}

void ScrollShow::RemoveScrollShow() {
    if (scrollView_) scrollView_->removeFromParentAndCleanup(true);
    scrollView_ = nullptr;
    content_ = nullptr;
}

void ScrollShow::hiddenScrollView(bool hidden) {
    hidden_ = hidden;
    if (scrollView_) scrollView_->setVisible(!hidden);
}

// A drag that ends on an avatar scrolled the strip; an avatar scrolled out of
// the window is not on screen to be tapped.
void ScrollShow::userInfoBtn(engine::Ref* sender) {
    auto* item = dynamic_cast<engine::Node*>(sender);
    if (!item || !scrollView_ || scrollView_->isTouchMoved()) return;
    // The tested point is the avatar's middle, so one cut off at the edge still counts while its
    // centre is inside.
    if (!scrollView_->isInsideView(item->convertToWorldSpace(engine::Point(item->getContentSize().width * 0.5f,
                                                                             item->getContentSize().height * 0.5f))))
        return;
    if (delegate_) delegate_->calledWhenTouchUp(item->getTag());
}
