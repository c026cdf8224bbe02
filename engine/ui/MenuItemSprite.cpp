/*
 * Keeps up to three image nodes as children and shows one of them according to the enabled and
 * selected flags. Each change of image or flag ends in updateImagesVisibility, which sets the
 * visibility of all three anew.
 */
#include "engine/ui/MenuItemSprite.h"

namespace engine {

namespace {
// Fixed tags of the three image children, out of the range game code uses.
constexpr int kNormalTag = 0x7ffffff0;
constexpr int kSelectedTag = 0x7ffffff1;
constexpr int kDisabledTag = 0x7ffffff2;
}  // namespace

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Callback callback) {
    auto* item = new MenuItemSprite();
    return createAutoreleased(item,
                              item->initWithNormalSprite(normal, selected, disabled, std::move(callback)));
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Callback callback) {
    initWithCallback(std::move(callback));
    // The normal image is required because it gives the item its size and is the fallback for the
    // others.
    if (!normal) return false;
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

// slot refers to one of the three member pointers, so the old child must be removed before the
// assignment overwrites it. A null image just empties the slot.
void MenuItemSprite::replaceImage(Node*& slot, Node* image, int tag) {
    if (slot == image) return;
    if (slot) removeChild(slot, true);
    slot = image;
    if (image) {
        image->setAnchorPoint(Point(0, 0));
        image->setPosition(Point(0, 0));
        addChild(image, 0, tag);
    }
    updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(normal_, image, kNormalTag);
    // Only the normal image sets the size; clearing it keeps the last size.
    if (normal_) setContentSize(normal_->getContentSize());
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(selectedImage_, image, kSelectedTag);
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(disabled_, image, kDisabledTag);
}

void MenuItemSprite::updateImagesVisibility() {
    // Disabled wins over selected: a disabled item without a disabled image shows the normal one
    // even while selected_ is set.
    Node* shown = normal_;
    if (!enabled_ && disabled_)
        shown = disabled_;
    else if (enabled_ && selected_ && selectedImage_)
        shown = selectedImage_;
    if (normal_) normal_->setVisible(normal_ == shown);
    if (selectedImage_) selectedImage_->setVisible(selectedImage_ == shown);
    if (disabled_) disabled_->setVisible(disabled_ == shown);
}

void MenuItemSprite::selected() {
    // The base call comes first because the update reads the flag it sets.
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

}  // namespace engine
