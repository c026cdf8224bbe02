/*
 * Builds a page picture and three buttons, then turns pages by changing the image of that one
 * sprite. The constructor reads the page names into pages_, which fixes last_, and finishes by
 * setting the arrow buttons. Each arrow press moves current_ by one, inspectorNextAndForward pulls
 * it back into range and switches the arrows, and displayPage then loads the picture. The return
 * button only tells the delegate, which is the one to remove the layer.
 */
#include "screen/RulesInfoLayer.h"

#include <string>

#include "app/PathHandler.h"
#include "app/ScreenPointConvert.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/TextureCache.h"
#include "engine/base/Array.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "screen/RulesInfoDelegate.h"

namespace {

// Gives an empty text for a missing array, an index out of range or an entry that is not a string,
// so callers need just one check for "no picture".
std::string pageName(engine::Array* pages, int index) {
    if (!pages || index < 0 || static_cast<size_t>(index) >= pages->count()) return "";
    auto* name = dynamic_cast<engine::String*>(pages->objectAtIndex(static_cast<size_t>(index)));
    return name ? name->getString() : "";
}

}  // namespace

RulesInfoLayer::RulesInfoLayer(RulesInfoDelegate* delegate) : delegate_(delegate), pages_(engine::Array::create()) {
    engine::Layer::init();
    PathHandler::readUIRescourcesWithArray(pages_.get(), "UIRecources.plist", "RULES_INFO_BACK_GROUND_ARRAY",
                                           "page_item");
    // Three pages give 2; no pages give -1, which inspectorNextAndForward relies on to switch both
    // arrows off.
    last_ = static_cast<int>(pages_->count()) - 1;
    current_ = 0;
    if (pages_->count() == 0) engine::log("RulesInfoLayer: the machine's layout file names no rules pages");

    const std::string first = pageName(pages_.get(), 0);
    page_ = first.empty() ? engine::Sprite::create() : engine::Sprite::create(first);
    page_->setPosition(engine::Point(240, 175));
    addChild(page_, 1, TagPage);

    auto button = [this](int tag, const char* prefix) {
        // The prefix "NEXT" leads to the keys UI_RULES_BTN_NEXT_NORMAL, _SELECTED, _DISABLED and
        // _POSITION.
        const std::string key = std::string("UI_RULES_BTN_") + prefix;
        engine::MenuItemImage* item = engine::MenuItemImage::create(
            PathHandler::findUIFilePathConvert(key + "_NORMAL"), PathHandler::findUIFilePathConvert(key + "_SELECTED"),
            PathHandler::findUIFilePathConvert(key + "_DISABLED"), [this, tag](engine::Ref*) {
                if (tag == BtnForward)
                    pageUp();
                else if (tag == BtnNext)
                    pageDown();
                else
                    returnBack();
            });
        item->setTag(tag);
        item->setPosition(ScreenPointConvert::convertPointToIPHONE(PathHandler::findUIPostion(key + "_POSITION")));
        return static_cast<engine::MenuItem*>(item);
    };
    menu_ = engine::Menu::createWithItems(
        {button(BtnForward, "FORWARD"), button(BtnNext, "NEXT"), button(BtnReturn, "RETURN")});
    menu_->setPosition(engine::Point(0, 0));
    addChild(menu_, 2, TagMenu);
    inspectorNextAndForward();
}

RulesInfoLayer::~RulesInfoLayer() = default;

int RulesInfoLayer::getPageCount() const {
    return static_cast<int>(pages_->count());
}

engine::MenuItem* RulesInfoLayer::getButton(int tag) const {
    return dynamic_cast<engine::MenuItem*>(menu_->getChildByTag(tag));
}

// Clamps current_ as well as switching the arrows. With no pages last_ is -1: the first test sets
// current_ to -1 and the second brings it back to 0, so the order of the two tests matters.
void RulesInfoLayer::inspectorNextAndForward() {
    engine::MenuItem* next = getButton(BtnNext);
    engine::MenuItem* forward = getButton(BtnForward);
    if (current_ < last_) {
        next->setEnabled(true);
    } else {
        current_ = last_;
        next->setEnabled(false);
    }
    if (current_ > 0) {
        forward->setEnabled(true);
    } else {
        current_ = 0;
        forward->setEnabled(false);
    }
}

// The clamp has to run before displayPage. On the last of three pages current_ goes from 2 to 3
// and back to 2, so the same page is shown again.
void RulesInfoLayer::pageDown() {
    ++current_;
    inspectorNextAndForward();
    displayPage(current_);
    inspectorNextAndForward();
}

void RulesInfoLayer::pageUp() {
    --current_;
    inspectorNextAndForward();
    displayPage(current_);
    inspectorNextAndForward();
}

// The controller's returnGame removes this layer during the call, so nothing here touches a member
// afterwards.
void RulesInfoLayer::returnBack() {
    if (delegate_) delegate_->returnGame();
}

// Leaves current_ alone, and keeps the old picture when the index has no name.
void RulesInfoLayer::displayPage(int index) {
    const std::string name = pageName(pages_.get(), index);
    if (name.empty()) return;
    page_->setTexture(engine::TextureCache::getInstance()->addImage(name));
    page_->setImageName(name);
}
